# The on-screen platform: key codes, events, ImGui drawing of the controls,
# message boxes. ImGui's SDL_Renderer backend ships as source only.
if(EMSCRIPTEN)
  set(VIPLA_IMGUI_BACKENDS ${VIPLA_WEB_DEPS}/share/imgui/backends)
  set(VIPLA_IMGUI_HEADERS ${VIPLA_WEB_DEPS}/include/imgui/backends)
  # The browser waits for events in its own way.
  set(VIPLA_SDL_WAIT ${CMAKE_SOURCE_DIR}/platform/web/WebWait.cpp)
else()
  set(VIPLA_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
  set(VIPLA_IMGUI_HEADERS /usr/include/imgui/backends)
  set(VIPLA_SDL_WAIT ${CMAKE_CURRENT_LIST_DIR}/SdlWait.cpp)
endif()
add_library(vipla_imgui_sdlrenderer STATIC ${VIPLA_IMGUI_BACKENDS}/imgui_impl_sdlrenderer.cpp)
target_include_directories(vipla_imgui_sdlrenderer PUBLIC ${VIPLA_IMGUI_HEADERS})
target_link_libraries(vipla_imgui_sdlrenderer PUBLIC PkgConfig::IMGUI PkgConfig::SDL2)

vipla_library(vipla_sdl_app
  ${CMAKE_CURRENT_LIST_DIR}/SdlApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlMessageBoxes.cpp
  ${VIPLA_SDL_WAIT})
target_link_libraries(vipla_sdl_app PUBLIC vipla_sdl_window vipla_vcl vipla_imgui_sdlrenderer PkgConfig::IMGUI PkgConfig::SDL2)
