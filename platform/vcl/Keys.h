// Windows virtual-key codes, as the form's key events carry them.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;  // Alt
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;  // Page Up
constexpr WORD VK_NEXT = 0x22;   // Page Down
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr WORD VK_F1 = 0x70;  // F1..F12 run on to 0x7B
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F12 = 0x7B;
constexpr WORD VK_OEM_8 = 0xDF;  // 223, the console key

// A game controller's buttons, and the directions of its D-pad and sticks, as
// Windows numbers them: 0xC3..0xDA.
constexpr WORD VK_GAMEPAD_A = 0xC3;
constexpr WORD VK_GAMEPAD_B = 0xC4;
constexpr WORD VK_GAMEPAD_X = 0xC5;
constexpr WORD VK_GAMEPAD_Y = 0xC6;
constexpr WORD VK_GAMEPAD_RIGHT_SHOULDER = 0xC7;
constexpr WORD VK_GAMEPAD_LEFT_SHOULDER = 0xC8;
constexpr WORD VK_GAMEPAD_LEFT_TRIGGER = 0xC9;
constexpr WORD VK_GAMEPAD_RIGHT_TRIGGER = 0xCA;
constexpr WORD VK_GAMEPAD_DPAD_UP = 0xCB;
constexpr WORD VK_GAMEPAD_DPAD_DOWN = 0xCC;
constexpr WORD VK_GAMEPAD_DPAD_LEFT = 0xCD;
constexpr WORD VK_GAMEPAD_DPAD_RIGHT = 0xCE;
constexpr WORD VK_GAMEPAD_MENU = 0xCF;  // Start
constexpr WORD VK_GAMEPAD_VIEW = 0xD0;  // Back
constexpr WORD VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON = 0xD1;
constexpr WORD VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON = 0xD2;
constexpr WORD VK_GAMEPAD_LEFT_THUMBSTICK_UP = 0xD3;
constexpr WORD VK_GAMEPAD_LEFT_THUMBSTICK_DOWN = 0xD4;
constexpr WORD VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT = 0xD5;
constexpr WORD VK_GAMEPAD_LEFT_THUMBSTICK_LEFT = 0xD6;
constexpr WORD VK_GAMEPAD_RIGHT_THUMBSTICK_UP = 0xD7;
constexpr WORD VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN = 0xD8;
constexpr WORD VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT = 0xD9;
constexpr WORD VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT = 0xDA;

// Swipes over a touch screen, four codes Windows leaves unassigned: 0x97..0x9A.
constexpr WORD VK_SWIPE_UP = 0x97;
constexpr WORD VK_SWIPE_DOWN = 0x98;
constexpr WORD VK_SWIPE_LEFT = 0x99;
constexpr WORD VK_SWIPE_RIGHT = 0x9A;

constexpr bool IsPadKey(WORD key) { return key >= VK_GAMEPAD_A && key <= VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT; }

// The keyboard key a controller's key stands for where keys move the focus and
// press the controls: the D-pad and the left stick are the arrows, A is Enter,
// B Escape, the right shoulder Tab and the left one Shift+Tab. Key 0 for the rest.
struct TPadNavigation {
  WORD Key = 0;
  bool Shift = false;
};
constexpr TPadNavigation PadNavigationOf(WORD key) {
  switch (key) {
    case VK_GAMEPAD_DPAD_UP:
    case VK_GAMEPAD_LEFT_THUMBSTICK_UP: return {VK_UP};
    case VK_GAMEPAD_DPAD_DOWN:
    case VK_GAMEPAD_LEFT_THUMBSTICK_DOWN: return {VK_DOWN};
    case VK_GAMEPAD_DPAD_LEFT:
    case VK_GAMEPAD_LEFT_THUMBSTICK_LEFT: return {VK_LEFT};
    case VK_GAMEPAD_DPAD_RIGHT:
    case VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT: return {VK_RIGHT};
    case VK_GAMEPAD_A: return {VK_RETURN};
    case VK_GAMEPAD_B: return {VK_ESCAPE};
    case VK_GAMEPAD_RIGHT_SHOULDER: return {VK_TAB};
    case VK_GAMEPAD_LEFT_SHOULDER: return {VK_TAB, true};
    default: return {};
  }
}

// The keys that move within a list, a memo or a track bar.
constexpr bool IsScrollingKey(WORD key) { return key >= VK_PRIOR && key <= VK_DOWN; }
