/*
 * Replays a queue of scripted steps as the message loop's input. WaitEvent first applies leading
 * controller steps to a TPadKeys and delivers any key the pads produce. Otherwise it hands out the
 * next queued event or spends a queued wait by advancing the clock. The clock is one file-level
 * value shared by every instance and by Now/SetNow. ConsumeKey relies on the last key that
 * WaitEvent recorded to drop the character typed by that key.
 */
#include "platform/fake/FakeEvents.h"

#include <algorithm>
#include <cctype>

#include "platform/vcl/Keys.h"

namespace fake {
namespace {
// Kept at file level so that the static Now can serve as a plain function pointer for the
// installed clock.
std::uint64_t gNow = 1000;
}

std::uint64_t TFakeEventSource::Now() { return gNow; }
void TFakeEventSource::SetNow(std::uint64_t ms) { gNow = ms; }

// Resets the shared clock, so each new source starts at 1000 ms whatever an earlier test did.
TFakeEventSource::TFakeEventSource() : fClock(&TFakeEventSource::Now) { gNow = 1000; }

void TFakeEventSource::PressKey(WORD key, TShiftState shift) {
  TStep step;
  step.Event.Kind = vcl::TEventKind::KeyDown;
  step.Event.Key = key;
  step.Event.Shift = shift;
  fSteps.push_back(step);
}

void TFakeEventSource::Type(std::string_view text) {
  for (char c : text) {
    TStep step;
    step.Event.Kind = vcl::TEventKind::Char;
    step.Event.Char = c;
    fSteps.push_back(step);
  }
}

void TFakeEventSource::Mouse(vcl::TEventKind kind, int x, int y, int clicks, int delta) {
  TStep step;
  step.Event.Kind = kind;
  step.Event.X = x;
  step.Event.Y = y;
  step.Event.Clicks = clicks;
  step.Event.Delta = delta;
  fSteps.push_back(step);
}

void TFakeEventSource::Click(int x, int y, int clicks) {
  MouseDown(x, y, clicks);
  MouseUp(x, y);
}

void TFakeEventSource::MouseDown(int x, int y, int clicks) { Mouse(vcl::TEventKind::MouseDown, x, y, clicks); }
void TFakeEventSource::MouseMove(int x, int y) { Mouse(vcl::TEventKind::MouseMove, x, y); }
void TFakeEventSource::MouseUp(int x, int y) { Mouse(vcl::TEventKind::MouseUp, x, y); }
void TFakeEventSource::Wheel(int x, int y, int delta) { Mouse(vcl::TEventKind::MouseWheel, x, y, 1, delta); }

void TFakeEventSource::CloseWindow() {
  TStep step;
  step.Event.Kind = vcl::TEventKind::Quit;
  fSteps.push_back(step);
}

void TFakeEventSource::Deactivate() {
  TStep step;
  step.Event.Kind = vcl::TEventKind::Deactivate;
  fSteps.push_back(step);
}

void TFakeEventSource::PadButton(WORD key, bool down, int pad) {
  TStep step;
  step.Pad = TPadInput::Button;
  step.PadIndex = pad;
  step.PadKey = key;
  // TPadKeys receives this as a flag: any non-zero value means pressed.
  step.Value = down ? 1 : 0;
  fSteps.push_back(step);
}

void TFakeEventSource::PadAxis(vcl::TPadAxis axis, int value, int pad) {
  TStep step;
  step.Pad = TPadInput::Axis;
  step.PadIndex = pad;
  step.Axis = axis;
  step.Value = value;
  fSteps.push_back(step);
}

void TFakeEventSource::PadRemoved(int pad) {
  TStep step;
  step.Pad = TPadInput::Removed;
  step.PadIndex = pad;
  fSteps.push_back(step);
}

void TFakeEventSource::Wait(std::uint64_t ms) {
  TStep step;
  step.IsWait = true;
  step.WaitMs = ms;
  fSteps.push_back(step);
}

bool TFakeEventSource::WaitEvent(vcl::TInputEvent& event, int timeoutMs) {
  // Every call is logged, including those that return false or hit a zero timeout.
  Timeouts.push_back(timeoutMs);
  // The controllers' input as it comes, then their keys, as the real source gives them.
  while (!fSteps.empty() && fSteps.front().Pad != TPadInput::None) {
    const TStep& pad = fSteps.front();
    switch (pad.Pad) {
      case TPadInput::Button: fPads.Button(pad.PadIndex, pad.PadKey, pad.Value != 0, gNow); break;
      case TPadInput::Axis: fPads.Axis(pad.PadIndex, pad.Axis, pad.Value, gNow); break;
      case TPadInput::Removed: fPads.Removed(pad.PadIndex); break;
      case TPadInput::None: break;
    }
    fSteps.pop_front();
  }
  // Keys made by the pads, repeats included, are delivered before any queued event.
  if (WORD key = 0; fPads.Next(gNow, key)) {
    event = vcl::TInputEvent{};
    event.Kind = vcl::TEventKind::KeyDown;
    event.Key = key;
    fLastKey = key;
    fLastFromPad = true;
    return true;
  }
  if (fSteps.empty()) {
    // A zero timeout returns at once and leaves the clock where it is.
    if (timeoutMs == 0) return false;  // ProcessMessages: nothing pending
    const int repeat = fPads.MsUntilNext(gNow);
    // A negative repeat means no held key is due to repeat. In that case an unbounded wait would
    // never end, so the loop is told to quit.
    if (EndWhenIdle || (timeoutMs < 0 && repeat < 0)) {
      event = vcl::TInputEvent{};  // Quit
      return true;
    }
    // With no repeat pending the clock moves by the whole timeout, and with an unbounded wait it
    // moves to the repeat. Otherwise it moves by the smaller of the two: a repeat due in 30 ms
    // under a 50 ms timeout moves it by 30.
    gNow += static_cast<std::uint64_t>(repeat < 0 ? timeoutMs : timeoutMs < 0 ? repeat : std::min(repeat, timeoutMs));
    return false;
  }
  TStep& front = fSteps.front();
  if (!front.IsWait) {
    // The last key is recorded for ConsumeKey, and only for key-down events.
    if (front.Event.Kind == vcl::TEventKind::KeyDown) {
      fLastKey = front.Event.Key;
      fLastFromPad = false;
    }
    event = front.Event;
    fSteps.pop_front();
    return true;
  }
  // A wait may be spent in parts. A 100 ms wait under a 40 ms timeout moves the clock 40 ms and
  // leaves 60. A pad repeat due sooner shortens the step further, so the repeat key comes out on
  // the next call.
  std::uint64_t step =
      timeoutMs < 0 ? front.WaitMs : std::min<std::uint64_t>(front.WaitMs, static_cast<std::uint64_t>(timeoutMs));
  if (const int repeat = fPads.MsUntilNext(gNow); repeat >= 0)
    step = std::min<std::uint64_t>(step, static_cast<std::uint64_t>(repeat));
  gNow += step;
  front.WaitMs -= step;
  if (front.WaitMs == 0) fSteps.pop_front();
  return false;
}

void TFakeEventSource::Refresh(TForm&, bool formChanged) {
  // A repaint is counted only when the form or the picture changed. The picture flag is cleared so
  // the same frame is not counted twice.
  if (!formChanged && !fPictureChanged) return;
  fPictureChanged = false;
  ++Repaints;
}

void TFakeEventSource::ConsumeKey() {
  // A pad key has no queued character; the pad state decides what is swallowed.
  if (fLastFromPad) {
    fPads.Swallow();
    return;
  }
  // The key's own text follows it at once: one character that the key types.
  if (fSteps.empty() || fSteps.front().IsWait || fSteps.front().Event.Kind != vcl::TEventKind::Char) return;
  // Upper-casing makes 'a' equal the key code of A, which is 'A'.
  const auto typed = static_cast<WORD>(std::toupper(static_cast<unsigned char>(fSteps.front().Event.Char)));
  // Letters, digits and Space type themselves; the console key types what the layout puts there.
  if (typed == fLastKey || fLastKey == VK_OEM_8) fSteps.pop_front();
}

}  // namespace fake
