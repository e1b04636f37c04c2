// Message boxes of the SDL platform: drawn inside the program's window over
// the picture; before the window exists, SDL's own box.
#pragma once

#include "platform/vcl/Dialogs.h"

namespace sdl {

class TSdlMessageBoxes : public TWindowMessageBoxes {
 protected:
  bool CanDrawInWindow() const override;
  bool ShowOutside(std::string_view caption, std::string_view text) override;
};

}  // namespace sdl
