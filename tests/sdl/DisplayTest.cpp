// The real SDL backend under an X server: controls drawn over a picture,
// input from SDL and from xdotool reaching the control models, message boxes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/sdl/SdlApp.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "tests/support/OnScreen.h"
#include "tests/support/XServer.h"

unsigned long X11WindowOf(SDL_Window* window);

namespace {

constexpr std::uint32_t kPicture = 0x203060;  // XRGB: a dark blue

class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* owner) : TForm(owner) {
    Menu = Own<TPanel>();
    Menu->SetParent(this);
    Menu->SetBounds(240, 88, 241, 265);
    Title = Own<TLabel>();
    Title->SetParent(Menu);
    Title->SetBounds(80, 16, 81, 33);
    Title->Caption = "Vipla";
    Title->Font.Name = "Arial";
    Title->Font.Height = -29;
    Title->Font.Color = clGreen;
    Title->Font.Underline = true;
    Button = Own<TButton>();
    Button->SetParent(Menu);
    Button->SetBounds(64, 72, 113, 25);
    Button->Caption = "&New Game";
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Console = Own<TPanel>();
    Console->SetParent(this);
    Console->SetBounds(0, 448, 799, 132);
    Edit = Own<TEdit>();
    Edit->SetParent(Console);
    Edit->SetBounds(4, 4, 790, 24);
    Memo = Own<TMemo>();
    Memo->SetParent(Console);
    Memo->SetBounds(4, 32, 790, 97);
    Memo->ReadOnly = true;
    Memo->ScrollBars = TScrollStyle::ssVertical;
    Memo->Color = clBtnFace;
    Memo->Ctl3D = false;
    for (int i = 0; i < 8; ++i) Memo->Lines.Insert(0, "reply " + std::to_string(i));
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) { Keys.push_back(key); };
  }
  TPanel* Menu;
  TLabel* Title;
  TButton* Button;
  TPanel* Console;
  TEdit* Edit;
  TMemo* Memo;
  int Clicks = 0;
  std::vector<WORD> Keys;
};

struct TOnScreen : ::testing::Test {
  TApplication app{nullptr};
  std::unique_ptr<sdl::TSdlPlatform> platform;
  TTestForm* form = nullptr;

  explicit TOnScreen(int left = 0, int top = 0) {
    platform = test::OpenTestPlatform(left, top);
    app.CreateForm(form);
    test::ShowPlainPicture(platform->Window(), kPicture);
    // Input reaches the window once the X server shows it.
    EXPECT_TRUE(Pump([this] { return Viewable(); }, 5000)) << "the window never showed";
    form->SetActiveControl(nullptr);  // the form showed with its button focused: keys go to the form here
  }

  // Runs the loop until `done` or the scaled `ms` have passed; true when `done` held.
  bool Pump(const std::function<bool()>& done, int ms) {
    return testx::WaitUntil(
        [&] {
          app.ProcessMessages();
          return done();
        },
        std::chrono::milliseconds(ms), std::chrono::milliseconds(5));
  }

  bool Viewable() {
    std::string command = "xwininfo -id " + std::to_string(XWindow()) + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    std::string text;
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    ::pclose(pipe);
    return text.find("IsViewable") != std::string::npos;
  }

  // Reads the window back; with VIPLA_SCREENSHOT_DIR set, also saves it as <name>.bmp there.
  std::vector<std::uint32_t> Screen(int& w, int& h, const char* name) {
    std::vector<std::uint32_t> pixels = platform->Window().ReadPixels(&w, &h);
    if (const char* dir = std::getenv("VIPLA_SCREENSHOT_DIR")) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
      SDL_SaveBMP(s, (std::string(dir) + "/" + name + ".bmp").c_str());
      SDL_FreeSurface(s);
    }
    return pixels;
  }

  std::uint32_t PixelAt(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
    return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
  }

  unsigned long XWindow() { return X11WindowOf(platform->Window().Window()); }

  void Push(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.repeat = repeat;
    e.key.windowID = SDL_GetWindowID(platform->Window().Window());
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
};

// Lower down the screen, where real pointer motion meets no other window.
struct TOnScreenApart : TOnScreen {
  TOnScreenApart() : TOnScreen(0, 480) {}
};

}  // namespace

TEST_F(TOnScreen, DrawsTheControlsWhereTheyStandOverThePicture) {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> pixels = Screen(w, h, "controls");
  ASSERT_EQ(w, kPictureWidth);
  ASSERT_EQ(h, kPictureHeight);
  EXPECT_EQ(PixelAt(pixels, w, 100, 100), kPicture);   // bare picture
  EXPECT_EQ(PixelAt(pixels, w, 250, 330), 0xF0F0F0u);  // the menu panel's face
  EXPECT_EQ(PixelAt(pixels, w, 400, 460), 0xFFFFFFu);  // inside the edit box
  EXPECT_EQ(PixelAt(pixels, w, 308, 163), 0xE1E1E1u);  // the button's face, left of its caption
  EXPECT_EQ(PixelAt(pixels, w, 400, 572), 0xF0F0F0u);  // the memo in button-face colour
  EXPECT_EQ(PixelAt(pixels, w, 799, 300), kPicture);   // right of the panels
  // The green title sits inside its label, underlined across its width.
  int green = 0;
  int outside = 0;
  for (int y = 88; y < 160; ++y) {
    for (int x = 240; x < 480; ++x) {
      std::uint32_t p = PixelAt(pixels, w, x, y);
      bool isGreen = ((p >> 8) & 0xFF) > 100 && (p & 0xFF) < 60 && ((p >> 16) & 0xFF) < 60;
      if (!isGreen) continue;
      bool inLabel = x >= 320 && x < 401 && y >= 104 && y < 137;
      (inLabel ? green : outside)++;
    }
  }
  EXPECT_GT(green, 150);
  EXPECT_EQ(outside, 0);
}

TEST_F(TOnScreen, PickersAndNotifyLinesScaleWithThePictureInABiggerWindow) {
  auto* group = form->Own<TGroupBox>();
  group->SetParent(form);
  group->SetBounds(504, 72, 201, 113);
  group->Caption = "Chose Level";
  auto* track = form->Own<TTrackBar>();
  track->SetParent(group);
  track->SetBounds(24, 24, 150, 45);
  track->SetRange(1, 10);
  track->SetPosition(7);
  auto* mazes = form->Own<TGroupBox>();
  mazes->SetParent(form);
  mazes->SetBounds(504, 192, 201, 169);
  mazes->Caption = "Choose Maze";
  auto* list = form->Own<TFileListBox>();
  list->SetParent(mazes);
  list->SetBounds(24, 24, 153, 89);
  form->Edit->Text = "LEVEL 7";
  form->Edit->SetFocus();
  form->ShowNotifyLines = true;
  form->NotifyLines.Add("Level 7");
  form->NotifyLines.Add("Maze1.maz loaded");
  SDL_SetWindowSize(platform->Window().Window(), 1600, 1200);
  ASSERT_TRUE(Pump([this] { return platform->Window().ClientSize().x == 1600; }, 3000)) << "the window kept its size";
  form->Invalidate();
  app.ProcessMessages();

  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> pixels = Screen(w, h, "scaled");
  ASSERT_EQ(w, 1600);
  RECT r = platform->Window().PictureRect();
  EXPECT_EQ(r.right - r.left, 1600);                           // a whole 2:1
  EXPECT_EQ(PixelAt(pixels, w, 2 * 250, 2 * 330), 0xF0F0F0u);  // the menu panel, twice as big
  EXPECT_EQ(PixelAt(pixels, w, 2 * 239, 2 * 330), kPicture);
  EXPECT_EQ(PixelAt(pixels, w, 2 * 530, 2 * 300), 0xFFFFFFu);  // inside the file list, below its names
  // The thumb at 7 of 1..10 is the blue of focus-less thumbs.
  int thumbX = 2 * (504 + 24 + 12 + (150 - 24) * 6 / 9);
  EXPECT_EQ(PixelAt(pixels, w, thumbX, 2 * (72 + 24 + 16)), 0x007AD9u);
}

TEST_F(TOnScreen, HidingAPanelTakesItOffTheScreen) {
  form->Menu->SetVisible(false);
  EXPECT_TRUE(Pump(
      [this] {
        int w = 0;
        std::vector<std::uint32_t> pixels = platform->Window().ReadPixels(&w, nullptr);
        return PixelAt(pixels, w, 250, 330) == kPicture;
      },
      2000))
      << "the menu panel is still drawn";
}

TEST_F(TOnScreen, SdlKeysArriveAsVirtualKeyCodes) {
  Push(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE);
  Push(SDL_SCANCODE_LEFT, SDLK_LEFT);
  Push(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
  Push(SDL_SCANCODE_F5, SDLK_F5);
  Pump([this] { return form->Keys.size() >= 4; }, 1000);
  EXPECT_EQ(form->Keys, (std::vector<WORD>{223, VK_LEFT, VK_RETURN, 0x74}));
}

TEST_F(TOnScreen, TypedTextGoesIntoTheFocusedEditBoxAsEightBitCharacters) {
  form->Edit->SetFocus();
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(platform->Window().Window());
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "L\xC3\xA9vel \xE2\x82\xAC!");  // "Lével €!": no euro in 8 bits
  SDL_PushEvent(&e);
  Pump([this] { return form->Edit->Text.size() >= 7; }, 1000);
  EXPECT_EQ(form->Edit->Text, "L\xE9vel !");
  EXPECT_TRUE(form->Keys.empty());
}

// Text typed just before Alt+Enter is still text: SDL's own modifier state is
// that of the newest event pumped (Alt held), not that of the typed letters.
TEST_F(TOnScreen, TextTypedBeforeAnAltKeyIsKeptWhenTheyArePumpedTogether) {
  form->Edit->SetFocus();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = SDL_GetWindowID(platform->Window().Window());
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "once");
  SDL_PushEvent(&text);
  Push(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
  SDL_SetModState(KMOD_LALT);  // as the pump leaves it with Alt down
  Pump([this] { return form->Edit->Text.size() >= 4; }, 1000);
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(form->Edit->Text, "once");
}

TEST_F(TOnScreenApart, XdotoolKeysAndClicksReachTheModels) {
  unsigned long window = XWindow();
  ASSERT_NE(window, 0u);
  std::string id = std::to_string(window);
  // Keys sent to this window, wherever the X focus is.
  ASSERT_EQ(std::system(("xdotool key --window " + id + " grave Left").c_str()), 0);
  Pump([this] { return form->Keys.size() >= 2; }, 2000);
  EXPECT_EQ(form->Keys, (std::vector<WORD>{223, VK_LEFT}));

  // The middle of the button, in the window's coordinates (the picture fills it at 1:1).
  ASSERT_EQ(std::system(("xdotool mousemove --sync --window " + id + " 360 172 click --window " + id + " 1").c_str()),
            0);
  Pump([this] { return form->Clicks > 0; }, 2000);
  EXPECT_EQ(form->Clicks, 1);
  EXPECT_EQ(form->ActiveControl(), form->Button);
  // Now the button holds the focus: keys are its own, the form sees none.
  ASSERT_EQ(std::system(("xdotool key --window " + id + " space").c_str()), 0);
  Pump([this] { return form->Clicks > 1; }, 2000);
  EXPECT_EQ(form->Clicks, 2);
  EXPECT_EQ(form->Keys.size(), 2u);
}

TEST_F(TOnScreen, AltEnterTogglesFullScreenWithoutAKeyForTheForm) {
  Push(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  Pump([this] { return platform->Window().FullScreen(); }, 1000);
  EXPECT_TRUE(platform->Window().FullScreen());
  Push(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  Pump([this] { return !platform->Window().FullScreen(); }, 1000);
  EXPECT_FALSE(platform->Window().FullScreen());
  EXPECT_TRUE(form->Keys.empty());
}

TEST_F(TOnScreen, AnEscapedExceptionShowsABoxInTheWindowThatKeysPressedMeanwhileDoNotReach) {
  app.Title = "Vipla box test";
  // Once the box is drawn: the picture is read back, then keys come as a person would press them.
  std::vector<std::uint32_t> shown;
  TMessageBoxLayout layout;
  int w = 0;
  int h = 0;
  auto draw = platform->Window().OnDrawOverlay;
  platform->Window().OnDrawOverlay = [&](SDL_Renderer* renderer) {
    const bool drew = draw(renderer);
    if (ShownMessageBox() == nullptr || !shown.empty()) return drew;
    shown = platform->Window().ReadPixels(&w, &h);
    layout = ShownMessageBox()->Layout;  // as the font laid it out
    Push(SDL_SCANCODE_A, SDLK_a);
    Push(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Push(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 1);  // Escape held: its repeats go with the box
    return drew;
  };
  testing::internal::CaptureStderr();
  app.Guard([] { throw Exception("Invalid file name - nowhere\\x.maz"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Vipla box test] Invalid file name - nowhere\\x.maz\n");
  platform->Window().OnDrawOverlay = draw;
  EXPECT_EQ(platform->Boxes().Shown, 1);
  EXPECT_EQ(ShownMessageBox(), nullptr);
  ASSERT_EQ(w, kPictureWidth);
  // The box in the middle of the picture, its title bar blue, the picture around it shaded.
  const int middleY = (layout.Box.top + layout.Box.bottom) / 2;
  EXPECT_EQ(PixelAt(shown, w, 400, middleY), 0xF0F0F0u);
  EXPECT_EQ(PixelAt(shown, w, layout.Box.left + 4, layout.Box.top + 3), 0x0078D7u);
  EXPECT_GT(layout.Box.right - layout.Box.left, 240);
  const std::uint32_t shaded = PixelAt(shown, w, 100, 100);
  EXPECT_LT(shaded & 0xFF, kPicture & 0xFF);
  EXPECT_GT(shaded & 0xFF, 0u);
  EXPECT_TRUE(form->Keys.empty()) << "the A pressed while the box was up reached the form";
  Push(SDL_SCANCODE_A, SDLK_a);  // the loop goes on
  Pump([this] { return !form->Keys.empty(); }, 1000);
  EXPECT_EQ(form->Keys, (std::vector<WORD>{'A'})) << "the held Escape's repeat came through";
}

TEST_F(TOnScreen, TheFocusedControlCarriesADottedRing) {
  // The ring is dotted black inside the button's blue frame, three pixels in.
  form->Button->SetFocus();
  app.ProcessMessages();  // draws the changed form at once
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> focused = Screen(w, h, "focus-button");
  form->SetActiveControl(nullptr);
  app.ProcessMessages();
  std::vector<std::uint32_t> plain = Screen(w, h, "no-focus");
  int dots = 0;
  for (int x = 240 + 64 + 3; x < 240 + 64 + 113 - 3; ++x) dots += PixelAt(focused, w, x, 88 + 72 + 3) == 0;
  EXPECT_GT(dots, 40);
  EXPECT_EQ(PixelAt(plain, w, 240 + 64 + 3, 88 + 72 + 3), 0xE1E1E1u);
  EXPECT_EQ(PixelAt(focused, w, 240 + 64, 88 + 72 + 10), 0x0078D7u);
}

TEST(OpenMainWindow, OpensTitledAtTheLargest4By3SizeOfTheScreen) {
  testx::TestServer();
  auto window = sdl::OpenMainWindow("");
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "Vipla");
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  POINT expected = sdl::MainWindowSize(usable.w, usable.h);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window->Window(), &w, &h);
  EXPECT_EQ(w, expected.x);
  EXPECT_EQ(h, expected.y);
  EXPECT_NE(SDL_GetWindowFlags(window->Window()) & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_FALSE(window->SetIcon("no such icon.bmp"));
}
