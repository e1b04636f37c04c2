# The on-screen platform: key codes, events, ImGui drawing of the controls,
# message boxes. ImGui's SDL_Renderer backend ships as source only.
set(VIPLA_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
add_library(vipla_imgui_sdlrenderer STATIC ${VIPLA_IMGUI_BACKENDS}/imgui_impl_sdlrenderer.cpp)
target_include_directories(vipla_imgui_sdlrenderer PUBLIC /usr/include/imgui/backends)
target_link_libraries(vipla_imgui_sdlrenderer PUBLIC PkgConfig::IMGUI PkgConfig::SDL2)

vipla_library(vipla_sdl_app
  ${CMAKE_CURRENT_LIST_DIR}/SdlApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlMessageBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlOverlays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlPads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlVirtualPad.cpp)
target_link_libraries(vipla_sdl_app PUBLIC vipla_sdl_window vipla_vcl vipla_imgui_sdlrenderer PkgConfig::IMGUI PkgConfig::SDL2)
