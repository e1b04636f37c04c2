/*
 * Maps the timeout onto SDL's three calls: block without limit, poll once, or wait with a limit.
 */
#include "platform/sdl/SdlWait.h"

#include <SDL.h>

namespace sdl {

bool WaitForEvent(SDL_Event& event, int timeoutMs) {
  if (timeoutMs < 0) return SDL_WaitEvent(&event) != 0;
  if (timeoutMs == 0) return SDL_PollEvent(&event) != 0;
  return SDL_WaitEventTimeout(&event, timeoutMs) != 0;
}

}  // namespace sdl
