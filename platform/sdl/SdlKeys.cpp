/*
 * Maps SDL key events to Windows virtual-key codes, modifier masks to TShiftState and controller
 * buttons to gamepad key codes. VirtualKeyOf tries the layout's keycode first for letters and
 * main-row digits, then falls back to fixed scancode positions. The other two are plain lookups,
 * and anything without a code gives 0 or an empty state.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/vcl/Keys.h"

namespace sdl {

WORD VirtualKeyOf(SDL_Scancode scancode, SDL_Keycode keycode) {
  // SDLK_a to SDLK_z are the lowercase letters in order, so keycode 'q' gives 'A' + 16 = 'Q'
  // wherever the layout puts that key.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<WORD>('A' + (keycode - SDLK_a));
  // A digit keycode is its own code ('7' stays '7'), except from a keypad key, which the keypad
  // cases below handle.
  if (keycode >= SDLK_0 && keycode <= SDLK_9 && !(scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)) {
    return static_cast<WORD>(keycode);
  }
  // A layout whose letter keys give keycodes outside a to z falls back to the key's position.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<WORD>('A' + (scancode - SDL_SCANCODE_A));
  // SDL orders 1 to 9 with 0 after 9, so '0' cannot come from this offset and is a case of its own
  // below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<WORD>('1' + (scancode - SDL_SCANCODE_1));
  // F1 to F12 are in order in both code sets: F5 gives VK_F1 + 4.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return static_cast<WORD>(VK_F1 + (scancode - SDL_SCANCODE_F1));
  // Keypad 1 to 9 run on from 0x61 (keypad 3 gives 0x63); keypad 0 comes after keypad 9 in SDL but
  // before 0x61 here, so it has its own case.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return static_cast<WORD>(0x61 + (scancode - SDL_SCANCODE_KP_1));
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    // Mapped by position, whatever the layout prints on the key.
    case SDL_SCANCODE_GRAVE: return VK_OEM_8;
    // Left and right Enter, Shift, Ctrl and Alt collapse to one code each, so callers cannot tell
    // the sides apart.
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    default: return 0;
  }
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT cover either side; every other modifier, such as Caps Lock or
// GUI, is dropped.
TShiftState ShiftStateOf(Uint16 modifiers) {
  TShiftState state;
  if ((modifiers & KMOD_SHIFT) != 0) state |= TShiftFlag::ssShift;
  if ((modifiers & KMOD_CTRL) != 0) state |= TShiftFlag::ssCtrl;
  if ((modifiers & KMOD_ALT) != 0) state |= TShiftFlag::ssAlt;
  return state;
}

WORD PadKeyOf(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return VK_GAMEPAD_A;
    case SDL_CONTROLLER_BUTTON_B: return VK_GAMEPAD_B;
    case SDL_CONTROLLER_BUTTON_X: return VK_GAMEPAD_X;
    case SDL_CONTROLLER_BUTTON_Y: return VK_GAMEPAD_Y;
    // Back and Start become View and Menu; buttons with no case give 0, which TSdlPads::Handle
    // drops.
    case SDL_CONTROLLER_BUTTON_BACK: return VK_GAMEPAD_VIEW;
    case SDL_CONTROLLER_BUTTON_START: return VK_GAMEPAD_MENU;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return VK_GAMEPAD_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return VK_GAMEPAD_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return VK_GAMEPAD_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return VK_GAMEPAD_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return VK_GAMEPAD_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return VK_GAMEPAD_DPAD_RIGHT;
    default: return 0;
  }
}

}  // namespace sdl
