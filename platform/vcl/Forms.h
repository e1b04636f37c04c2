// The form: its controls' focus, and the keys and the mouse handed to them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/NotifyLines.h"
#include "platform/vcl/Overlays.h"

class TForm : public TControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // The form's window; the display and the message loop know it by this handle.
  HWND Handle() const { return reinterpret_cast<HWND>(const_cast<TForm*>(this)); }

  // Asks the window to be drawn again (a control or the picture changed).
  void Invalidate() { fInvalidated = true; }
  bool TakeInvalidated() {
    bool was = fInvalidated;
    fInvalidated = false;
    return was;
  }

  TNotifyEvent OnCreate;
  // The window lost the player: hidden, or another window took the focus.
  TNotifyEvent OnDeactivate;
  // Keys while no control holds the focus.
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  // OnKeyDown sees every key first, also while a control holds the focus; a
  // handler that sets Key to 0 keeps it from the control.
  bool KeyPreview = false;

  // The control holding the keyboard focus; null while the form itself holds it.
  TControl* ActiveControl() const { return fActiveControl; }
  // Null gives the focus to the form. Raises Exception for a control of
  // another form or one that cannot take the focus.
  void SetActiveControl(TControl* control);
  // Moves the focus to the next (or previous) tab stop that can take it, in
  // creation order, round from the last to the first; false when there is none.
  bool SelectNext(bool forward);

  // The form comes on screen; the first time, with no control focused yet,
  // the first tab stop takes the focus. The application calls it before the
  // first input is handled.
  void Show();
  bool Shown() const { return fShown; }

  // Input as the message loop delivers it. Keys go to the focused control, or
  // to OnKeyDown / OnKeyPress when there is none. Before a control sees a key
  // it has no use for, the form takes its dialog keys: Tab and Shift+Tab move
  // through the tab stops (from the form itself too), the arrows move among
  // the controls of the focused one's parent, Enter presses that parent's
  // default button. Alt with a letter clicks the showing button whose caption
  // marks it; so does the letter alone while the focused control takes no
  // typing. A game controller's keys reach a focused control as the keys they
  // stand for (PadNavigationOf: D-pad arrows, A Enter, B Escape, shoulders Tab);
  // elsewhere they are keys of their own. A press of the mouse focuses the
  // control under it and hands the press on; that control then gets the
  // mouse's moves and its release.
  void DispatchKeyDown(WORD Key, TShiftState Shift);
  void DispatchKeyPress(char Key);
  void DispatchMouseDown(int X, int Y, int Clicks);
  void DispatchMouseMove(int X, int Y);
  void DispatchMouseUp(int X, int Y);
  // The wheel goes to the control under the mouse, or the nearest parent that scrolls.
  void DispatchMouseWheel(int X, int Y, int Delta);
  // A press in progress ends where the mouse is (a modal box takes the mouse).
  void CancelMouse();

  // While a control holds the focus: the key is the control's or one of the
  // form's dialog keys (what the control wants, Tab, the arrows, Enter, Space,
  // Home, End, Page Up and Down, a controller's keys that move and press), or a
  // letter or digit that the control types or that presses a showing button.
  // Escape and the keys the form has no use for at a control are not.
  bool ControlUsesKey(WORD Key, TShiftState Shift) const;

  // The deepest showing control under a point of the client area; null for the form itself.
  TControl* ControlAt(int X, int Y) const;

  // Runs OnCreate; the application calls it from CreateForm.
  void DoCreate();

  // Recent console replies shown over the picture while ShowNotifyLines is on.
  TNotifyLines NotifyLines;
  bool ShowNotifyLines = false;
  // Panels, a marked cell and key hints shown over the picture.
  TOverlays Overlays;

  // A control is hiding, being disabled or leaving the form: the focus comes
  // back to the form when it held it or a control inside it.
  void ControlLeaving(TControl* control);

 private:
  bool ClickAccelerator(WORD key);
  bool DialogKey(TControl& control, WORD key, TShiftState shift);

  bool fInvalidated = true;
  bool fShown = false;
  TControl* fActiveControl = nullptr;
  TControl* fCapture = nullptr;  // the control pressed, until the mouse is let go
  POINT fMouse;                  // where the mouse was last seen
};
