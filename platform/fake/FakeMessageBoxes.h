// Message boxes that record what was shown instead of showing it.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"

namespace fake {

class TFakeMessageBoxes : public IMessageBoxes {
 public:
  void Show(std::string_view caption, std::string_view text) override {
    Captions.emplace_back(caption);
    Texts.emplace_back(text);
  }
  std::vector<std::string> Captions;
  std::vector<std::string> Texts;
};

// Installs a recording message box for the life of the object.
using TMessageBoxRecorder = kernel::TInstalled<TFakeMessageBoxes, &SetMessageBoxes>;

}  // namespace fake
