# The contact sheets of the artwork: docs/blocks.png and docs/sprites.png.
add_executable(voltrim-contactsheet ${CMAKE_SOURCE_DIR}/src/contactsheet/contact_sheet.cpp)
target_link_libraries(voltrim-contactsheet PRIVATE voltrim_lib)
