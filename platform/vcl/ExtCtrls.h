// The timer component. The message loop fires it on its own thread at its
// interval; tests fire it by hand with Timer().
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/Classes.h"

namespace vcl {
// The loop's clock, in ms; tests may replace it.
using TClockFn = std::uint64_t (*)();
std::uint64_t NowMs();
TClockFn SetClock(TClockFn clock);
}  // namespace vcl

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);  // enabling restarts the interval
  unsigned Interval() const { return fInterval; }
  void SetInterval(unsigned value);  // ms; restarts the interval when enabled

  // A held timer keeps its Enabled but does not fire; letting it go restarts the interval.
  bool Held() const { return fHeld; }
  void SetHeld(bool value);
  // Enabled and not held: the message loop fires it when due.
  bool Running() const { return fEnabled && !fHeld; }

  TNotifyEvent OnTimer;

  // Runs OnTimer once, as one timer message.
  void Timer();

  // Loop clock time (ms) at which the next tick is due; meaningful while enabled.
  std::uint64_t DueAt() const { return fDueAt; }
  // Called by the loop after a tick: the next one comes a full interval later.
  void Rearm(std::uint64_t nowMs) { fDueAt = nowMs + fInterval; }

  // Every timer that exists, for the message loop.
  static const std::vector<TTimer*>& All();

 private:
  bool fEnabled = true;
  bool fHeld = false;
  unsigned fInterval = 1000;
  std::uint64_t fDueAt = 0;
};
