vipla_library(vipla_fake_wave ${CMAKE_CURRENT_LIST_DIR}/FakeWaveDevice.cpp)
target_link_libraries(vipla_fake_wave PUBLIC vipla_winmm)
