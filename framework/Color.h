/*
 * Holds an 8-bit-per-channel color, defaulting to black, with memberwise equality and a constexpr
 * builder from ints.
 */
#pragma once
#include <cstdint>

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

constexpr Color RGB(int red, int green, int blue) {
  /* Out-of-range ints wrap modulo 256 in the cast, so 256 becomes 0 and -1 becomes 255. */
  return Color{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}
