# The project's bitmap fonts are drawn as text in data/fonts/. At build time they become a C++
# source of the platform library (platform::glyph8 and glyph16), so editing a drawing rebuilds it.
set(_voltrim_font8 ${PROJECT_SOURCE_DIR}/data/fonts/font8x8.txt)
set(_voltrim_font16 ${PROJECT_SOURCE_DIR}/data/fonts/font8x16.txt)
set(_voltrim_font_script ${CMAKE_CURRENT_LIST_DIR}/generate_fonts.cmake)
set(_voltrim_font_out ${CMAKE_BINARY_DIR}/generated/fonts_data.cpp)

add_custom_command(
  OUTPUT ${_voltrim_font_out}
  COMMAND ${CMAKE_COMMAND} -DFONT8=${_voltrim_font8} -DFONT16=${_voltrim_font16}
          -DOUTPUT=${_voltrim_font_out} -P ${_voltrim_font_script}
  DEPENDS ${_voltrim_font8} ${_voltrim_font16} ${_voltrim_font_script}
  COMMENT "Generating the bitmap fonts from data/fonts"
  VERBATIM)
add_custom_target(voltrim_fonts DEPENDS ${_voltrim_font_out})
set(VOLTRIM_FONT_SOURCES ${_voltrim_font_out})
