#include "platform/sdl/SdlMessageBoxes.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/sdl/SdlWindow.h"

namespace sdl {

void TSdlMessageBoxes::Show(std::string_view caption, std::string_view text) {
  std::string title(caption);
  std::string message(text);
  TSdlWindow* window = TSdlWindow::Current();
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(),
                               window != nullptr ? window->Window() : nullptr) == 0) {
    ++Shown;
  } else {
    std::fprintf(stderr, "[%s] %s (%s)\n", title.c_str(), message.c_str(), SDL_GetError());
  }
}

}  // namespace sdl
