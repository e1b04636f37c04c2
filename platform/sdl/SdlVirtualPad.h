// A test hook: with VIPLA_TEST_PAD naming a file, the program plugs SDL virtual
// game controllers in and works them from the lines that a test appends there:
//   attach                  plug a controller in
//   detach                  unplug it
//   button NAME 1|0         press or let go a button (SDL's names: a, dpup, start...)
//   axis NAME VALUE         move an axis (leftx, lefty, righttrigger...) to -32768..32767
// Nothing reads the variable but this hook; players never set it.
#pragma once

#include <deque>
#include <memory>
#include <string>

struct _SDL_Joystick;

namespace sdl {

class TVirtualPad {
 public:
  // The hook when VIPLA_TEST_PAD is set, else null.
  static std::unique_ptr<TVirtualPad> FromEnvironment();
  explicit TVirtualPad(std::string path) : fPath(std::move(path)) {}
  ~TVirtualPad();
  TVirtualPad(const TVirtualPad&) = delete;
  TVirtualPad& operator=(const TVirtualPad&) = delete;

  // Takes the lines added since last time and plugs in or out when that is
  // next; returns how long the loop may wait before looking again (a short
  // while, since nothing wakes it for the file).
  int Poll(int timeoutMs);

 private:
  // SDL asks for the controller's state: one button or axis line at a time,
  // so that each change is an event of its own.
  static void Update(void* self);
  void Attach();
  void Detach();

  std::string fPath;
  long long fRead = 0;  // bytes of the file already taken
  std::string fPartial;
  std::deque<std::string> fLines;      // taken, not yet run
  _SDL_Joystick* fJoystick = nullptr;  // the attached controller, opened by the hook
};

}  // namespace sdl
