// Standard controls: memo, edit box, button, label, group box.
#pragma once

#include "platform/vcl/Controls.h"

class TMemo : public TControl {
 public:
  explicit TMemo(TComponent* AOwner);
  TStrings Lines;
  bool ReadOnly = false;
};
