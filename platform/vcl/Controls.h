// Retained models of the form library's controls: state and events only. The
// SDL backend walks them each frame and draws them; tests drive them directly.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/Classes.h"

class TForm;

// The modifier keys held with a key or a click.
enum class TShiftFlag : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftFlag> flags) {
    for (TShiftFlag f : flags) fBits |= static_cast<std::uint8_t>(f);
  }
  constexpr bool Contains(TShiftFlag f) const { return (fBits & static_cast<std::uint8_t>(f)) != 0; }
  constexpr bool Empty() const { return fBits == 0; }
  constexpr TShiftState& operator|=(TShiftFlag f) {
    fBits |= static_cast<std::uint8_t>(f);
    return *this;
  }
  constexpr bool operator==(const TShiftState&) const = default;

 private:
  std::uint8_t fBits = 0;
};

// Setting Key to 0 in a handler swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// A colour: 0x00BBGGRR, or one of the system colours below (high byte 0xFF).
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnText = 0xFF000012;
// The colour that a colour stands for on screen, system colours resolved.
COLORREF ColorToRGB(TColor color);

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -13;  // pixels; negative counts the characters alone, as the form library does
  TColor Color = clWindowText;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int PixelHeight() const { return Height < 0 ? -Height : Height; }
};

// A visible element placed in its parent's client coordinates (pixels).
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner) : TComponent(AOwner) {}
  ~TControl() override;

  TControl* Parent() const { return fParent; }
  void SetParent(TControl* parent);
  const std::vector<TControl*>& Controls() const { return fChildren; }

  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return fVisible; }
  virtual void SetVisible(bool value);
  // Visible itself and every parent up to the form.
  bool Showing() const;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);

  std::string Caption;
  TColor Color = clBtnFace;
  TFont Font;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  // Runs OnClick, as a click of the user does.
  virtual void Click();

  // The form this control sits on, or null.
  TForm* ParentForm() const;
  // Top-left corner in the form's client coordinates.
  POINT ClientOrigin() const;

  // Kinds that take the keyboard focus (edit boxes, buttons, lists...).
  virtual bool IsFocusable() const { return false; }
  // Focusable, showing and enabled up to the form.
  bool CanFocus() const;
  bool Focused() const;
  // Makes this control the form's active one; raises Exception when it cannot take the focus.
  void SetFocus();
  // Tab stops here, and the form's first showing may give it the focus.
  bool TabStop = true;

  // Keys the control uses itself while it holds the focus. The others are the
  // form's dialog keys: Tab, the arrows between the controls of one parent,
  // Enter for the parent's default button.
  virtual bool WantsKey(WORD Key, TShiftState Shift) const;
  // Typed characters are the control's own; when not, a letter presses the
  // showing button whose caption marks it.
  virtual bool WantsChars() const { return false; }

  // Input while this control holds the focus, or a press of the mouse on it
  // (X, Y relative to the control; Clicks 2 for a double click).
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void MouseDown(int X, int Y, int Clicks);
  // The mouse moving and let go after a press on this control, wherever it is.
  virtual void MouseMove(int X, int Y);
  virtual void MouseUp(int X, int Y);
  // The wheel over the control, in notches, positive away from the user; false when unused.
  virtual bool MouseWheel(int Delta);
  static constexpr int kWheelLines = 3;  // lines a notch of the wheel scrolls

 protected:
  void Invalidate() const;

 private:
  TControl* fParent = nullptr;
  std::vector<TControl*> fChildren;
  bool fVisible = true;
  bool fEnabled = true;
};

class TPanel : public TControl {
 public:
  using TControl::TControl;
};

// The letter after a single '&' in a caption, upper-cased, or 0.
char AcceleratorOf(const std::string& caption);
// The caption as shown: "&&" becomes "&" and a single '&' disappears.
std::string StripAccelerator(const std::string& caption);
