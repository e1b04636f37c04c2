/*
 * Turns SDL's events into the form library's input events, one per WaitEvent call. Characters
 * still queued from one text event come first, then a controller's key, then the next SDL event,
 * waited for no longer than the controllers allow. fLastKey, fSwallowed and fDropText link key
 * presses to their text, so ConsumeKey can drop a handled key's repeats and typed character.
 * Window, render and full-screen events set fDirty, which makes the next Refresh repaint.
 */
#include "platform/sdl/SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlWait.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"

namespace sdl {
namespace {

// SDL's event type of PushKey's keys; 0 until the first is pushed.
Uint32 gPushedKeyEvent = 0;

// The program's key filter; while it is empty, KeyInUse answers false for every key.
std::function<bool(WORD)> gKeyInUse;

vcl::TInputEvent KeyDownEvent(WORD key) {
  vcl::TInputEvent event;
  event.Kind = vcl::TEventKind::KeyDown;
  event.Key = key;
  return event;
}

}  // namespace

void PushKey(WORD key) {
  // The event type is registered once, on the first push.
  if (gPushedKeyEvent == 0) gPushedKeyEvent = SDL_RegisterEvents(1);
  // SDL returns -1 when no event types are left; that value is kept, so this push and every later
  // one are dropped.
  if (gPushedKeyEvent == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  e.type = gPushedKeyEvent;
  e.user.code = key;
  SDL_PushEvent(&e);
}

void SetKeyInUse(std::function<bool(WORD key)> inUse) { gKeyInUse = std::move(inUse); }

bool KeyInUse(WORD key) { return gKeyInUse && gKeyInUse(key); }

bool TSdlEventSource::WaitEvent(vcl::TInputEvent& event, int timeoutMs) {
  // Queued characters go out before anything newer, which keeps the typed order of a text event
  // with several characters.
  if (!fPending.empty()) {
    event = fPending.front();
    fPending.pop_front();
    return true;
  }
  if (PadKey(event)) return true;
  timeoutMs = fPads.WaitLimit(timeoutMs);
  SDL_Event sdlEvent;
  if (!WaitForEvent(sdlEvent, timeoutMs)) return false;
  return Translate(sdlEvent, event);
}

bool TSdlEventSource::Translate(const SDL_Event& e, vcl::TInputEvent& event) {
  switch (e.type) {
    case SDL_QUIT:
      event = vcl::TInputEvent{};
      event.Kind = vcl::TEventKind::Quit;
      return true;
#ifdef __EMSCRIPTEN__
    case SDL_WINDOWEVENT:
      // The page hidden, or another tab or window took the focus: the player is away.
      fWindow.WindowChanged();
      fDirty = true;
      // Other window events only repaint; losing focus or being hidden also reaches the form as a
      // deactivation.
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST && e.window.event != SDL_WINDOWEVENT_HIDDEN) return false;
      event = vcl::TInputEvent{};
      event.Kind = vcl::TEventKind::Deactivate;
      return true;
#else
    case SDL_WINDOWEVENT:
#endif
    // Outside the browser, every window event joins these cases and only repaints.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      fWindow.WindowChanged();  // shown, exposed, resized: draw all of it again
      fDirty = true;
      return false;
    case SDL_KEYUP:
      fModifiers = e.key.keysym.mod;
      // Letting go of the swallowed key ends the swallowing, so its next press reaches the form
      // again.
      if (e.key.keysym.scancode == fSwallowed) fSwallowed = 0;
      return false;
    case SDL_KEYDOWN: {
      fModifiers = e.key.keysym.mod;
      SDL_Scancode scancode = e.key.keysym.scancode;
      // A repeat of the swallowed key is dropped, together with the text SDL sends after it.
      if (fSwallowed != 0 && scancode == fSwallowed && e.key.repeat != 0) {
        fDropText = true;
        return false;
      }
      fLastKey = scancode;
      fDropText = false;  // a text event after this key is its own
      bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
      if (enter && (e.key.keysym.mod & KMOD_ALT) != 0) {
        // Only the first press toggles; repeats of a held Alt+Enter are eaten without toggling
        // again, and none of them reaches the form.
        if (e.key.repeat == 0) fWindow.ToggleFullScreen();
        fDirty = true;
        return false;
      }
      WORD key = VirtualKeyOf(scancode, e.key.keysym.sym);
      // Keys without a virtual-key code give no event.
      if (key == 0) return false;
      event = vcl::TInputEvent{};
      event.Kind = vcl::TEventKind::KeyDown;
      event.Key = key;
      event.Shift = ShiftStateOf(e.key.keysym.mod);
      return true;
    }
    case SDL_TEXTINPUT: {
      // Alt and Ctrl combinations are commands, not typing (AltGr still types).
      if ((fModifiers & (KMOD_LALT | KMOD_CTRL)) != 0) return false;
      // The flag is cleared as it is read, so at most one text event is dropped: the one after a
      // consumed key or dropped repeat.
      if (std::exchange(fDropText, false)) return false;
      // Into 8-bit text: iconv skips what Latin-1 cannot hold and stops at a cut sequence.
      const std::unique_ptr<char, decltype(&SDL_free)> latin1(
          SDL_iconv_string("ISO-8859-1", "UTF-8", e.text.text, std::strlen(e.text.text) + 1), SDL_free);
      // The length passed includes the terminator, so the converted string ends in one; a failed
      // conversion gives null and no characters.
      for (const char* c = latin1.get(); c != nullptr && *c != '\0'; ++c) {
        // Control characters are skipped. For "é!" both characters are queued: the first is
        // returned now and the second by the next WaitEvent.
        if (static_cast<unsigned char>(*c) < 0x20) continue;
        vcl::TInputEvent typed;
        typed.Kind = vcl::TEventKind::Char;
        typed.Char = *c;
        fPending.push_back(typed);
      }
      if (fPending.empty()) return false;
      event = fPending.front();
      fPending.pop_front();
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: return TranslateMouse(e, event);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return TranslateTouch(e, event);
    default:
      if (gPushedKeyEvent != 0 && e.type == gPushedKeyEvent) {
        event = KeyDownEvent(static_cast<WORD>(e.user.code));
        // A pushed key comes from no keyboard, so fLastKey 0 makes ConsumeKey swallow in the
        // controllers rather than the keyboard.
        fLastKey = 0;
        return true;
      }
      // Any other event may belong to a controller; it yields a key only when the pads then have
      // one ready.
      return fPads.Handle(e) && PadKey(event);
  }
}

bool TSdlEventSource::TranslateMouse(const SDL_Event& e, vcl::TInputEvent& event) const {
  int x = 0;
  int y = 0;
  event = vcl::TInputEvent{};
  // The shift state comes from SDL's current modifiers, not from the event.
  event.Shift = ShiftStateOf(static_cast<Uint16>(SDL_GetModState()));
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Only the left button counts, and a press outside the picture gives no event.
      if (e.button.button != SDL_BUTTON_LEFT || !WindowToPicture(e.button.x, e.button.y, x, y)) return false;
      event.Kind = vcl::TEventKind::MouseDown;
      event.Clicks = e.button.clicks;
      break;
    case SDL_MOUSEBUTTONUP:
      // Let go anywhere: a drag ends at the picture's nearest edge.
      if (e.button.button != SDL_BUTTON_LEFT || !WindowToPicture(e.button.x, e.button.y, x, y, true)) return false;
      event.Kind = vcl::TEventKind::MouseUp;
      break;
    case SDL_MOUSEMOTION:
      // Only drags matter to the controls: a move with nothing pressed is no event.
      if ((e.motion.state & SDL_BUTTON_LMASK) == 0 || !WindowToPicture(e.motion.x, e.motion.y, x, y, true))
        return false;
      event.Kind = vcl::TEventKind::MouseMove;
      break;
    case SDL_MOUSEWHEEL: {
      int wx = 0;
      int wy = 0;
      // The wheel acts at the mouse's current position in the window.
      SDL_GetMouseState(&wx, &wy);
      // A flipped wheel is negated so the delta's sign always means the same direction: y = 1 with
      // a flipped wheel gives -1.
      int delta = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (delta == 0 || !WindowToPicture(wx, wy, x, y)) return false;
      event.Kind = vcl::TEventKind::MouseWheel;
      event.Delta = delta;
      break;
    }
    default: return false;
  }
  event.X = x;
  event.Y = y;
  return true;
}

bool TSdlEventSource::TranslateTouch(const SDL_Event& e, vcl::TInputEvent& event) {
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(fWindow.Window(), &windowW, &windowH);
  int x = 0;
  int y = 0;
  // Finger positions are fractions of the window; they are scaled by its size and clamped to the
  // picture's edge.
  WindowToPicture(static_cast<int>(e.tfinger.x * static_cast<float>(windowW)),
                  static_cast<int>(e.tfinger.y * static_cast<float>(windowH)), x, y, true);
  const std::uint64_t now = vcl::NowMs();
  TTouchResult result;
  switch (e.type) {
    case SDL_FINGERDOWN: {
      // SDL's mouse press for the same finger has reached the form already.
      const TForm* form = Application != nullptr ? Application->MainForm() : nullptr;
      fTouch.Down(e.tfinger.fingerId, x, y, now);
      // A tap counts for the board only with a single finger down, no control holding the keyboard
      // and no control under the finger.
      fTapOnBoard = form != nullptr && SDL_GetNumTouchFingers(e.tfinger.touchId) <= 1 &&
                    form->ActiveControl() == nullptr && form->ControlAt(x, y) == nullptr;
      return false;
    }
    case SDL_FINGERMOTION: result = fTouch.Move(e.tfinger.fingerId, x, y); break;
    default: result = fTouch.Up(e.tfinger.fingerId, x, y, now); break;
  }
  switch (result.Gesture) {
    case TGesture::Swipe: event = KeyDownEvent(result.Key); break;
    case TGesture::Tap:
      // The flag is cleared as it is read, so one finger down yields at most one P.
      if (!std::exchange(fTapOnBoard, false)) return false;
      event = KeyDownEvent('P');
      break;
    case TGesture::None: return false;
  }
  // Gestures come from no keyboard, like controller keys.
  fLastKey = 0;
  return true;
}

bool TSdlEventSource::WindowToPicture(int x, int y, int& pictureX, int& pictureY, bool clamp) const {
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(fWindow.Window(), &windowW, &windowH);
  return sdl::WindowToPicture({windowW, windowH}, fWindow.ClientSize(), fWindow.PictureRect(), x, y, pictureX, pictureY,
                              clamp);
}

void TSdlEventSource::ConsumeKey() {
  // A key with no scancode came from a controller, a pushed key or a gesture, so the controllers
  // are asked to swallow it instead.
  if (fLastKey == 0) fPads.Swallow();
  fSwallowed = fLastKey;
  // Only the key's own text: what was typed after it, already queued, stays.
  // A controller's key or a page's button brings none.
  fDropText = fLastKey != 0;
  // The remaining characters of the text event that produced the key are dropped as well.
  fPending.clear();
}

void TSdlEventSource::Refresh(TForm& form, bool formChanged) {
  // Taken on every call, before the test, so the window's flag is cleared even when another reason
  // already calls for a repaint.
  bool pictureChanged = fWindow.TakePictureChanged();
  // fDirty starts true, so the first Refresh always repaints.
  if (!formChanged && !pictureChanged && !fDirty) return;
  fDirty = false;
  fControls.SetForm(&form);
  fWindow.Repaint();
}

// ---------------------------------------------------------------- game controllers

bool TSdlEventSource::PadKey(vcl::TInputEvent& event) {
  WORD key = 0;
  if (!fPads.Next(key)) return false;
  event = KeyDownEvent(key);
  // Controller keys leave fLastKey at 0, as pushed keys do.
  fLastKey = 0;
  return true;
}

}  // namespace sdl
