// A scripted event source and clock for the message loop: tests queue keys,
// characters, clicks and waits; time moves only through the script.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/vcl/Events.h"
#include "platform/vcl/ExtCtrls.h"

namespace fake {

class TFakeEvents : public vcl::IEventSource {
 public:
  // Installs itself as the event source and its clock as the loop's clock
  // (starting at 1000 ms); both are put back on destruction.
  TFakeEvents();
  ~TFakeEvents() override;
  TFakeEvents(const TFakeEvents&) = delete;
  TFakeEvents& operator=(const TFakeEvents&) = delete;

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
  struct TStep {
    bool IsWait = false;
    std::uint64_t WaitMs = 0;
    vcl::TInputEvent Event;
  };
  void Mouse(vcl::TEventKind kind, int x, int y, int clicks = 1, int delta = 0);

  std::deque<TStep> fSteps;
  bool fPictureChanged = false;
  WORD fLastKey = 0;  // the last key delivered
  vcl::IEventSource* fPreviousSource;
  vcl::TClockFn fPreviousClock;
};

}  // namespace fake
