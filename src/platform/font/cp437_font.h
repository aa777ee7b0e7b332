// The 8x16 VGA text font: the glyphs of all 256 code page 437 characters,
// generated at build time from the console font of the Debian package
// console-data. Glyph row y of character ch is cp437_font[ch * 16 + y];
// its bit 7 is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int glyph_count = 256;
inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

extern const std::array<std::uint8_t, glyph_count * glyph_height> cp437_font;

}  // namespace platform
