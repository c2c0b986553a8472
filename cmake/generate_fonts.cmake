# Turns the drawn fonts in data/fonts/ into the C++ tables behind platform::glyph8 and glyph16.
#   cmake -DFONT8=font8x8.txt -DFONT16=font8x16.txt -DOUTPUT=fonts_data.cpp -P generate_fonts.cmake
#
# A font file holds one drawing per printable character (32 ... 126, each exactly once, in any
# order): a header line `char 65 'A'`, then one line per glyph row of 8 characters, '#' for a lit
# pixel and '.' for an unlit one, the leftmost character being bit 7. Blank lines and trailing
# blanks are ignored. Anything else stops the build with the file and line at fault.

cmake_minimum_required(VERSION 3.20)

foreach(var FONT8 FONT16 OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "generate_fonts.cmake needs -D${var}=...")
  endif()
endforeach()

function(font_error path line text)
  # One plain "file:line: error: ..." line that editors can jump to; FATAL_ERROR would wrap it.
  if(line)
    message(NOTICE "${path}:${line}: error: ${text}")
  else()
    message(NOTICE "${path}: error: ${text}")
  endif()
  message(FATAL_ERROR "The font file ${path} is malformed (see above).")
endfunction()

# A drawn row "..##.#.." as a C++ byte literal.
foreach(i RANGE 15)
  set(bits "")
  foreach(bit 8 4 2 1)
    math(EXPR set_bit "${i} & ${bit}")
    if(set_bit)
      string(APPEND bits "1")
    else()
      string(APPEND bits "0")
    endif()
  endforeach()
  math(EXPR digit "${i}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${digit}" 2 -1 digit)
  set(nibble_${bits} "${digit}")
endforeach()

function(row_byte row out)
  string(REPLACE "." "0" row "${row}")
  string(REPLACE "#" "1" row "${row}")
  string(SUBSTRING "${row}" 0 4 high)
  string(SUBSTRING "${row}" 4 4 low)
  set(${out} "0x${nibble_${high}}${nibble_${low}}" PARENT_SCOPE)
endfunction()

# Reads a font of `rows` rows per glyph; sets `out` to the C++ initialiser lines of 32 ... 126.
function(read_font path rows out)
  if(NOT EXISTS "${path}")
    font_error("${path}" "" "no such file")
  endif()
  file(READ "${path}" text)
  # Split into lines. List separators and brackets in the text (';' '[' ']' are glyph names)
  # are masked first, or CMake's list handling would split or join lines at them.
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\\" "<bs>" text "${text}")
  string(REPLACE ";" "<sc>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(number 0)
  set(code "")        # the glyph being read, "" between glyphs
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REPLACE "<bs>" "\\" line "${line}")
    string(REPLACE "<sc>" ";" line "${line}")
    string(REPLACE "<lb>" "[" line "${line}")
    string(REPLACE "<rb>" "]" line "${line}")
    string(REGEX REPLACE "[ \t]+$" "" line "${line}")
    if(line STREQUAL "")
      continue()
    endif()

    if(code STREQUAL "")
      if(NOT line MATCHES "^char ([0-9]+) '(.)'$")
        font_error("${path}" ${number} "expected a header like \"char 65 'A'\", found \"${line}\"")
      endif()
      set(code "${CMAKE_MATCH_1}")
      set(shown "${CMAKE_MATCH_2}")
      if(code LESS 32 OR code GREATER 126)
        font_error("${path}" ${number} "char ${code} is not printable ASCII (32 ... 126)")
      endif()
      string(ASCII ${code} expected)
      if(NOT shown STREQUAL expected)
        font_error("${path}" ${number} "char ${code} is '${expected}', not '${shown}'")
      endif()
      if(DEFINED seen_${code})
        font_error("${path}" ${number} "char ${code} is drawn twice (first at line ${seen_${code}})")
      endif()
      set(seen_${code} ${number})
      set(header_line ${number})
      set(bytes "")
      set(count 0)
    else()
      if(NOT line MATCHES "^[.#][.#][.#][.#][.#][.#][.#][.#]$")
        font_error("${path}" ${number}
          "char ${code}: expected a row of 8 '.' and '#', found \"${line}\"")
      endif()
      row_byte("${line}" byte)
      list(APPEND bytes ${byte})
      math(EXPR count "${count} + 1")
      if(count EQUAL rows)
        list(JOIN bytes ", " joined)
        if(code EQUAL 39 OR code EQUAL 92)
          set(shown "\\${shown}")
        endif()
        set(glyph_${code} "    {${joined}},  // ${code} '${shown}'")
        set(code "")
      endif()
    endif()
  endforeach()
  if(NOT code STREQUAL "")
    font_error("${path}" ${header_line} "char ${code} has ${count} rows, not ${rows}")
  endif()

  set(table "")
  foreach(c RANGE 32 126)
    if(NOT DEFINED glyph_${c})
      string(ASCII ${c} ch)
      font_error("${path}" "" "char ${c} '${ch}' is not drawn")
    endif()
    string(APPEND table "${glyph_${c}}\n")
  endforeach()
  set(${out} "${table}" PARENT_SCOPE)
endfunction()

read_font("${FONT8}" 8 table8)
read_font("${FONT16}" 16 table16)

get_filename_component(name8 "${FONT8}" NAME)
get_filename_component(name16 "${FONT16}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from data/fonts/${name8} and ${name16} by cmake/generate_fonts.cmake.
// Edit the drawings, not this file.
#include \"platform/fonts.h\"

namespace platform {
namespace {

constexpr uint8_t k_font8[95][8] = {
${table8}};

constexpr uint8_t k_font16[95][16] = {
${table16}};

// Control codes and the upper half show as a full cell, so stray bytes on the screen are seen;
// 0 and 255 stay blank like the space. One table serves both heights.
constexpr uint8_t k_box[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                               0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
constexpr uint8_t k_blank[16] = {};

const uint8_t* unprintable(uint8_t ch) { return ch == 0 || ch == 255 ? k_blank : k_box; }

}  // namespace

const uint8_t* glyph8(uint8_t ch) {
    return ch >= 32 && ch <= 126 ? k_font8[ch - 32] : unprintable(ch);
}

const uint8_t* glyph16(uint8_t ch) {
    return ch >= 32 && ch <= 126 ? k_font16[ch - 32] : unprintable(ch);
}

}  // namespace platform
")
# Renamed into place so a compile never sees a half-written file.
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
