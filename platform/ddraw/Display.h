// The device under DirectDraw: display modes, the window, and presenting a
// finished frame into it. The SDL backend shows frames for real; the fake
// keeps them for tests and can be told to fail.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/kernel/ScopedInstall.h"
#include "platform/kernel/WinTypes.h"

namespace ddraw {

struct TDisplayMode {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  bool operator==(const TDisplayMode&) const = default;
};

class IDisplay {
 public:
  virtual ~IDisplay() = default;

  // The mode surfaces are made in: the one last set, else the desktop's.
  virtual TDisplayMode CurrentMode() const = 0;
  virtual std::vector<TDisplayMode> Modes() const = 0;
  // DD_OK, DDERR_INVALIDMODE or DDERR_NOEXCLUSIVEMODE.
  virtual HRESULT SetMode(const TDisplayMode& mode, bool exclusive) = 0;
  virtual void RestoreMode() = 0;

  // Shows a finished frame (XRGB8888 rows) in the window. `changed`: where it
  // may differ from the frame this display was presented before (frame
  // coordinates); null: anywhere.
  virtual void Present(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                       const gdi::TRegion* changed) = 0;
  // The window's rectangle in screen coordinates, frame included.
  virtual RECT WindowRect(HWND window) const = 0;

  // A scripted answer for the named DirectDraw call ("Blt", "Flip", "Lock"...),
  // or DD_OK to let it run.
  virtual HRESULT Fault(std::string_view /*call*/) { return 0; }
  // Counts surface losses; a surface made or restored before the latest one is lost.
  virtual unsigned LossCount() const { return 0; }
};

// The display in use, or null: DirectDraw then has no device.
IDisplay* GetDisplay();
IDisplay* SetDisplay(IDisplay* display);

// Installs a display for one scope and puts back the previous one.
using TScopedDisplay = kernel::TScopedInstall<&SetDisplay>;

}  // namespace ddraw
