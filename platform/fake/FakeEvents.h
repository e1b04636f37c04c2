// A scripted event source and clock for the message loop: tests queue keys,
// characters, clicks and waits; time moves only through the script.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/vcl/Events.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/PadKeys.h"

namespace fake {

class TFakeEventSource : public vcl::IEventSource {
 public:
  // Installs its clock as the loop's clock (starting at 1000 ms) while it lives.
  TFakeEventSource();

  void PressKey(WORD key, TShiftState shift = {});
  void Type(std::string_view text);  // one character event each
  // A press and its release at the same place.
  void Click(int x, int y, int clicks = 1);
  // The mouse's parts one by one: pressed, moved while held, let go.
  void MouseDown(int x, int y, int clicks = 1);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  void Wheel(int x, int y, int delta);
  void CloseWindow();
  // The window loses the player (hidden, or another window focused).
  void Deactivate();
  // A game controller: a button (its VK_GAMEPAD_* code) pressed or let go, an
  // axis moved, the controller unplugged. The keys they make, repeats of a
  // held one among them, come as the clock moves.
  void PadButton(WORD key, bool down, int pad = 0);
  void PadAxis(vcl::TPadAxis axis, int value, int pad = 0);
  void PadRemoved(int pad = 0);
  // The clock moves on by ms before the events queued after this.
  void Wait(std::uint64_t ms);
  // What the display says after drawing a new frame.
  void PictureChanged() { fPictureChanged = true; }

  // With nothing left queued a waiting loop sees the window close, so Run
  // returns; ProcessMessages only finds nothing pending.
  bool EndWhenIdle = true;

  static std::uint64_t Now();
  static void SetNow(std::uint64_t ms);

  int Repaints = 0;
  std::vector<int> Timeouts;  // what every WaitEvent was asked to wait, in order

  bool WaitEvent(vcl::TInputEvent& event, int timeoutMs) override;
  void Refresh(TForm& form, bool formChanged) override;
  // Drops the character queued right after the last key when that key types it (Space a space).
  void ConsumeKey() override;

 private:
  enum class TPadInput { None, Button, Axis, Removed };
  struct TStep {
    bool IsWait = false;
    std::uint64_t WaitMs = 0;
    vcl::TInputEvent Event;
    TPadInput Pad = TPadInput::None;
    int PadIndex = 0;
    WORD PadKey = 0;
    vcl::TPadAxis Axis = vcl::TPadAxis::LeftX;
    int Value = 0;  // Button: 1 down, 0 up; Axis: its value
  };
  void Mouse(vcl::TEventKind kind, int x, int y, int clicks = 1, int delta = 0);

  std::deque<TStep> fSteps;
  bool fPictureChanged = false;
  WORD fLastKey = 0;  // the last key delivered
  bool fLastFromPad = false;
  vcl::TPadKeys fPads;
  kernel::TScopedInstall<&vcl::SetClock> fClock;
};

// The scripted source installed as the loop's event source for the life of the object.
using TFakeEvents = kernel::TInstalled<TFakeEventSource, &vcl::SetEventSource>;

}  // namespace fake
