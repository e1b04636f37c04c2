# vipla_close_window WINDOW: closes a window as its close button does (tests, measuring).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(vipla_close_window ${CMAKE_CURRENT_LIST_DIR}/closewindow/CloseWindow.cpp)
vipla_target_defaults(vipla_close_window)
target_link_libraries(vipla_close_window PRIVATE PkgConfig::X11)
