// Waiting for events in the browser. The program's stack is set aside
// (ASYNCIFY) and the page returns to the browser until an SDL event arrives or
// the time is up, so a page that waits costs no processor time.
#include "platform/sdl/SdlWait.h"

#include <SDL.h>
#include <emscripten.h>

namespace {

// Resolves after timeoutMs (never when negative) or at the next wake, whichever comes first.
// The JavaScript below is not C++ for the formatter.
// clang-format off
EM_ASYNC_JS(void, WaitForWake, (int timeoutMs), {
  await new Promise(function(resolve) {
    var timer = null;
    Module.viplaWake = function() {
      Module.viplaWake = null;
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
    if (timeoutMs >= 0) timer = setTimeout(Module.viplaWake, timeoutMs);
  });
});

// Runs inside SDL's handlers of the page's events; the waiting stack comes back
// only once they have returned, since a promise resolves after the running script.
EM_JS(void, Wake, (), {
  if (Module.viplaWake) Module.viplaWake();
});
// clang-format on

int SDLCALL WakeOnEvent(void*, SDL_Event*) {
  Wake();
  return 1;
}

}  // namespace

namespace sdl {

bool WaitForEvent(SDL_Event& event, int timeoutMs) {
  static const bool watching = [] {
    // A poll stops at SDL's end-of-pump marker and says "nothing" with events
    // queued behind it, which this wait would then sleep on.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
    SDL_AddEventWatch(&WakeOnEvent, nullptr);
    return true;
  }();
  (void)watching;
  if (SDL_PollEvent(&event) != 0) return true;
  if (timeoutMs == 0) return false;
  WaitForWake(timeoutMs);
  return SDL_PollEvent(&event) != 0;
}

}  // namespace sdl
