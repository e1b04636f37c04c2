/*
 * Keeps every live timer in a registry and reads time through a replaceable clock. A timer is
 * re-armed from the current time when it is constructed, when it is enabled, when its hold is
 * released and when its interval changes while it is enabled.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>
#include <chrono>

namespace {

std::uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

vcl::TClockFn gClock = &SteadyMs;

std::vector<TTimer*>& Registry() {
  // A function-local static, so the list exists before any timer's constructor registers into it.
  static std::vector<TTimer*> timers;
  return timers;
}

}  // namespace

namespace vcl {
std::uint64_t NowMs() { return gClock(); }
TClockFn SetClock(TClockFn clock) {
  TClockFn previous = gClock;
  // Passing null restores the steady clock, so NowMs never calls through a null pointer.
  gClock = clock != nullptr ? clock : &SteadyMs;
  return previous;
}
}  // namespace vcl

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  Registry().push_back(this);
  Rearm(vcl::NowMs());
}

TTimer::~TTimer() {
  auto& timers = Registry();
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TTimer::SetEnabled(bool value) {
  fEnabled = value;
  if (fEnabled) Rearm(vcl::NowMs());
}

void TTimer::SetHeld(bool value) {
  if (fHeld && !value) Rearm(vcl::NowMs());
  fHeld = value;
}

void TTimer::SetInterval(unsigned value) {
  fInterval = value;
  if (fEnabled) Rearm(vcl::NowMs());
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

const std::vector<TTimer*>& TTimer::All() { return Registry(); }
