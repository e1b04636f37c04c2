vipla_library(vipla_sdl_audio ${CMAKE_CURRENT_LIST_DIR}/SdlAudio.cpp)
target_link_libraries(vipla_sdl_audio PUBLIC vipla_winmm PRIVATE PkgConfig::SDL2)
