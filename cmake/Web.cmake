# The browser build: configured with emscripten's emcmake, against the
# libraries that scripts/web-deps.sh built (SDL2, FreeType, ImGui).
set(VIPLA_WEB_DEPS "" CACHE PATH "Install prefix of the browser build's libraries (scripts/web-deps.sh)")
set(VIPLA_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder that receives the page")
if(NOT EXISTS "${VIPLA_WEB_DEPS}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "VIPLA_WEB_DEPS must name the prefix scripts/web-deps.sh filled (no sdl2.pc under ${VIPLA_WEB_DEPS})")
endif()

# pkg-config answers for the browser's libraries only; find_library may look under their prefix.
set(ENV{PKG_CONFIG_LIBDIR} "${VIPLA_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${VIPLA_WEB_DEPS}")

# No test programs, benchmarks or tools in the browser: the page is tested in a real browser.
set(VIPLA_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(VIPLA_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(VIPLA_FUZZ OFF CACHE BOOL "" FORCE)

# The system's exceptions cross the whole program: without this a throw aborts.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# glibc declarations the browser's C library implements but does not declare.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)
