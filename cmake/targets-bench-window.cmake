# The window's pacing benchmark (not a test: it measures real time and CPU): bench/window_pacing.
if(TARGET vt_sdl)
  # The window plays scripts and writes their dumps with the headless script reader and dumps.
  target_link_libraries(vt_sdl PUBLIC vt_headless)
  if(TARGET vt_frontend)
    add_executable(voltrim-window-pacing ${CMAKE_SOURCE_DIR}/bench/window_pacing.cpp)
    target_link_libraries(voltrim-window-pacing PRIVATE vt_sdl voltrim_lib)
    target_compile_definitions(voltrim-window-pacing PRIVATE VOLTRIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
endif()
