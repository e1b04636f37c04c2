// Waiting for events in the browser. The program's stack is set aside
// (ASYNCIFY) and the page returns to the browser until an SDL event arrives or
// the time is up, so a page that waits costs no processor time. While a
// gamepad is connected the wait also ends on every animation frame, since the
// browser tells of its buttons only when asked.
#include "platform/sdl/SdlWait.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlWindow.h"

namespace {

// Resolves after timeoutMs (never when negative), at the next wake, or with
// everyFrame at the next animation frame, whichever comes first.
// The JavaScript below is not C++ for the formatter.
// clang-format off
EM_ASYNC_JS(void, WaitForWake, (int timeoutMs, int everyFrame), {
  await new Promise(function(resolve) {
    var timer = null;
    var frame = null;
    Module.viplaWake = function() {
      Module.viplaWake = null;
      if (timer !== null) clearTimeout(timer);
      if (frame !== null) cancelAnimationFrame(frame);
      resolve();
    };
    if (timeoutMs >= 0) timer = setTimeout(Module.viplaWake, timeoutMs);
    if (everyFrame) frame = requestAnimationFrame(function() { frame = null; Module.viplaWake(); });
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

// The canvas takes the size the page asks for (its box or pixel density changed).
void FollowPageLayout() {
  sdl::TSdlWindow* window = sdl::TSdlWindow::Current();
  if (window == nullptr) return;
  const POINT wanted = sdl::PageCanvasSize();
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window->Window(), &w, &h);
  if (w != wanted.x || h != wanted.y) SDL_SetWindowSize(window->Window(), wanted.x, wanted.y);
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
  FollowPageLayout();
  if (SDL_PollEvent(&event) != 0) return true;
  if (timeoutMs == 0) return false;
  WaitForWake(timeoutMs, SDL_NumJoysticks() > 0 ? 1 : 0);
  FollowPageLayout();
  return SDL_PollEvent(&event) != 0;
}

}  // namespace sdl

// Called by the page's script.
extern "C" {

// A key from the page's own buttons (the menu button: Escape; held: the console key).
EMSCRIPTEN_KEEPALIVE void vipla_push_key(int key) {
  if (key > 0 && key < 256) sdl::PushKey(static_cast<WORD>(key));
}

// A character typed on a phone's keyboard, which gives no keys (a Unicode code point).
EMSCRIPTEN_KEEPALIVE void vipla_push_text(int codePoint) {
  if (codePoint < 0x20 || codePoint > 0x10FFFF) return;
  const std::uint32_t from[2] = {static_cast<std::uint32_t>(codePoint), 0};
  char* text = SDL_iconv_string("UTF-8", "UTF-32LE", reinterpret_cast<const char*>(from), sizeof from);
  if (text == nullptr) return;
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_free(text);
  SDL_PushEvent(&e);
}

// 1 when the program has a use of its own for a key: the page leaves the browser the keys it has none for.
EMSCRIPTEN_KEEPALIVE int vipla_key_in_use(int key) {
  return key > 0 && key < 256 && sdl::KeyInUse(static_cast<WORD>(key)) ? 1 : 0;
}
}
