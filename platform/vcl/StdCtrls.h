// Standard controls: memo, edit box, button, label, group box.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/ScrollBars.h"

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Lines of text; typing changes nothing while ReadOnly.
class TMemo : public TControl {
 public:
  explicit TMemo(TComponent* AOwner);
  TStrings Lines;
  bool ReadOnly = false;
  TScrollStyle ScrollBars = TScrollStyle::ssNone;
  bool Ctl3D = true;  // false: a flat one-pixel border

  // First line shown; kept within the lines.
  int TopLine() const;
  void SetTopLine(int line);
  // Whole lines that fit in the memo with the given line height (pixels).
  int VisibleLines(int lineHeight) const;

  // The bar of ScrollBars along the right edge, inside the border; none when there is none.
  bool HasVertScrollBar() const;
  TVertScrollBar VertScrollBar() const;

  bool IsFocusable() const override { return true; }
  bool WantsKey(WORD Key, TShiftState Shift) const override;
  bool WantsChars() const override { return true; }
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(int X, int Y, int Clicks) override;
  void MouseMove(int X, int Y) override;
  void MouseUp(int X, int Y) override;
  bool MouseWheel(int Delta) override;

  // Line height the keyboard scrolls by pages with (pixels); set by the drawing side.
  int LineHeight = 16;

 private:
  int fTopLine = 0;
  TScrollBarMouse fBarMouse;
};

// A one-line edit box: characters typed go into Text at the caret.
class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* AOwner);
  std::string Text;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

  // Caret position, 0..Text size; after Text was changed from outside, its end.
  int SelStart() const;
  void SetSelStart(int position);

  bool IsFocusable() const override { return true; }
  // Every key, Tab included: OnKeyDown decides (setting it to 0 keeps Tab from moving on).
  bool WantsKey(WORD, TShiftState) const override { return true; }
  bool WantsChars() const override { return true; }
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(int X, int Y, int Clicks) override;

 private:
  int fCaret = 0;
  std::string fCaretText;  // the text the caret was placed in
};

// A push button; "&" in the caption marks its accelerator letter (with Alt,
// or alone while the focus is on a control that takes no typing).
class TButton : public TControl {
 public:
  explicit TButton(TComponent* AOwner) : TControl(AOwner) {}
  // Enter presses it while the focus is on another control of its parent that
  // has no use for Enter.
  bool Default = false;

  bool IsFocusable() const override { return true; }
  bool WantsKey(WORD Key, TShiftState Shift) const override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(int X, int Y, int Clicks) override;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);
  bool Transparent = true;
};

class TGroupBox : public TControl {
 public:
  using TControl::TControl;
};
