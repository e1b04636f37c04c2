#include "platform/vcl/Events.h"

#include <chrono>
#include <thread>

namespace vcl {
namespace {

// Without a window there is no input: the loop only sleeps for its timers.
class TSleepingSource : public IEventSource {
 public:
  bool WaitEvent(TInputEvent& event, int timeoutMs) override {
    if (timeoutMs < 0) {
      event.Kind = TEventKind::Quit;  // nothing could ever happen
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return false;
  }
  void Refresh(TForm&, bool) override {}
};

TSleepingSource gSleeping;
IEventSource* gSource = nullptr;

}  // namespace

IEventSource* SetEventSource(IEventSource* source) {
  IEventSource* previous = gSource;
  gSource = source;
  return previous;
}

IEventSource* GetEventSource() { return gSource != nullptr ? gSource : &gSleeping; }

}  // namespace vcl
