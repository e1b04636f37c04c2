/*
 * Builds the platform. Members start in declaration order, so each guard installs only after the
 * window, controls and events it refers to exist.
 */
#include "platform/sdl/SdlApp.h"

namespace sdl {

TSdlPlatform::TSdlPlatform(const std::string& iconPath) : TSdlPlatform(OpenMainWindow(iconPath)) {}

TSdlPlatform::TSdlPlatform(std::unique_ptr<TSdlWindow> window)
    : fWindow(std::move(window)),
      fControls(*fWindow),
      fEvents(*fWindow, fControls),
      fEventGuard(fEvents),
      fBoxGuard(fBoxes) {}

}  // namespace sdl
