vipla_library(vipla_gdi ${CMAKE_CURRENT_LIST_DIR}/Gdi.cpp ${CMAKE_CURRENT_LIST_DIR}/PixelStore.cpp)
target_link_libraries(vipla_gdi PUBLIC vipla_kernel PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_TTF)
