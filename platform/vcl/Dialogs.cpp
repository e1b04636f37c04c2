#include "platform/vcl/Dialogs.h"

#include <cstdio>

#include "platform/vcl/Forms.h"

namespace {

class TStderrMessageBoxes : public IMessageBoxes {
 public:
  void Show(std::string_view caption, std::string_view text) override {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
  }
};

TStderrMessageBoxes gStderrBoxes;
IMessageBoxes* gBoxes = nullptr;

}  // namespace

IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes) {
  IMessageBoxes* previous = gBoxes;
  gBoxes = boxes;
  return previous;
}

IMessageBoxes* GetMessageBoxes() { return gBoxes != nullptr ? gBoxes : &gStderrBoxes; }

void ShowMessage(std::string_view text) { GetMessageBoxes()->Show(ApplicationTitle(), text); }
