// The display seam on the program's SDL window: frames go to the window's
// picture; display modes are those the desktop can hold, and setting one never
// changes the monitor's mode.
#pragma once

#include "platform/ddraw/Display.h"

namespace sdl {

class TSdlDisplay : public ddraw::IDisplay {
 public:
  TSdlDisplay();

  ddraw::TDisplayMode CurrentMode() const override { return fCurrent; }
  std::vector<ddraw::TDisplayMode> Modes() const override;
  HRESULT SetMode(const ddraw::TDisplayMode& mode, bool exclusive) override;
  void RestoreMode() override { fCurrent = fDesktop; }
  // Copies the frame into the current window's picture and asks for a repaint.
  void Present(const std::uint32_t* pixels, int width, int height, int pitchBytes,
               const gdi::TRegion* changed) override;
  RECT WindowRect(HWND window) const override;

 private:
  ddraw::TDisplayMode fDesktop;
  ddraw::TDisplayMode fCurrent;
  unsigned fShownSerial = 0;  // the window picture this display's last frame became
};

}  // namespace sdl
