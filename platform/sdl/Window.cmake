vipla_library(vipla_sdl_window ${CMAKE_CURRENT_LIST_DIR}/SdlWindow.cpp)
target_link_libraries(vipla_sdl_window PUBLIC vipla_vcl vipla_kernel PkgConfig::SDL2 PRIVATE PkgConfig::X11)
