# The libFuzzer targets, fuzz/<name>.cpp as fuzz_<name>: a build of their own with clang, e.g.
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVOLTRIM_FUZZ=ON -DVOLTRIM_SDL=OFF -DVOLTRIM_TESTS=OFF
#   cmake --build build-fuzz --target fuzzers
# (scripts/fuzz.sh does that and runs them). The game's libraries get the fuzzer's coverage and
# the sanitizers too; in such a build only the fuzz targets link, so build the `fuzzers` target.
option(VOLTRIM_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(VOLTRIM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VOLTRIM_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(_voltrim_sanitizers address,undefined)
  set(_voltrim_fuzz_flags -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g
      -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
  foreach(lib vt_pc vt_script vt_host vt_headless vt_video vt_input vt_level vt_player vt_game vt_editor vt_frontend)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,${_voltrim_sanitizers} ${_voltrim_fuzz_flags})
  endforeach()

  add_custom_target(fuzzers)
  foreach(name editload getblocks getimages getlevel lineinput physics script)
    add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE voltrim_lib)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,${_voltrim_sanitizers} ${_voltrim_fuzz_flags})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,${_voltrim_sanitizers})
    add_dependencies(fuzzers fuzz_${name})
  endforeach()
endif()
