// Modal message boxes, through a seam: the SDL backend shows a real box, tests
// install a fake that records what was shown.
#pragma once

#include <string>
#include <string_view>

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  // Blocks until the user closes the box.
  virtual void Show(std::string_view caption, std::string_view text) = 0;
};

// Installs the message boxes for the program; returns the previous ones.
// With none installed, boxes go to standard error.
IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes);
IMessageBoxes* GetMessageBoxes();

// A modal box with one text, captioned with the application's title.
void ShowMessage(std::string_view text);

// Installs message boxes for one scope and puts back the previous ones.
class TScopedMessageBoxes {
 public:
  explicit TScopedMessageBoxes(IMessageBoxes& boxes) : fPrevious(SetMessageBoxes(&boxes)) {}
  ~TScopedMessageBoxes() { SetMessageBoxes(fPrevious); }
  TScopedMessageBoxes(const TScopedMessageBoxes&) = delete;
  TScopedMessageBoxes& operator=(const TScopedMessageBoxes&) = delete;

 private:
  IMessageBoxes* fPrevious;
};
