add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/BareWindow.cpp)
vipla_target_defaults(bare_window)
target_include_directories(bare_window PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(bare_window PRIVATE vipla_kernel PkgConfig::SDL2)
