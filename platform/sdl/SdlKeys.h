// Windows virtual-key codes for SDL's keys.
#pragma once

#include <SDL.h>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/Controls.h"

namespace sdl {

// The virtual-key code of a key: letters and digits as the layout labels them,
// the rest by position; the key left of 1 is 223 on every layout. 0 for keys
// without a code.
WORD VirtualKeyOf(SDL_Scancode scancode, SDL_Keycode keycode);

TShiftState ShiftStateOf(Uint16 modifiers);

// The gamepad virtual-key code of a game controller's button; 0 for buttons
// without one (Guide, paddles, touchpad).
WORD PadKeyOf(SDL_GameControllerButton button);

}  // namespace sdl
