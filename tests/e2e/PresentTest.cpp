// The real program's window is drawn a change at a time: what it shows after
// a seeded game has played under the shipped CONFIG.CFG's overlays must be
// what a repaint of the whole window shows, pixel for pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/vcl/NotifyLines.h"
#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kBin = VIPLA_BIN_DIR;
// Longer than a notify line stays on the screen.
constexpr std::chrono::milliseconds kSettled{TNotifyLines::ShowMs + 500};

class PresentE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(kBin) / "vipla")) FAIL() << "the program is not built";
    // The largest 4:3 window of a 1920 x 1080 screen: the picture filtered at 1.8 times its size.
    game = std::make_unique<e2e::TGameProcess>(
        kBin + "/vipla", std::vector<std::string>{"--seed", "7", "+SZMAZENAME", "Open.maz", "+LEVEL", "5", "+NEW_GAME"},
        kBin, std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game->WaitForLine("Starting New Game", 10s));
    window = game->WindowId();
    ASSERT_FALSE(window.empty());
  }

  // Once the screen has stayed the same for longer than a notify line lives,
  // it is read; the window is then hidden and shown again, which draws all of
  // it, and must come back the same.
  void ExpectAWholeRepaintShowsTheSame(const std::string& name) {
    std::optional<e2e::TShot> drawn = SettledShot();
    ASSERT_TRUE(drawn) << "the screen never stayed the same for " << kSettled.count() << " ms";
    EXPECT_EQ(drawn->Width, 1440);
    ASSERT_EQ(X("xdotool windowunmap --sync " + window), 0);
    ASSERT_EQ(X("xdotool windowmap --sync " + window), 0);
    std::optional<e2e::TShot> whole =
        game->ShotWhen([&](const e2e::TShot& shot) { return shot.Pixels == drawn->Pixels; }, 5s);
    if (whole) return;
    const fs::path folder = fs::current_path() / "present-shots";  // the test's own folder
    fs::create_directories(folder);
    drawn->SavePng((folder / (name + "-by-changes.png")).string());
    if (std::optional<e2e::TShot> last = game->Screenshot()) last->SavePng((folder / (name + "-whole.png")).string());
    ADD_FAILURE() << "after a whole repaint the window shows something else; see " << folder;
  }

  // A shot of the screen once it has not changed for kSettled, or empty.
  std::optional<e2e::TShot> SettledShot() {
    std::optional<e2e::TShot> settled;
    auto since = std::chrono::steady_clock::now();
    const bool done = testx::WaitUntil(
        [&] {
          std::optional<e2e::TShot> shot = game->Screenshot();
          if (!shot) return false;
          const auto now = std::chrono::steady_clock::now();
          if (!settled || shot->Pixels != settled->Pixels) {
            settled = std::move(shot);
            since = now;
            return false;
          }
          return now - since >= kSettled;
        },
        30s, 100ms);
    return done ? settled : std::nullopt;
  }

  // Waits until the picture has changed `moves` times.
  void WaitForMoves(int moves) {
    for (int move = 0; move < moves; ++move) {
      std::optional<e2e::TShot> before = game->Screenshot();
      ASSERT_TRUE(before);
      ASSERT_TRUE(game->ShotWhen([&](const e2e::TShot& shot) { return shot.Pixels != before->Pixels; }, 5s))
          << "the serpent stopped";
    }
  }

  int X(const std::string& command) { return e2e::Run("DISPLAY=" + game->Display() + " " + command); }

  std::unique_ptr<e2e::TGameProcess> game;
  std::string window;
};

TEST_F(PresentE2E, AWindowDrawnByChangesShowsWhatAWholeRepaintShows) {
  ExpectAWholeRepaintShowsTheSame("menu");
  // New Game by its letter: Ready; the first turn starts it under the notify lines.
  game->Key("n");
  game->Key("Left");
  WaitForMoves(6);
  game->Key("p");
  ExpectAWholeRepaintShowsTheSame("paused");
  game->Key("p");
  WaitForMoves(4);
  game->Key("Up");
  WaitForMoves(4);
  game->Key("Escape");
  ExpectAWholeRepaintShowsTheSame("menu-over-the-game");
  game->Key("Tab");
  game->Key("Tab");
  ExpectAWholeRepaintShowsTheSame("focus-moved");
}

}  // namespace
