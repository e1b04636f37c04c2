// The real program's window is drawn a change at a time: what it shows after
// a seeded game has played under the shipped CONFIG.CFG's overlays must be
// what a repaint of the whole window shows, pixel for pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kBin = VIPLA_BIN_DIR;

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

  // Once the loop has nothing left to draw, the screen is read; the window is
  // then hidden and shown again, which draws all of it, and must come back
  // the same.
  void ExpectAWholeRepaintShowsTheSame(const std::string& name) {
    ASSERT_TRUE(game->WaitUntilIdle(10s)) << "the loop never came to rest\n" << game->Stacks();
    std::optional<e2e::TShot> drawn = game->Screenshot();
    ASSERT_TRUE(drawn);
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
