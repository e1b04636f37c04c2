vipla_library(vipla_winmm ${CMAKE_CURRENT_LIST_DIR}/Winmm.cpp ${CMAKE_CURRENT_LIST_DIR}/WaveFile.cpp
            ${CMAKE_CURRENT_LIST_DIR}/Mixer.cpp)
target_link_libraries(vipla_winmm PUBLIC vipla_kernel PRIVATE PkgConfig::SDL2)
