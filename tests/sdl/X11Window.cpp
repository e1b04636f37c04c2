// X11's headers define names (None, KeyPress) that clash with the form library's: kept apart here.
#include <SDL.h>
#include <SDL_syswm.h>

unsigned long X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}
