# The game loop's frame benchmark (not a test: it measures real time): bench/game_frame.cpp.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET vt_game)
  add_executable(voltrim-bench-game ${CMAKE_SOURCE_DIR}/bench/game_frame.cpp)
  target_link_libraries(voltrim-bench-game PRIVATE vt_game benchmark::benchmark)
  target_compile_definitions(voltrim-bench-game PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
