# The browser build, configured with emcmake (scripts/web.sh, scripts/test.sh). The game's code is
# the same; what differs is how it is compiled and linked:
#   - C++ exceptions the JavaScript way (-fexceptions): the program's blocking loops sleep through
#     Asyncify, and wasm's own exceptions do not survive an Asyncify unwind.
#   - The same floats as the native build: no contraction, no fast math (voltrim_options).
#   - The unit tests and the headless program run under node with the checkout's files seen as
#     they are (NODERAWFS), so CTest runs them through node like any other test.
target_compile_options(voltrim_options INTERFACE -fexceptions)
target_link_options(voltrim_options INTERFACE -fexceptions -sALLOW_MEMORY_GROWTH=1)

# Debian's emscripten needs node to find its modules in Debian's node folder, and node's
# experimental fetch stands in the way of the loader's own.
find_program(VOLTRIM_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/node-wasm.sh)

# A program that runs under node on the machine's files (tests, the headless program).
add_library(voltrim_node_program INTERFACE)
target_link_options(voltrim_node_program INTERFACE -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The page's program (voltrim-web, src/CMakeLists.txt): its blocking loops sleep the tab through
# Asyncify (also while the page keeps a saved level), the shipped data files come in one package
# with it (/data), and what the page asks the program (web_levels.cpp, kept by name: nothing in
# the program calls it) it hands over in memory from the program's own malloc.
file(GLOB voltrim_web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.dat ${CMAKE_SOURCE_DIR}/data/*.lvd)
add_library(voltrim_page_program INTERFACE)
target_link_options(voltrim_page_program INTERFACE
  -sASYNCIFY -sASYNCIFY_IMPORTS=['voltrim_web_sleep','voltrim_web_keep'] -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_voltrim_web_level_file','_voltrim_web_level_text','_voltrim_web_level_limit','_voltrim_web_type']
  -sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','allocateUTF8','stringToUTF8','callMain'])
foreach(file ${voltrim_web_data})
  get_filename_component(name ${file} NAME)
  target_link_options(voltrim_page_program INTERFACE "SHELL:--preload-file ${file}@/data/${name}")
endforeach()

# The page's solver (voltrim-solver, src/CMakeLists.txt): a module the page's worker loads only when
# asked, called by its exported functions; the shipped data files (a few kilobytes) are inside it.
add_library(voltrim_solver_program INTERFACE)
target_link_options(voltrim_solver_program INTERFACE
  -sENVIRONMENT=worker -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=['_main','_voltrim_solve','_voltrim_solver_answer','_voltrim_solver_run','_voltrim_solver_keys','_voltrim_solver_key_count','_voltrim_solver_picture','_voltrim_solver_picture_width','_voltrim_solver_picture_height']
  -sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString','HEAPU8'])
foreach(file ${voltrim_web_data})
  get_filename_component(name ${file} NAME)
  target_link_options(voltrim_solver_program INTERFACE "SHELL:--embed-file ${file}@/data/${name}")
endforeach()

# The site: the page of web/ beside the program, as any static web server can serve it.
file(GLOB voltrim_web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_target(voltrim-site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${voltrim_web_page} ${CMAKE_BINARY_DIR}/site/
  DEPENDS ${voltrim_web_page}
  COMMENT "Copying the page into site/")
