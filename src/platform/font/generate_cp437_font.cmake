# Writes the 8x16 glyph table of all 256 code page 437 characters as C++,
# taken from a PSF1 console font with a Unicode table.
#
# The font's own glyph order need not be code page 437, so each byte is
# mapped to its Unicode code point and the glyph whose Unicode entries hold
# that code point is taken. A byte without a glyph stops the build.
#
# Run as: cmake -DFONT_FILE=<font.psf.gz> -DOUTPUT_FILE=<out.cpp>
#               -DGZIP=<gzip> -P generate_cp437_font.cmake

foreach(required FONT_FILE OUTPUT_FILE GZIP)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "generate_cp437_font.cmake needs -D${required}=...")
  endif()
endforeach()

# Code page 437 byte -> Unicode code point. Byte 0 shows as a blank on the
# PC and takes the space's glyph; 1 to 31 and 127 are the PC's graphic
# characters, not controls.
set(cp437_to_unicode
  0020 263A 263B 2665 2666 2663 2660 2022 25D8 25CB 25D9 2642 2640 266A 266B 263C
  25BA 25C4 2195 203C 00B6 00A7 25AC 21A8 2191 2193 2192 2190 221F 2194 25B2 25BC
  0020 0021 0022 0023 0024 0025 0026 0027 0028 0029 002A 002B 002C 002D 002E 002F
  0030 0031 0032 0033 0034 0035 0036 0037 0038 0039 003A 003B 003C 003D 003E 003F
  0040 0041 0042 0043 0044 0045 0046 0047 0048 0049 004A 004B 004C 004D 004E 004F
  0050 0051 0052 0053 0054 0055 0056 0057 0058 0059 005A 005B 005C 005D 005E 005F
  0060 0061 0062 0063 0064 0065 0066 0067 0068 0069 006A 006B 006C 006D 006E 006F
  0070 0071 0072 0073 0074 0075 0076 0077 0078 0079 007A 007B 007C 007D 007E 2302
  00C7 00FC 00E9 00E2 00E4 00E0 00E5 00E7 00EA 00EB 00E8 00EF 00EE 00EC 00C4 00C5
  00C9 00E6 00C6 00F4 00F6 00F2 00FB 00F9 00FF 00D6 00DC 00A2 00A3 00A5 20A7 0192
  00E1 00ED 00F3 00FA 00F1 00D1 00AA 00BA 00BF 2310 00AC 00BD 00BC 00A1 00AB 00BB
  2591 2592 2593 2502 2524 2561 2562 2556 2555 2563 2551 2557 255D 255C 255B 2510
  2514 2534 252C 251C 2500 253C 255E 255F 255A 2554 2569 2566 2560 2550 256C 2567
  2568 2564 2565 2559 2558 2552 2553 256B 256A 2518 250C 2588 2584 258C 2590 2580
  03B1 00DF 0393 03C0 03A3 03C3 00B5 03C4 03A6 0398 03A9 03B4 221E 03C6 03B5 2229
  2261 00B1 2265 2264 2320 2321 00F7 2248 00B0 2219 00B7 221A 207F 00B2 25A0 00A0
)

get_filename_component(output_dir "${OUTPUT_FILE}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
set(raw_font "${output_dir}/cp437_font.psf")
execute_process(
  COMMAND "${GZIP}" -dc "${FONT_FILE}"
  OUTPUT_FILE "${raw_font}"
  RESULT_VARIABLE gzip_result
)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "Cannot unpack the console font ${FONT_FILE}")
endif()

# The font as a string of hex digits, two per byte.
file(READ "${raw_font}" font_hex HEX)
string(TOUPPER "${font_hex}" font_hex)

function(read_byte offset out)
  math(EXPR digit "${offset} * 2")
  string(SUBSTRING "${font_hex}" ${digit} 2 hex_byte)
  math(EXPR value "0x${hex_byte}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(read_word offset out)
  math(EXPR digit "${offset} * 2")
  string(SUBSTRING "${font_hex}" ${digit} 4 hex_word)
  string(SUBSTRING "${hex_word}" 0 2 low)
  string(SUBSTRING "${hex_word}" 2 2 high)
  set(${out} "${high}${low}" PARENT_SCOPE)
endfunction()

# PSF1 header: magic 36 04, mode, bytes per glyph.
string(SUBSTRING "${font_hex}" 0 4 magic)
if(NOT magic STREQUAL "3604")
  message(FATAL_ERROR "${FONT_FILE} is not a PSF1 font")
endif()
read_byte(2 mode)
read_byte(3 glyph_bytes)
if(NOT glyph_bytes EQUAL 16)
  message(FATAL_ERROR "${FONT_FILE} has ${glyph_bytes}-byte glyphs, not 8x16")
endif()
math(EXPR has_unicode_table "${mode} & 2")
if(NOT has_unicode_table)
  message(FATAL_ERROR "${FONT_FILE} has no Unicode table")
endif()
math(EXPR glyph_count "256 << (${mode} & 1)")

# Unicode table: per glyph, 16-bit code points up to FFFF; FFFE starts
# sequences of combining characters, which no code page 437 byte needs.
string(LENGTH "${font_hex}" hex_length)
math(EXPR font_size "${hex_length} / 2")
math(EXPR offset "4 + ${glyph_count} * 16")
set(glyph 0)
set(in_sequence FALSE)
while(glyph LESS glyph_count AND offset LESS font_size)
  read_word(${offset} entry)
  math(EXPR offset "${offset} + 2")
  if(entry STREQUAL "FFFF")
    math(EXPR glyph "${glyph} + 1")
    set(in_sequence FALSE)
  elseif(entry STREQUAL "FFFE")
    set(in_sequence TRUE)
  elseif(NOT in_sequence AND NOT DEFINED glyph_of_${entry})
    set(glyph_of_${entry} ${glyph})
  endif()
endwhile()

set(table "")
set(byte 0)
foreach(code_point IN LISTS cp437_to_unicode)
  if(NOT DEFINED glyph_of_${code_point})
    message(FATAL_ERROR "${FONT_FILE} has no glyph for U+${code_point} (code page 437 byte ${byte})")
  endif()
  math(EXPR glyph_digit "(4 + ${glyph_of_${code_point}} * 16) * 2")
  string(SUBSTRING "${font_hex}" ${glyph_digit} 32 glyph_hex)
  string(REGEX REPLACE "(..)" "0x\\1," glyph_row "${glyph_hex}")
  string(APPEND table "    ${glyph_row}  // ${byte}: U+${code_point}\n")
  math(EXPR byte "${byte} + 1")
endforeach()

file(WRITE "${OUTPUT_FILE}.new"
"// Generated at build time from ${FONT_FILE}; do not edit.\n"
"#include \"font/cp437_font.h\"\n\n"
"namespace platform {\n\n"
"const std::array<std::uint8_t, glyph_count * glyph_height> cp437_font = {\n"
"${table}"
"};\n\n"
"}  // namespace platform\n")
file(COPY_FILE "${OUTPUT_FILE}.new" "${OUTPUT_FILE}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT_FILE}.new" "${raw_font}")
