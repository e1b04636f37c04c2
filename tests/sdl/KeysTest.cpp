/*
 * Tests the SDL backend's input and window-size helpers, each against a table of cases run in a
 * loop. VirtualKeyOf turns an SDL scancode and keycode pair into a Windows-style key code, and the
 * cases pin which of the two wins: letters follow the keycode, while digits, keypad digits and the
 * grave key follow the scancode. PadKeyOf does the same for controller buttons, and ShiftStateOf
 * for SDL modifier masks. MainWindowSize picks a window size from the usable desktop area.
 */
#include <gtest/gtest.h>

#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/vcl/Keys.h"

// Each case names its scancode on failure, so a broken row shows which key it was.
TEST(VirtualKeyOf, MapsSdlKeysToWindowsCodes) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    WORD key;
  };
  // A key with no code of its own, such as the application key, maps to 0.
  const Case cases[] = {
      {SDL_SCANCODE_A, SDLK_a, 'A'},
      {SDL_SCANCODE_Z, SDLK_z, 'Z'},
      {SDL_SCANCODE_Q, SDLK_a, 'A'},  // a French layout: the key labelled A
      {SDL_SCANCODE_1, SDLK_1, '1'},
      {SDL_SCANCODE_0, SDLK_0, '0'},
      {SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},  // digits by position where the layout puts signs there
      {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 223},
      {SDL_SCANCODE_GRAVE, SDLK_CARET, 223},  // the console key on every layout
      {SDL_SCANCODE_F1, SDLK_F1, VK_F1},
      {SDL_SCANCODE_F12, SDLK_F12, VK_F12},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
      {SDL_SCANCODE_UP, SDLK_UP, VK_UP},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK},
      {SDL_SCANCODE_TAB, SDLK_TAB, VK_TAB},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, VK_INSERT},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE},
      {SDL_SCANCODE_HOME, SDLK_HOME, VK_HOME},
      {SDL_SCANCODE_END, SDLK_END, VK_END},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL},
      {SDL_SCANCODE_LALT, SDLK_LALT, VK_MENU},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, VK_PAUSE},
      {SDL_SCANCODE_KP_1, SDLK_KP_1, 0x61},  // keypad digits are keys of their own
      {SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60},
      {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sdl::VirtualKeyOf(c.scancode, c.keycode), c.key) << SDL_GetScancodeName(c.scancode);
}

// Buttons outside the table, including SDL_CONTROLLER_BUTTON_INVALID, must give 0, not a code.
TEST(PadKeyOf, ControllerButtonsGiveTheGamepadCodes) {
  const std::pair<SDL_GameControllerButton, WORD> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 0xC3},
      {SDL_CONTROLLER_BUTTON_B, 0xC4},
      {SDL_CONTROLLER_BUTTON_X, 0xC5},
      {SDL_CONTROLLER_BUTTON_Y, 0xC6},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0xC7},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0xC8},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0xCB},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0xCC},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0xCD},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0xCE},
      {SDL_CONTROLLER_BUTTON_START, 0xCF},
      {SDL_CONTROLLER_BUTTON_BACK, 0xD0},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0xD1},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0xD2},
      {SDL_CONTROLLER_BUTTON_GUIDE, 0},
      {SDL_CONTROLLER_BUTTON_MISC1, 0},
      {SDL_CONTROLLER_BUTTON_PADDLE1, 0},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, 0},
      {SDL_CONTROLLER_BUTTON_INVALID, 0},
  };
  for (const auto& [button, key] : cases) EXPECT_EQ(sdl::PadKeyOf(button), key) << button;
}

// KMOD_NUM in the last case adds no flag: only shift, ctrl and alt modifiers show up in the state.
TEST(ShiftStateOf, EitherSideOfAModifierCounts) {
  EXPECT_EQ(sdl::ShiftStateOf(KMOD_NONE), TShiftState{});
  EXPECT_EQ(sdl::ShiftStateOf(KMOD_RSHIFT), TShiftState{TShiftFlag::ssShift});
  EXPECT_EQ(sdl::ShiftStateOf(KMOD_LALT | KMOD_RCTRL | KMOD_NUM), (TShiftState{TShiftFlag::ssAlt, TShiftFlag::ssCtrl}));
}

// Each expected size is 4k by 3k with k = min(usableW / 4, usableH / 3). For example, 1024x560
// gives k = min(256, 186) = 186, so 744x558, and 1280x1024 gives k = 320, so 1280x960. The 0x0
// case still yields 4x3, so k never drops below 1.
TEST(MainWindowSize, TheLargest4By3SizeThatFits) {
  struct Case {
    int usableW, usableH, w, h;
  };
  const Case cases[] = {{1920, 1080, 1440, 1080}, {1920, 1200, 1600, 1200}, {3840, 2160, 2880, 2160},
                        {1600, 1170, 1560, 1170}, {800, 600, 800, 600},     {1024, 560, 744, 558},
                        {640, 480, 640, 480},     {1920, 1050, 1400, 1050}, {1024, 768, 1024, 768},
                        {1280, 1024, 1280, 960},  {1366, 738, 984, 738},    {0, 0, 4, 3}};
  for (const Case& c : cases) {
    POINT size = sdl::MainWindowSize(c.usableW, c.usableH);
    EXPECT_EQ(size.x, c.w) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(size.y, c.h) << c.usableW << "x" << c.usableH;
  }
}
