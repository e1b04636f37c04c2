#include "platform/fake/FakeEvents.h"

#include <algorithm>
#include <cctype>

namespace fake {
namespace {
std::uint64_t gNow = 1000;
}

std::uint64_t TFakeEvents::Now() { return gNow; }
void TFakeEvents::SetNow(std::uint64_t ms) { gNow = ms; }

TFakeEvents::TFakeEvents()
    : fPreviousSource(vcl::SetEventSource(this)), fPreviousClock(vcl::SetClock(&TFakeEvents::Now)) {
  gNow = 1000;
}

TFakeEvents::~TFakeEvents() {
  vcl::SetEventSource(fPreviousSource);
  vcl::SetClock(fPreviousClock);
}

void TFakeEvents::PressKey(WORD key, TShiftState shift) {
  TStep step;
  step.Event.Kind = vcl::TEventKind::KeyDown;
  step.Event.Key = key;
  step.Event.Shift = shift;
  fSteps.push_back(step);
}

void TFakeEvents::Type(std::string_view text) {
  for (char c : text) {
    TStep step;
    step.Event.Kind = vcl::TEventKind::Char;
    step.Event.Char = c;
    fSteps.push_back(step);
  }
}

void TFakeEvents::Mouse(vcl::TEventKind kind, int x, int y, int clicks, int delta) {
  TStep step;
  step.Event.Kind = kind;
  step.Event.X = x;
  step.Event.Y = y;
  step.Event.Clicks = clicks;
  step.Event.Delta = delta;
  fSteps.push_back(step);
}

void TFakeEvents::Click(int x, int y, int clicks) {
  MouseDown(x, y, clicks);
  MouseUp(x, y);
}

void TFakeEvents::MouseDown(int x, int y, int clicks) { Mouse(vcl::TEventKind::MouseDown, x, y, clicks); }
void TFakeEvents::MouseMove(int x, int y) { Mouse(vcl::TEventKind::MouseMove, x, y); }
void TFakeEvents::MouseUp(int x, int y) { Mouse(vcl::TEventKind::MouseUp, x, y); }
void TFakeEvents::Wheel(int x, int y, int delta) { Mouse(vcl::TEventKind::MouseWheel, x, y, 1, delta); }

void TFakeEvents::CloseWindow() {
  TStep step;
  step.Event.Kind = vcl::TEventKind::Quit;
  fSteps.push_back(step);
}

void TFakeEvents::Wait(std::uint64_t ms) {
  TStep step;
  step.IsWait = true;
  step.WaitMs = ms;
  fSteps.push_back(step);
}

bool TFakeEvents::WaitEvent(vcl::TInputEvent& event, int timeoutMs) {
  Timeouts.push_back(timeoutMs);
  if (fSteps.empty()) {
    if (timeoutMs == 0) return false;  // ProcessMessages: nothing pending
    if (EndWhenIdle || timeoutMs < 0) {
      event = vcl::TInputEvent{};  // Quit
      return true;
    }
    gNow += static_cast<std::uint64_t>(timeoutMs);
    return false;
  }
  TStep& front = fSteps.front();
  if (!front.IsWait) {
    if (front.Event.Kind == vcl::TEventKind::KeyDown) fLastKey = front.Event.Key;
    event = front.Event;
    fSteps.pop_front();
    return true;
  }
  std::uint64_t step = timeoutMs < 0 ? front.WaitMs : std::min<std::uint64_t>(front.WaitMs, static_cast<std::uint64_t>(timeoutMs));
  gNow += step;
  front.WaitMs -= step;
  if (front.WaitMs == 0) fSteps.pop_front();
  return false;
}

void TFakeEvents::Refresh(TForm&, bool formChanged) {
  if (!formChanged && !fPictureChanged) return;
  fPictureChanged = false;
  ++Repaints;
}

void TFakeEvents::ConsumeKey() {
  // The key's own text follows it at once: one character that the key types.
  if (fSteps.empty() || fSteps.front().IsWait || fSteps.front().Event.Kind != vcl::TEventKind::Char) return;
  const auto typed = static_cast<WORD>(std::toupper(static_cast<unsigned char>(fSteps.front().Event.Char)));
  if (typed == fLastKey) fSteps.pop_front();
}

}  // namespace fake
