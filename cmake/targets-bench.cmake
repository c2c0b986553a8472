# The benchmarks (not tests: they measure real time and CPU); scripts/bench.sh builds and runs them.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  # A game frame's work per level, a level's redraw, headless runs: bench/game_frame.cpp.
  add_executable(voltrim-bench-game ${CMAKE_SOURCE_DIR}/bench/game_frame.cpp)
  target_link_libraries(voltrim-bench-game PRIVATE voltrim_lib benchmark::benchmark)
  target_compile_definitions(voltrim-bench-game PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # What the machine does at best with a screen, to set a frame's work against: bench/limits.cpp.
  add_executable(voltrim-bench-limits ${CMAKE_SOURCE_DIR}/bench/limits.cpp)
  target_link_libraries(voltrim-bench-limits PRIVATE voltrim_options benchmark::benchmark)
  if(VOLTRIM_SDL)
    # What one picture costs the window: bench/present.cpp.
    add_executable(voltrim-bench-present ${CMAKE_SOURCE_DIR}/bench/present.cpp)
    target_link_libraries(voltrim-bench-present PRIVATE vt_sdl voltrim_lib benchmark::benchmark)
    target_compile_definitions(voltrim-bench-present PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
endif()
if(VOLTRIM_SDL)
  # The window's pacing and CPU: bench/window_pacing.cpp.
  add_executable(voltrim-window-pacing ${CMAKE_SOURCE_DIR}/bench/window_pacing.cpp)
  target_link_libraries(voltrim-window-pacing PRIVATE vt_sdl voltrim_lib)
  target_compile_definitions(voltrim-window-pacing PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()

# The level solver as a designer runs it, one voltrim-level process per level, on the shipped
# levels and a random set it makes with the game's frame step: bench/solver.cpp.
add_executable(voltrim-bench-solver ${CMAKE_SOURCE_DIR}/bench/solver.cpp)
add_dependencies(voltrim-bench-solver voltrim-level)
target_link_libraries(voltrim-bench-solver PRIVATE vt_tools)
target_compile_definitions(voltrim-bench-solver PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                           VOLTRIM_LEVEL_TOOL="$<TARGET_FILE:voltrim-level>")
