// Modal message boxes, through a seam: the program draws them inside its
// window (falling back to the platform's own box where it cannot), tests
// install a fake that records what was shown.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/ScopedInstall.h"
#include "platform/kernel/WinTypes.h"

class TForm;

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
using TScopedMessageBoxes = kernel::TScopedInstall<&SetMessageBoxes>;

// ---------------------------------------------------------------- boxes in the window

// The width of a text in picture pixels, as the font that draws it measures it.
using TTextMeasure = std::function<float(std::string_view)>;

// The text broken into lines no wider than `width`: at spaces, at line feeds,
// and inside a word too long for a line, after a path separator where one is
// near the end.
std::vector<std::string> WrapText(std::string_view text, float width, const TTextMeasure& measure);

// Where a box and its parts stand in the 800 x 600 picture.
struct TMessageBoxLayout {
  RECT Box{};
  RECT TitleBar{};
  RECT Ok{};
  POINT TextAt;  // top-left of the first line
  int LineHeight = 16;
  std::vector<std::string> Lines;  // as wrapped; cut with "..." when the picture cannot hold them all
};

// A box of this caption and text, centred in the picture; the text wraps to
// keep the box well inside it.
TMessageBoxLayout LayoutMessageBox(std::string_view caption, std::string_view text, const TTextMeasure& measure,
                                   int lineHeight);

// The box on screen while its modal loop runs.
struct TMessageBox {
  std::string Caption;
  std::string Text;
  TMessageBoxLayout Layout;  // the drawing may lay it out again with the font it draws in
};
// The box being shown in the window now, or null.
TMessageBox* ShownMessageBox();

// Boxes drawn inside the main form's window: each writes its text to standard
// error and then runs a modal loop over the message loop's event source until
// the box is closed by its OK button, Enter, Space or Escape. Input meanwhile
// goes to nothing else and is not replayed; timers wait. Closing the window
// closes the box and ends the application. Without a main form, or where
// CanDrawInWindow says no, the box is left to ShowOutside.
class TWindowMessageBoxes : public IMessageBoxes {
 public:
  void Show(std::string_view caption, std::string_view text) final;

  // How the layout measures text before the drawing side measures it with its font.
  TTextMeasure Measure = [](std::string_view text) { return 7.0f * static_cast<float>(text.size()); };
  int LineHeight = 16;
  int Shown = 0;  // boxes that came up, in the window or outside

 protected:
  virtual bool CanDrawInWindow() const { return true; }
  // True when a box came up there.
  virtual bool ShowOutside(std::string_view, std::string_view) { return false; }

 private:
  void RunModal(TForm& form, std::string_view caption, std::string_view text);
};
