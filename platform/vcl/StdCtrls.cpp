/*
 * Gives the memo, edit box and button their keyboard and mouse behaviour. The memo scrolls with a
 * top line kept within its lines, moved by keys, the wheel and its vertical bar. Each time, it
 * builds a fresh TVertScrollBar from its current size and lines for the TScrollBarMouse that
 * remembers a drag. The edit box keeps its caret together with a copy of the text it was placed
 * in, so text changed from outside puts the caret at the end. The button clicks on Space, Enter or
 * a mouse press.
 */
#include "platform/vcl/StdCtrls.h"

#include <algorithm>

#include "platform/vcl/Keys.h"

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner) {
  Color = clWindow;
  // Any change to the lines repaints the memo.
  Lines.OnChange = [this](TObject*) { Invalidate(); };
}

// Clamped on reading too, since Lines may have shrunk after the top line was set; an empty memo
// gives 0.
int TMemo::TopLine() const { return std::clamp(fTopLine, 0, std::max(0, Lines.Count() - 1)); }

void TMemo::SetTopLine(int line) {
  fTopLine = std::clamp(line, 0, std::max(0, Lines.Count() - 1));
  Invalidate();
}

int TMemo::VisibleLines(int lineHeight) const {
  if (lineHeight <= 0) return 0;
  // Four pixels are left for the border, and even a memo shorter than one line counts one. E.g.
  // 100 high at 16 a line gives 96/16 = 6 lines.
  return std::max(1, (Height - 4) / lineHeight);
}

bool TMemo::HasVertScrollBar() const {
  return ScrollBars == TScrollStyle::ssVertical || ScrollBars == TScrollStyle::ssBoth;
}

TVertScrollBar TMemo::VertScrollBar() const {
  // A zero-height bar at the right edge: no point is inside it, so every press misses.
  if (!HasVertScrollBar()) return {Width, 1, 0, 0, 1, 0};
  // One pixel in from the border at the top, bottom and right.
  return {Width - 1 - TVertScrollBar::Width, 1, Height - 2, TopLine(), VisibleLines(LineHeight), Lines.Count()};
}

bool TMemo::WantsKey(WORD Key, TShiftState) const { return IsScrollingKey(Key); }

void TMemo::MouseDown(int X, int Y, int) {
  int first = 0;
  if (fBarMouse.Press(VertScrollBar(), X, Y, first)) SetTopLine(first);
}

void TMemo::MouseMove(int, int Y) {
  int first = 0;
  if (fBarMouse.Drag(VertScrollBar(), Y, first)) SetTopLine(first);
}

void TMemo::MouseUp(int, int) { fBarMouse.Release(); }

bool TMemo::MouseWheel(int Delta) {
  const TVertScrollBar bar = VertScrollBar();
  // Nothing to scroll, but the wheel is still taken as handled.
  if (Lines.Count() <= bar.Shown()) return true;
  const int top = TopLine();
  // A positive Delta scrolls up by kWheelLines per notch from the clamped line; scrolling down
  // never moves the top line back up, as on the bar.
  SetTopLine(Delta > 0 ? bar.Clamp(bar.Clamp(top) - kWheelLines * Delta)
                       : std::max(top, bar.Clamp(top - kWheelLines * Delta)));
  return true;
}

void TMemo::KeyDown(WORD& Key, TShiftState) {
  int page = VisibleLines(LineHeight);
  switch (Key) {
    case VK_UP: SetTopLine(TopLine() - 1); break;
    case VK_DOWN: SetTopLine(TopLine() + 1); break;
    case VK_PRIOR: SetTopLine(TopLine() - page); break;
    case VK_NEXT: SetTopLine(TopLine() + page); break;
    case VK_HOME: SetTopLine(0); break;
    // The last page fills the memo; SetTopLine clamps a negative result to 0 when all lines fit on
    // one page.
    case VK_END: SetTopLine(Lines.Count() - page); break;
    default: break;
  }
}

TEdit::TEdit(TComponent* AOwner) : TControl(AOwner) { Color = clWindow; }

int TEdit::SelStart() const {
  // Text differs from the text the caret was placed in, so it was changed from outside and the
  // caret is at its end.
  if (Text != fCaretText) return static_cast<int>(Text.size());
  return std::clamp(fCaret, 0, static_cast<int>(Text.size()));
}

void TEdit::SetSelStart(int position) {
  // The snapshot taken with the caret lets SelStart later tell whether Text changed.
  fCaretText = Text;
  fCaret = std::clamp(position, 0, static_cast<int>(Text.size()));
}

void TEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // The handler runs first and may change Key, e.g. to 0, so that nothing below acts on it.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  int caret = SelStart();
  switch (Key) {
    case VK_LEFT: SetSelStart(caret - 1); break;
    case VK_RIGHT: SetSelStart(caret + 1); break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(static_cast<int>(Text.size())); break;
    case VK_DELETE:
      // Delete at the end changes nothing; SetSelStart still runs so the snapshot matches the
      // text.
      if (caret < static_cast<int>(Text.size())) Text.erase(static_cast<std::size_t>(caret), 1);
      SetSelStart(caret);
      break;
    default: break;
  }
}

void TEdit::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
  // A KeyPress handler sets Key to 0 to swallow the character.
  if (Key == 0) return;
  int caret = SelStart();
  if (Key == '\b') {
    if (caret > 0) Text.erase(static_cast<std::size_t>(caret - 1), 1);
    // Backspace at the start leaves Text as it is and clamps the caret at 0.
    SetSelStart(caret - 1);
    return;
  }
  if (static_cast<unsigned char>(Key) < 32) return;  // Enter, Escape and the like do nothing in one line
  Text.insert(static_cast<std::size_t>(caret), 1, Key);
  SetSelStart(caret + 1);
}

// A click puts the caret at the end, wherever it lands.
void TEdit::MouseDown(int, int, int) { SetSelStart(static_cast<int>(Text.size())); }

bool TButton::WantsKey(WORD Key, TShiftState) const { return Key == VK_SPACE || Key == VK_RETURN; }

void TButton::KeyDown(WORD& Key, TShiftState) {
  if (Key == VK_SPACE || Key == VK_RETURN) Click();
}

void TButton::MouseDown(int, int, int) { Click(); }

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {}
