// The message loop's event source on SDL: keys as virtual-key codes, typed
// characters, clicks in picture coordinates, the window's close button, and the
// game controllers' keys.
#pragma once

#include <deque>

#include "platform/sdl/SdlControls.h"
#include "platform/sdl/SdlPads.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/vcl/Events.h"

union SDL_Event;

namespace sdl {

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
