// The floor for the game's first frame on this machine: a bare SDL window of
// the game's size (the largest 4:3 size of the usable screen) with the
// software renderer, cleared and presented once. With
// VIPLA_TRACE_START holding the launcher's clock, it prints the same trace
// lines as the game, so bench/GameMeasure.sh times both the same way.
// With --stay it keeps the window until it is closed (for its resident memory).
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/StartTrace.h"

int main(int argc, char** argv) {
  kernel::TraceStart("main");
  // As the game does: no dbus-launch when there is no session bus.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  kernel::TraceStart("video started");
  SDL_Rect usable{0, 0, 800, 600};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int width = std::min(usable.w, usable.h * 4 / 3) / 4 * 4;
  SDL_Window* window =
      SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, width / 4 * 3, 0);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) return 1;
  SDL_SetRenderDrawColor(renderer, 0, 0, 128, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  kernel::TraceStart("first frame");
  if (argc > 1 && std::strcmp(argv[1], "--stay") == 0) {
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
