vipla_library(vipla_fake_display ${CMAKE_CURRENT_LIST_DIR}/FakeDisplay.cpp)
target_link_libraries(vipla_fake_display PUBLIC vipla_ddraw)
