#include "platform/sdl/SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlWait.h"
#include "platform/vcl/Forms.h"

namespace sdl {

bool TSdlEventSource::WaitEvent(vcl::TInputEvent& event, int timeoutMs) {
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
    case SDL_WINDOWEVENT:
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      fWindow.WindowChanged();  // shown, exposed, resized: draw all of it again
      fDirty = true;
      return false;
    case SDL_KEYUP:
      fModifiers = e.key.keysym.mod;
      if (e.key.keysym.scancode == fSwallowed) fSwallowed = 0;
      return false;
    case SDL_KEYDOWN: {
      fModifiers = e.key.keysym.mod;
      SDL_Scancode scancode = e.key.keysym.scancode;
      if (fSwallowed != 0 && scancode == fSwallowed && e.key.repeat != 0) {
        fDropText = true;
        return false;
      }
      fLastKey = scancode;
      fDropText = false;  // a text event after this key is its own
      bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
      if (enter && (e.key.keysym.mod & KMOD_ALT) != 0) {
        if (e.key.repeat == 0) fWindow.ToggleFullScreen();
        fDirty = true;
        return false;
      }
      WORD key = VirtualKeyOf(scancode, e.key.keysym.sym);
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
      if (std::exchange(fDropText, false)) return false;
      // Into 8-bit text: iconv skips what Latin-1 cannot hold and stops at a cut sequence.
      const std::unique_ptr<char, decltype(&SDL_free)> latin1(
          SDL_iconv_string("ISO-8859-1", "UTF-8", e.text.text, std::strlen(e.text.text) + 1), SDL_free);
      for (const char* c = latin1.get(); c != nullptr && *c != '\0'; ++c) {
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
    default: return fPads.Handle(e) && PadKey(event);
  }
}

bool TSdlEventSource::TranslateMouse(const SDL_Event& e, vcl::TInputEvent& event) const {
  int x = 0;
  int y = 0;
  event = vcl::TInputEvent{};
  event.Shift = ShiftStateOf(static_cast<Uint16>(SDL_GetModState()));
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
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
      SDL_GetMouseState(&wx, &wy);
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

bool TSdlEventSource::WindowToPicture(int x, int y, int& pictureX, int& pictureY, bool clamp) const {
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(fWindow.Window(), &windowW, &windowH);
  return sdl::WindowToPicture({windowW, windowH}, fWindow.ClientSize(), fWindow.PictureRect(), x, y, pictureX, pictureY,
                              clamp);
}

void TSdlEventSource::ConsumeKey() {
  if (fLastKey == 0) fPads.Swallow();
  fSwallowed = fLastKey;
  // Only the key's own text: what was typed after it, already queued, stays.
  fDropText = true;
  fPending.clear();
}

void TSdlEventSource::Refresh(TForm& form, bool formChanged) {
  bool pictureChanged = fWindow.TakePictureChanged();
  if (!formChanged && !pictureChanged && !fDirty) return;
  fDirty = false;
  fControls.SetForm(&form);
  fWindow.Repaint();
}

// ---------------------------------------------------------------- game controllers

bool TSdlEventSource::PadKey(vcl::TInputEvent& event) {
  WORD key = 0;
  if (!fPads.Next(key)) return false;
  event = vcl::TInputEvent{};
  event.Kind = vcl::TEventKind::KeyDown;
  event.Key = key;
  fLastKey = 0;
  return true;
}

}  // namespace sdl
