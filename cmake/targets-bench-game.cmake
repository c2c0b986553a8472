# The game's frame benchmark (not a test: it measures real time): bench/game_frame.cpp.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET vt_frontend AND TARGET vt_headless)
  add_executable(voltrim-bench-game ${CMAKE_SOURCE_DIR}/bench/game_frame.cpp)
  target_link_libraries(voltrim-bench-game PRIVATE voltrim_lib benchmark::benchmark)
  target_compile_definitions(voltrim-bench-game PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
