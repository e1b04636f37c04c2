add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/EngineBench.cpp)
vipla_target_defaults(engine_bench)
target_include_directories(engine_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(engine_bench PRIVATE vipla_engine vipla_fake_display benchmark::benchmark)
