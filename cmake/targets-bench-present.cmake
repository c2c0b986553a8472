# What one picture costs the window (not a test: it measures real time): bench/present.cpp.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET vt_sdl AND TARGET vt_frontend)
  add_executable(voltrim-bench-present ${CMAKE_SOURCE_DIR}/bench/present.cpp)
  target_link_libraries(voltrim-bench-present PRIVATE vt_sdl voltrim_lib benchmark::benchmark)
  target_compile_definitions(voltrim-bench-present PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
