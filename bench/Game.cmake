add_executable(game_bench ${CMAKE_CURRENT_LIST_DIR}/GameBench.cpp)
vipla_target_defaults(game_bench)
target_include_directories(game_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(game_bench PRIVATE vipla_game vipla_console vipla_fake_display vipla_fake_wave
                      vipla_fake_dialogs benchmark::benchmark)
add_dependencies(game_bench vipla_data)
