// The message loop's seam to the window system: where input comes from and
// how the window is brought up to date. The SDL backend and the test fake
// implement it.
#pragma once

#include "platform/kernel/ScopedInstall.h"
#include "platform/kernel/WinTypes.h"
#include "platform/vcl/Controls.h"

namespace vcl {

// Deactivate: the window lost the player (hidden, or another window took the focus).
enum class TEventKind { KeyDown, Char, MouseDown, MouseMove, MouseUp, MouseWheel, Deactivate, Quit };

struct TInputEvent {
  TEventKind Kind = TEventKind::Quit;
  WORD Key = 0;       // KeyDown: virtual-key code
  TShiftState Shift;  // KeyDown, MouseDown
  char Char = 0;      // Char: the 8-bit character typed
  int X = 0;          // the mouse's kinds: form client coordinates (800 x 600 picture)
  int Y = 0;
  int Clicks = 1;  // MouseDown: 2 for the second press of a double click
  int Delta = 0;   // MouseWheel: notches, positive away from the user
};

class IEventSource {
 public:
  virtual ~IEventSource() = default;
  // Waits for the next event at most timeoutMs (negative: as long as it takes;
  // 0: only what is pending). False when the time ran out or the source had
  // something of its own to do first; the loop then comes round again.
  virtual bool WaitEvent(TInputEvent& event, int timeoutMs) = 0;
  // Draws the window again when formChanged or the picture changed since last time.
  virtual void Refresh(TForm& form, bool formChanged) = 0;
  // The key just delivered closed a modal box: what it still brings (the text
  // it types, its repeats while held) is dropped.
  virtual void ConsumeKey() {}
};

// Installs the program's event source; returns the previous one. With none
// installed the loop only sleeps for its timers.
IEventSource* SetEventSource(IEventSource* source);
IEventSource* GetEventSource();

using TScopedEventSource = kernel::TScopedInstall<&SetEventSource>;

}  // namespace vcl
