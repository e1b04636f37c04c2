# The on-screen platform: key codes, events, ImGui drawing of the controls
# (fonts by FreeType, lists drawn with SDL_RenderGeometry), message boxes.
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
  ${CMAKE_CURRENT_LIST_DIR}/SdlSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlVirtualPad.cpp)
target_link_libraries(vipla_sdl_app PUBLIC vipla_sdl_window vipla_vcl PkgConfig::IMGUI PkgConfig::SDL2 PRIVATE PkgConfig::FREETYPE)
