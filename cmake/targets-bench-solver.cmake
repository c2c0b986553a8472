# The level solver's benchmark (not a test: it measures real time): bench/solver.cpp. It runs the
# voltrim-level program itself, one process per level.
if(TARGET voltrim-level)
  add_executable(voltrim-bench-solver ${CMAKE_SOURCE_DIR}/bench/solver.cpp)
  add_dependencies(voltrim-bench-solver voltrim-level)
  target_compile_definitions(voltrim-bench-solver PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             VOLTRIM_LEVEL_TOOL="$<TARGET_FILE:voltrim-level>")
endif()
