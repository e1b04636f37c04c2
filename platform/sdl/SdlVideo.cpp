#include "platform/sdl/SdlVideo.h"

#include <SDL.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/vcl/SysUtils.h"

// Read by LeakSanitizer in sanitizer builds: libdbus, which SDL's video start-up
// loads, keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace sdl {
namespace {

// SDL's video start-up asks D-Bus for the session bus. With none known, libdbus
// forks dbus-launch to start one on the X display: slow, and a daemon left
// behind. The game needs no bus of its own, so a missing one stays missing.
void KeepToExistingSessionBus() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    struct stat bus {};
    if (stat((std::string(runtime) + "/bus").c_str(), &bus) == 0) return;  // libdbus finds it there
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

std::string NoDisplay() {
  const std::string lead = "no display to open a window on (";
  if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) return lead + "DISPLAY and WAYLAND_DISPLAY are unset)";
  std::string names;
  if (Named("DISPLAY")) names = std::string("DISPLAY ") + std::getenv("DISPLAY");
  if (Named("WAYLAND_DISPLAY"))
    names +=
        (names.empty() ? "WAYLAND_DISPLAY " : " or WAYLAND_DISPLAY ") + std::string(std::getenv("WAYLAND_DISPLAY"));
  return lead + "nothing answers on " + names + ")";
}

}  // namespace

// Without a display SDL falls back to drivers that show nothing (offscreen,
// dummy), and the program would run unseen: those only when asked for.
void StartVideo() {
#ifdef __EMSCRIPTEN__
  // The page's canvas is the display.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Exception(std::string("Can't open the display: ") + SDL_GetError());
#else
  KeepToExistingSessionBus();
  // SIGTERM and SIGINT are the platform's own (TQuitSignals): SDL's handler
  // leaves a loop that waits without a timeout deaf to them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (Named("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw Exception(std::string("Can't open the display: ") + SDL_GetError());
    }
    return;
  }
  // Only the window systems that are named, in SDL's own order.
  std::string drivers;
  if (Named("DISPLAY")) drivers = "x11";
  if (Named("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (drivers.empty()) throw Exception(NoDisplay());
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Exception(NoDisplay());
#endif
}

}  // namespace sdl
