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

// Text rows of a frame, one bit per row (bit 0 = row 1), as the page marks
// them changed.
using RowMask = std::uint32_t;
inline constexpr RowMask all_rows = (RowMask(1) << page_rows) - 1;

// Calls `band(first_row, row_count)` for each run of neighbouring rows in
// `rows`, top to bottom, rows counted from 0, so that a caller copies each
// run in one piece.
template <typename Band>
void for_each_row_band(RowMask rows, Band band) {
  for (int row = 0; row < page_rows && (rows >> row) != 0;) {
    row += std::countr_zero(rows >> row);
    const int count = std::countr_one(rows >> row);
    band(row, count);
    row += count;
  }
}

// Where a text row's pixels begin in a frame, rows counted from 0.
constexpr int first_pixel_of_row(int row) { return row * glyph_height * frame_width; }

}  // namespace platform
