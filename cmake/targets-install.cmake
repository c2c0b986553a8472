# `cmake --install`: the programs in bin/, the window's module in lib/voltrim/, the shipped data files in share/voltrim/ (the fonts are
# compiled in), a desktop entry with the icon drawn from the player's sprite, the AppStream
# metainfo, the manual page, the README, the copyright notice and the changelog. A test installs a
# build of its own to a scratch prefix and plays from there.

# The data files go where the programs read them: <prefix>/share/voltrim, unless the build was
# pointed at a directory of its own.
set(voltrim_data_destination "${CMAKE_INSTALL_DATADIR}/voltrim")
if(NOT VOLTRIM_DATA_INSTALL_DIR STREQUAL "${CMAKE_INSTALL_FULL_DATADIR}/voltrim")
  set(voltrim_data_destination "${VOLTRIM_DATA_INSTALL_DIR}")
endif()

# Every program the install puts in bin/, built by one target (scripts/play.sh builds it).
install(TARGETS voltrim voltrim-level RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VOLTRIM_SDL)
  # The window's module, where the program looks for it (src/CMakeLists.txt).
  install(TARGETS voltrim-window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/voltrim)
endif()
add_custom_target(voltrim-programs)
add_dependencies(voltrim-programs voltrim voltrim-level)

file(GLOB voltrim_levels CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.lvd)
install(FILES ${CMAKE_SOURCE_DIR}/data/blocks.dat ${CMAKE_SOURCE_DIR}/data/voltrim.dat ${voltrim_levels}
        DESTINATION ${voltrim_data_destination})
# The docs' pictures, which the AppStream metainfo names as its screenshots.
install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshots/menu.png ${CMAKE_SOURCE_DIR}/docs/screenshots/game.png
              ${CMAKE_SOURCE_DIR}/docs/screenshots/editor.png
        DESTINATION ${voltrim_data_destination}/screenshots)

install(FILES ${CMAKE_SOURCE_DIR}/data/voltrim.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/example.voltrim.voltrim.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, also under the level tool's name (it covers both programs), and the changelog,
# compressed as Debian wants them (man reads them so anywhere).
file(WRITE ${CMAKE_BINARY_DIR}/man/voltrim-level.6 ".so man6/voltrim.6\n")
set(voltrim_compressed)
foreach(pair "docs/voltrim.6=voltrim.6.gz" "${CMAKE_BINARY_DIR}/man/voltrim-level.6=voltrim-level.6.gz"
             "data/package/changelog=changelog.gz")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  get_filename_component(from "${from}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${to}
                     COMMAND gzip -9n -c ${from} > ${CMAKE_BINARY_DIR}/man/${to}
                     DEPENDS ${from})
  list(APPEND voltrim_compressed ${CMAKE_BINARY_DIR}/man/${to})
endforeach()
add_custom_target(voltrim-compressed-docs ALL DEPENDS ${voltrim_compressed})
install(FILES ${CMAKE_BINARY_DIR}/man/voltrim.6.gz ${CMAKE_BINARY_DIR}/man/voltrim-level.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/data/package/copyright
              ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_BINARY_DIR}/man/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon in the sizes of the hicolor theme, drawn at build time by the game's own sprite loader
# and palette from data/voltrim.dat.
set(voltrim_icon_sizes 16 24 32 48 64 128 256)
add_executable(voltrim-icons ${CMAKE_SOURCE_DIR}/src/tools/icons/make_icons.cpp)
target_link_libraries(voltrim-icons PRIVATE voltrim_lib PNG::PNG)
set(voltrim_icons)
foreach(size ${voltrim_icon_sizes})
  list(APPEND voltrim_icons ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/voltrim.png)
endforeach()
add_custom_command(OUTPUT ${voltrim_icons}
                   COMMAND voltrim-icons ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/icons ${voltrim_icon_sizes}
                   DEPENDS voltrim-icons ${CMAKE_SOURCE_DIR}/data/voltrim.dat
                   COMMENT "Drawing the icon from the player's sprite")
add_custom_target(voltrim-icon-files ALL DEPENDS ${voltrim_icons})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# scripts/play.sh in a fresh build directory of its own; then the whole install (what a person or
# a packager does) from that same build, configured again for a scratch prefix, and games and the
# tools run from the installed tree: one compile of the project for the two. Once is enough: the
# sanitized build has nothing to add here.
if(VOLTRIM_TESTS AND NOT VOLTRIM_SANITIZE)
  enable_testing()
  add_test(NAME play.builds
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/play-builds/run.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/play-test)
  set_tests_properties(play.builds PROPERTIES LABELS e2e TIMEOUT 900
                       FIXTURES_SETUP voltrim_play_build)
  add_test(NAME install.data
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/install-data/run.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/install-test $<BOOL:${VOLTRIM_SDL}>
                   ${CMAKE_BINARY_DIR}/play-test/build)
  set_tests_properties(install.data PROPERTIES LABELS e2e TIMEOUT 900
                       FIXTURES_REQUIRED voltrim_play_build)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
