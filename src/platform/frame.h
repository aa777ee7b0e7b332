// A frame: the whole 640 x 400 text screen as RGBA pixels, row by row from
// the top, the bytes of each pixel in the order R, G, B, A, as OpenGL takes
// them with GL_RGBA and GL_UNSIGNED_BYTE.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "font/cp437_font.h"
#include "text_page.h"

namespace platform {

inline constexpr int frame_width = page_columns * glyph_width;    // 640
inline constexpr int frame_height = page_rows * glyph_height;     // 400

using Pixel = std::uint32_t;
using Frame = std::array<Pixel, frame_width * frame_height>;

static_assert(std::endian::native == std::endian::little,
              "a pixel word must hold R, G, B, A in memory order");

constexpr Pixel rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Pixel(r) | Pixel(g) << 8 | Pixel(b) << 16 | Pixel(0xFF) << 24;
}

}  // namespace platform
