vipla_library(vipla_fake_events ${CMAKE_CURRENT_LIST_DIR}/FakeEvents.cpp)
target_link_libraries(vipla_fake_events PUBLIC vipla_vcl)
