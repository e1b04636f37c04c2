/*
 * Chooses where TWindowMessageBoxes shows a box: inside the window once the current TSdlWindow has
 * a renderer, otherwise SDL's own error box, with a line on stderr if even that fails.
 */
#include "platform/sdl/SdlMessageBoxes.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/sdl/SdlWindow.h"

namespace sdl {

bool TSdlMessageBoxes::CanDrawInWindow() const {
  const TSdlWindow* window = TSdlWindow::Current();
  return window != nullptr && window->Renderer() != nullptr;
}

bool TSdlMessageBoxes::ShowOutside(std::string_view caption, std::string_view text) {
  // The copies give SDL the NUL-terminated strings a string_view need not have.
  const std::string title(caption);
  const std::string message(text);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0) return true;
  std::fprintf(stderr, "vipla: no message box could be shown: %s\n", SDL_GetError());
  return false;
}

}  // namespace sdl
