// Real modal message boxes, titled with the application's title.
#pragma once

#include "platform/vcl/Dialogs.h"

namespace sdl {

class TSdlMessageBoxes : public IMessageBoxes {
 public:
  // Blocks until the box is closed; falls back to standard error without a display.
  void Show(std::string_view caption, std::string_view text) override;
  int Shown = 0;  // boxes that really came on screen
};

}  // namespace sdl
