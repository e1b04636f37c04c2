# The on-screen platform: key codes, events, ImGui drawing of the controls
# (fonts by FreeType, lists drawn with SDL_RenderGeometry), message boxes.
if(EMSCRIPTEN)
  # The browser waits for events in its own way, and a page has no signals.
  set(VIPLA_SDL_WAIT ${CMAKE_SOURCE_DIR}/platform/web/WebWait.cpp ${CMAKE_SOURCE_DIR}/platform/web/WebSignals.cpp)
else()
  set(VIPLA_SDL_WAIT ${CMAKE_CURRENT_LIST_DIR}/SdlWait.cpp ${CMAKE_CURRENT_LIST_DIR}/SdlSignals.cpp)
endif()
vipla_library(vipla_sdl_app
  ${CMAKE_CURRENT_LIST_DIR}/SdlApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlFonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlImGuiRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlMessageBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlOverlays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlPads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlVirtualPad.cpp
  ${VIPLA_SDL_WAIT})
target_link_libraries(vipla_sdl_app PUBLIC vipla_sdl_window vipla_vcl PkgConfig::IMGUI PkgConfig::SDL2 PRIVATE PkgConfig::FREETYPE)
