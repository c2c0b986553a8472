# The Debian package, made by CPack from the install tree: `cpack -G DEB` in a build configured
# for the prefix /usr (scripts/package.sh does both) writes voltrim_<version>_<arch>.deb.
# Included by targets-install.cmake, after the install rules it packs.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voltrim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Voltrim developers")
set(CPACK_PACKAGE_CONTACT "Voltrim developers <dev@voltrim.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "platform puzzle game with a level editor")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_MD5SUMS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The extended description, below the summary; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a small figure with the arrow keys through levels of 32 by 20 blocks
to the exit: jump, crouch to charge a higher jump, slide down slopes, crawl
under low blocks, take keys that open doors and switches that close them,
ride teleporters, and keep clear of fire and traps. Nine levels teach one
idea at a time, each giving the password of the next.

The built-in editor places blocks with the mouse and the letter keys and
saves levels as small text files to share; voltrim-level checks a level,
draws it, and searches the game's own physics for a way to its exit.")

include(CPack)

# The package built and unpacked into a scratch root, its programs run from there. Once is enough:
# the sanitized build has nothing to add here.
if(VOLTRIM_TESTS AND NOT VOLTRIM_SANITIZE)
  enable_testing()
  add_test(NAME package.deb
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/package/run.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/package-test)
  set_tests_properties(package.deb PROPERTIES LABELS e2e TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()
