/*
 * Sends frames to the current SDL window and reports display modes drawn from the desktop, never
 * changing the monitor's own mode. The constructor reads the desktop mode once. Modes builds its
 * list from that mode, and SetMode accepts only entries of that list. Present keeps the serial of
 * the picture it last produced, so a change region is passed on only while the window still shows
 * that picture.
 */
#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>

#include "platform/ddraw/DDraw.h"
#include "platform/kernel/PictureSize.h"
#include "platform/sdl/SdlWindow.h"

namespace sdl {
namespace {

constexpr ddraw::TDisplayMode kFallbackDesktop{1024, 768, 32};
constexpr int kSizes[][2] = {{320, 240}, {400, 300},  {512, 384},  {640, 480},   {800, 600},
                             {960, 720}, {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}};

}  // namespace

TSdlDisplay::TSdlDisplay() : fDesktop(kFallbackDesktop) {
  SDL_DisplayMode mode;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    // Depths other than 8 and 16 are reported as 32, so a 24-bit desktop becomes a 32-bit mode.
    fDesktop = {mode.w, mode.h, bits == 8 || bits == 16 ? bits : 32};
  }
  fCurrent = fDesktop;
}

std::vector<ddraw::TDisplayMode> TSdlDisplay::Modes() const {
  std::vector<ddraw::TDisplayMode> modes;
  for (int bits : {8, 16, 32}) {
    for (const auto& size : kSizes) {
      // The window scales the picture, so the game's sizes fit on any desktop.
      const bool small = size[0] <= kPictureWidth && size[1] <= kPictureHeight;
      if (small || (size[0] <= fDesktop.Width && size[1] <= fDesktop.Height)) modes.push_back({size[0], size[1], bits});
    }
    // The desktop size ends each depth's list even when the table already holds it, so a 1024 x
    // 768 desktop lists that size twice; SetMode's search is unaffected.
    modes.push_back({fDesktop.Width, fDesktop.Height, bits});
  }
  return modes;
}

HRESULT TSdlDisplay::SetMode(const ddraw::TDisplayMode& mode, bool) {
  const auto modes = Modes();
  // The exclusive flag is ignored: any listed mode is accepted.
  if (std::find(modes.begin(), modes.end(), mode) == modes.end()) return DDERR_INVALIDMODE;
  fCurrent = mode;
  return DD_OK;
}

void TSdlDisplay::Present(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                          const gdi::TRegion* changed) {
  TSdlWindow* window = TSdlWindow::Current();
  if (window == nullptr) return;
  // The changes count from this display's last frame: they hold while the window still shows it.
  const bool follows = fShownSerial != 0 && window->PictureSerial() == fShownSerial;
  // A serial of 0 means this display has shown nothing yet, so its first frame always repaints the
  // whole picture.
  window->UpdatePicture(pixels, width, height, pitchBytes, follows ? changed : nullptr);
  fShownSerial = window->PictureSerial();
}

RECT TSdlDisplay::WindowRect(HWND) const {
  TSdlWindow* window = TSdlWindow::Current();
  if (window == nullptr) return RECT{0, 0, fCurrent.Width, fCurrent.Height};
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  SDL_GetWindowPosition(window->Window(), &x, &y);
  SDL_GetWindowSize(window->Window(), &w, &h);
  SDL_GetWindowBordersSize(window->Window(), &top, &left, &bottom, &right);  // zeros without a window manager
  // Adding the borders turns the client rectangle into the outer frame's rectangle.
  return RECT{x - left, y - top, x + w + right, y + h + bottom};
}

}  // namespace sdl
