// Everything the program needs on screen, set up in one go: the main window,
// the drawing of the controls, the event source, the message boxes and the
// quit signals, each installed for the message loop and taken down in reverse
// order.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl/SdlControls.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlMessageBoxes.h"
#include "platform/sdl/SdlSignals.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Events.h"

namespace sdl {

class TSdlPlatform {
 public:
  // Opens the main window (OpenMainWindow) with the icon from iconPath.
  explicit TSdlPlatform(const std::string& iconPath);
  // Uses a window made by the caller (tests: a plain 800 x 600 window).
  explicit TSdlPlatform(std::unique_ptr<TSdlWindow> window);

  TSdlWindow& Window() { return *fWindow; }
  TSdlControls& Controls() { return fControls; }
  TSdlEventSource& Events() { return fEvents; }
  TSdlMessageBoxes& Boxes() { return fBoxes; }

 private:
  std::unique_ptr<TSdlWindow> fWindow;
  TSdlControls fControls;
  TSdlEventSource fEvents;
  TSdlMessageBoxes fBoxes;
  vcl::TScopedEventSource fEventGuard;
  TScopedMessageBoxes fBoxGuard;
  TQuitSignals fQuitSignals;
};

}  // namespace sdl
