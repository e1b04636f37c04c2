vipla_library(vipla_sdl_display ${CMAKE_CURRENT_LIST_DIR}/SdlDisplay.cpp)
target_link_libraries(vipla_sdl_display PUBLIC vipla_ddraw vipla_sdl_window PRIVATE PkgConfig::SDL2)
