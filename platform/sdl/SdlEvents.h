// The message loop's event source on SDL: keys as virtual-key codes, typed
// characters, clicks in picture coordinates, the window's close button, and the
// game controllers' keys.
#pragma once

#include <deque>
#include <functional>

#include "platform/sdl/SdlControls.h"
#include "platform/sdl/SdlPads.h"
#include "platform/sdl/SdlTouch.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/vcl/Events.h"

union SDL_Event;

namespace sdl {

// Queues a key that comes from no keyboard (a page's own buttons): the loop
// hands it to the form as a key press.
void PushKey(WORD key);

// Whether the program has a use of its own for a key (a binding), beyond the
// keys of the controls: a page leaves the browser the keys the program has no
// use for. The program sets it while its form lives; null: no key.
void SetKeyInUse(std::function<bool(WORD key)> inUse);
bool KeyInUse(WORD key);

class TSdlEventSource : public vcl::IEventSource {
 public:
  TSdlEventSource(TSdlWindow& window, TSdlControls& controls) : fWindow(window), fControls(controls) {}

  bool WaitEvent(vcl::TInputEvent& event, int timeoutMs) override;
  void Refresh(TForm& form, bool formChanged) override;
  // Drops the text of the last key and its repeats until it is let go.
  void ConsumeKey() override;

  // Where a point of the window lands in the 800 x 600 picture; false outside
  // it, unless clamped to its nearest edge.
  bool WindowToPicture(int x, int y, int& pictureX, int& pictureY, bool clamp = false) const;

 private:
  // False for events the source handles itself or that carry nothing for the form.
  bool Translate(const SDL_Event& sdlEvent, vcl::TInputEvent& event);
  bool TranslateMouse(const SDL_Event& sdlEvent, vcl::TInputEvent& event) const;
  // Swipes are keys of their own; a tap on the board while no control holds
  // the keyboard is the key P (a tap on a control is the mouse's click).
  bool TranslateTouch(const SDL_Event& sdlEvent, vcl::TInputEvent& event);
  TTouchGestures fTouch;
  bool fTapOnBoard = false;  // the finger down is on no control, and none holds the keyboard

  // ---- game controllers ----
  // A controller's next key as a key-down event; false for none now.
  bool PadKey(vcl::TInputEvent& event);
  TSdlPads fPads;

  TSdlWindow& fWindow;
  TSdlControls& fControls;
  std::deque<vcl::TInputEvent> fPending;  // the further characters of one text event
  bool fDirty = true;
  int fLastKey = 0;        // scancode of the last key delivered; 0 when a controller gave it
  int fSwallowed = 0;      // a key whose repeats are dropped until it is let go; 0 for none
  bool fDropText = false;  // the next text event belongs to a dropped key or repeat
  // Modifiers as of the last key event taken from the queue: SDL's own state is
  // already that of the newest event pumped, which may come after typed text.
  unsigned fModifiers = 0;
};

}  // namespace sdl
