# The browser build (Emscripten): the header-only libraries the code uses, taken from the system's
# include folder through a folder of links (the whole of /usr/include would shadow Emscripten's own
# C library), and the compile flags every target shares. The targets keep the names the native
# build's packages give them, so the folders' CMake files are the same for both builds.
set(RINGSIDE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${RINGSIDE_WEB_INCLUDE})
foreach(dir glm nlohmann fmt stb CLI date)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "The browser build needs /usr/include/${dir} (scripts/bootstrap installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${RINGSIDE_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()

function(ringside_header_only name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${RINGSIDE_WEB_INCLUDE})
endfunction()
ringside_header_only(glm::glm)
ringside_header_only(nlohmann_json::nlohmann_json)
ringside_header_only(CLI11::CLI11)
ringside_header_only(fmt::fmt)
set_property(TARGET fmt::fmt APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
ringside_header_only(stb::stb)
set_property(TARGET stb::stb APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${RINGSIDE_WEB_INCLUDE}/stb)
# The page has no threads (a page with them needs cross-origin isolation): the SDK stand-ins answer
# on the main loop instead, and the zone rules come from the browser, not a zone database.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
add_library(date::date-tz INTERFACE IMPORTED GLOBAL)

# Exceptions are caught (the JSON readers report through them); coroutines compile to tail calls.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
