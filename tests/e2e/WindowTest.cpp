// The real program's window on X servers of the test's own, with a screen of
// 1920 x 1080: the size it opens at, the picture and its controls filling it,
// clicks mapped through the same scale, and Alt+Enter to full screen and
// back, with no window manager and under two small ones (openbox and jwm).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kButtonFace = 0xF0F0F0;

// The window on a 1920 x 1080 screen with the window manager named (none when empty).
class WindowE2E : public ::testing::Test {
 protected:
  void Start(const std::string& manager = {}) {
    testx::TXServerOptions screen;
    screen.WindowManager = manager;
    testx::TXServer& server = testx::TestServer(screen);
    ASSERT_FALSE(server.Display().empty());
    e2e::TGameOptions options;
    options.Program = std::string(VIPLA_BIN_DIR) + "/vipla";
    options.Args = {"+SVSHOWMOVES", "1"};
    options.Cwd = VIPLA_BIN_DIR;
    options.Env = {{"SDL_AUDIODRIVER", "dummy"}};
    options.Server = &server;
    game = std::make_unique<e2e::TGameProcess>(options);
    ASSERT_TRUE(game->WaitForLine("svShowMoves: 1", 10s)) << game->ErrorText() << game->Stacks();
    ASSERT_FALSE(game->WindowId().empty());
  }

  // Takes screenshots until `ready` holds for one, or the time is up.
  std::optional<e2e::TShot> ShotWhen(const std::function<bool(const e2e::TShot&)>& ready,
                                     std::chrono::milliseconds timeout = 5s) {
    return game->ShotWhen(ready, timeout);
  }

  void Save(const e2e::TShot& shot, const std::string& name) {
    fs::path folder = fs::current_path() / "window-shots";
    fs::create_directories(folder);
    shot.SavePng((folder / (name + ".png")).string());
  }

  // The menu panel (240, 88, 241 x 265) drawn where the fitted picture puts it:
  // its face just inside each edge, and the picture just outside.
  static bool MenuFits(const e2e::TShot& s) {
    const e2e::TPicturePlace fit(s.Width, s.Height);
    auto at = [&](double x, double y) { return s.At(fit.X(x), fit.Y(y)) & 0xFFFFFF; };
    return at(243, 330) == kButtonFace && at(478, 330) == kButtonFace && at(300, 91) == kButtonFace &&
           at(300, 350) == kButtonFace && at(236, 330) != kButtonFace && at(485, 330) != kButtonFace;
  }
  // No black bar along any edge: the picture reaches every side of the shot.
  static bool Filled(const e2e::TShot& s) {
    auto lit = [&](int x0, int y0, int dx, int dy, int n) {
      for (int i = 0; i < n; ++i)
        if ((s.At(x0 + i * dx, y0 + i * dy) & 0xFFFFFF) != 0) return true;
      return false;
    };
    return lit(0, 0, 0, 1, s.Height) && lit(s.Width - 1, 0, 0, 1, s.Height) && lit(0, 0, 1, 0, s.Width) &&
           lit(0, s.Height - 1, 1, 0, s.Width);
  }
  static bool BlackColumn(const e2e::TShot& s, int x) {
    for (int y = 0; y < s.Height; y += 7)
      if ((s.At(x, y) & 0xFFFFFF) != 0) return false;
    return true;
  }

  // Alt+Enter: full screen with bars beside the picture, and back to `windowed`.
  void FullScreenAndBack(const e2e::TShot& windowed, const std::string& name) {
    game->Key("alt+Return");
    auto full = ShotWhen([](const e2e::TShot& s) { return s.Width == 1920 && s.Height == 1080 && MenuFits(s); });
    ASSERT_TRUE(full) << "no full screen";
    Save(*full, name + "-full-screen");
    EXPECT_TRUE(BlackColumn(*full, 100));  // 240 pixels of bar on each side of 1440
    EXPECT_TRUE(BlackColumn(*full, 1819));
    EXPECT_FALSE(BlackColumn(*full, 960));

    game->Key("alt+Return");
    auto back = ShotWhen(
        [&](const e2e::TShot& s) { return s.Width == windowed.Width && s.Height == windowed.Height && MenuFits(s); });
    ASSERT_TRUE(back) << "not back to " << windowed.Width << " x " << windowed.Height;
    Save(*back, name + "-back");
  }

  std::unique_ptr<e2e::TGameProcess> game;
};

TEST_F(WindowE2E, WithoutAWindowManagerOpensAt1440x1080FilledAndTogglesFullScreen) {
  ASSERT_NO_FATAL_FAILURE(Start());
  auto shot = ShotWhen([](const e2e::TShot& s) { return MenuFits(s); });
  ASSERT_TRUE(shot) << "the menu never showed where the picture puts it";
  Save(*shot, "no-manager");
  EXPECT_EQ(shot->Width, 1440);
  EXPECT_EQ(shot->Height, 1080);
  EXPECT_TRUE(Filled(*shot));

  // A click lands through the same 1.8 scale: the Level button opens its picker.
  const e2e::TPicturePlace fit(shot->Width, shot->Height);
  game->Click(fit.X(360), fit.Y(220));
  auto picker = ShotWhen([&](const e2e::TShot& s) { return (s.At(fit.X(520), fit.Y(170)) & 0xFFFFFF) == kButtonFace; });
  ASSERT_TRUE(picker) << "the level picker did not open";
  Save(*picker, "no-manager-level-picker");
  game->Click(fit.X(360), fit.Y(220));
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return (s.At(fit.X(520), fit.Y(170)) & 0xFFFFFF) != kButtonFace; }));

  FullScreenAndBack(*shot, "no-manager");
}

class WindowUnderAManager : public WindowE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowUnderAManager, FillsWhatItGivesAndTogglesFullScreen) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  // The manager maximizes the window; the picture fills whatever it was given.
  std::optional<e2e::TShot> shot;
  for (auto end = std::chrono::steady_clock::now() + testx::Scaled(10s); std::chrono::steady_clock::now() < end;) {
    shot = ShotWhen([](const e2e::TShot& s) { return MenuFits(s); });
    ASSERT_TRUE(shot) << "the menu never showed where the picture puts it";
    auto again = game->Screenshot();  // settled: the same size twice
    if (again && again->Width == shot->Width && again->Height == shot->Height && MenuFits(*again)) break;
  }
  Save(*shot, GetParam());
  EXPECT_GE(shot->Width, 1000);
  EXPECT_LE(shot->Height, 1080);
  FullScreenAndBack(*shot, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowUnderAManager, ::testing::Values("openbox", "jwm"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
