// Game controllers on SDL's game-controller API: each one is opened when it is
// plugged in (those present at start come the same way) and its buttons, D-pad,
// sticks and triggers become the gamepad keys of the pad model.
#pragma once

#include <map>
#include <memory>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/PadKeys.h"

union SDL_Event;
struct _SDL_GameController;

namespace sdl {

class TVirtualPad;

class TSdlPads {
 public:
  // Starts SDL's game-controller part; without it the program simply has no controllers.
  TSdlPads();
  ~TSdlPads();
  TSdlPads(const TSdlPads&) = delete;
  TSdlPads& operator=(const TSdlPads&) = delete;

  // Takes in a controller event; false for other events.
  bool Handle(const SDL_Event& event);
  // The next key a controller gives: a press, or the repeat of the one held.
  bool Next(WORD& key);
  // How long the loop may wait for events: no longer than the next repeat.
  int WaitLimit(int timeoutMs);
  // The key delivered last repeats no more until it is let go.
  void Swallow() { fKeys.Swallow(); }

 private:
  struct TCloser {
    void operator()(_SDL_GameController* controller) const;
  };

  bool fStarted = false;
  std::map<int, std::unique_ptr<_SDL_GameController, TCloser>> fOpen;  // by joystick instance id
  vcl::TPadKeys fKeys;
  std::unique_ptr<TVirtualPad> fVirtual;  // the test hook, when asked for
};

}  // namespace sdl
