// SIGTERM and SIGINT as a quit of the message loop, also while the loop waits
// for events with no timeout: SDL's own handler only sets a flag that its
// wait does not look at until some event comes.
#pragma once

#include <csignal>
#include <thread>

namespace sdl {

// While it lives, either signal pushes SDL_QUIT from a thread of its own,
// which wakes SDL's wait. The previous handlers come back with its end.
class TQuitSignals {
 public:
  TQuitSignals();
  ~TQuitSignals();
  TQuitSignals(const TQuitSignals&) = delete;
  TQuitSignals& operator=(const TQuitSignals&) = delete;

 private:
  int fPipe[2] = {-1, -1};
  struct sigaction fPreviousTerm {};
  struct sigaction fPreviousInt {};
  bool fInt = false;
  std::thread fWatcher;
};

}  // namespace sdl
