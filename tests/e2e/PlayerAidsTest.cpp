// The real program with the shipped CONFIG.CFG, as a player meets it: the
// ready start, quick double turns, and the overlays over the picture (key
// hints, Ready, Paused, Game Over with the crash cell) at several window sizes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The picture in a shot, where the window places it.
struct TPictureIn : e2e::TPictureView {
  using TPictureView::TPictureView;

  // The window draws the picture at the shot's size already: the gold frame
  // of the board stands at picture x 42 to 46.
  bool Fits() const {
    const int area = static_cast<int>(4 * Scale) * static_cast<int>(100 * Scale);
    return Scale > 0 && CountNear(42, 250, 46, 350, 0xC89B55, 90) * 2 > area;
  }

  // Pixels of the shot inside a rectangle of the picture whose colour is within `tolerance` of `rgb`.
  int CountNear(int x0, int y0, int x1, int y1, std::uint32_t rgb, int tolerance = 40) const {
    int n = 0;
    for (int y = Y(y0); y < Y(y1) && y < Shot.Height; ++y) {
      for (int x = X(x0); x < X(x1) && x < Shot.Width; ++x) {
        const std::uint32_t p = Shot.At(x, y);
        int distance = 0;
        for (int shift : {16, 8, 0}) {
          distance += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF));
        }
        n += distance <= tolerance;
      }
    }
    return n;
  }
};

constexpr std::uint32_t kLightText = 0xF5F5F0;
constexpr std::uint32_t kTitle = 0xFFD66E;
constexpr std::uint32_t kOverTitle = 0xFF7860;
constexpr std::uint32_t kMark = 0xFF3020;

// Ready or Paused: the title over the top rows of the board, or over the bottom ones when food lies up there.
bool PanelUp(const e2e::TShot& s) {
  const TPictureIn p(s);
  return p.Fits() && (p.CountNear(250, 60, 550, 200, kTitle) > 40 || p.CountNear(250, 340, 550, 480, kTitle) > 40);
}

class PlayerAidsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(VIPLA_BIN_DIR) / "vipla")) FAIL() << "the program is not built";
  }

  // The program from its folder, so with the shipped CONFIG.CFG; waits for the last argument's reply.
  void Start(const std::vector<std::string>& args, const std::string& lastReply) {
    std::vector<std::string> all{"--seed", "5"};
    all.insert(all.end(), args.begin(), args.end());
    game = std::make_unique<e2e::TGameProcess>(std::string(VIPLA_BIN_DIR) + "/vipla", all, VIPLA_BIN_DIR,
                                               std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game->WaitForLine(lastReply, 10s)) << Printed();
    ASSERT_FALSE(game->WindowId().empty());
  }

  std::string Printed() {
    std::string text;
    if (game) {
      for (const std::string& line : game->Lines()) text += line + "\n";
    }
    return text;
  }

  // Takes shots until `ready` holds for one, or the time is up.
  template <class F>
  std::optional<e2e::TShot> ShotWhen(F ready, std::chrono::milliseconds timeout = 5s) {
    return game->ShotWhen(ready, timeout);
  }

  // The board alone: the start-up lines beside it go after a while.
  static std::vector<std::uint32_t> Board(const e2e::TShot& shot) {
    const TPictureIn p(shot);
    std::vector<std::uint32_t> pixels;
    for (int y = p.Y(60); y < p.Y(480); ++y) {
      for (int x = p.X(50); x < p.X(750); ++x) {
        pixels.push_back(shot.At(x, y));
      }
    }
    return pixels;
  }

  // Waits until the board has changed `moves` times.
  void WaitForMoves(int moves) {
    for (int move = 0; move < moves; ++move) {
      auto before = game->Screenshot();
      ASSERT_TRUE(before);
      const std::vector<std::uint32_t> board = Board(*before);
      ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return Board(s) != board; })) << "the serpent stopped\n"
                                                                                    << Printed();
    }
  }

  void Save(const e2e::TShot& shot, const std::string& name) {
    const fs::path folder = fs::current_path() / "player-shots";  // the test's own folder
    fs::create_directories(folder);
    shot.SavePng((folder / (name + ".png")).string());
  }

  std::unique_ptr<e2e::TGameProcess> game;
};

TEST_F(PlayerAidsE2E, OverlaysShowOverThePictureAtEveryWindowSize) {
  struct TSize {
    int Width;
    int Height;
  };
  // 1:1, a fractional scale below it, and a window larger than the picture.
  for (const TSize size : {TSize{800, 600}, TSize{700, 525}, TSize{1100, 825}}) {
    const std::string tag = std::to_string(size.Width) + "x" + std::to_string(size.Height);
    SCOPED_TRACE(tag);
    Start({"+SZMAZENAME", "Frame.maz", "+LEVEL", "1", "+NEW_GAME"}, "Starting New Game...");
    e2e::Run("xdotool windowsize " + game->WindowId() + " " + std::to_string(size.Width) + " " +
             std::to_string(size.Height));

    // The menu with its line of key hints under it.
    auto menu = ShotWhen([&](const e2e::TShot& s) {
      const TPictureIn p(s);
      return s.Width == size.Width && p.Fits() && p.CountNear(250, 360, 470, 384, kLightText, 20) > 100;
    });
    ASSERT_TRUE(menu) << "no key hints under the menu";
    Save(*menu, "hints-" + tag);

    // New Game by its letter (the button holds the keys): the game waits under "Ready".
    game->Key("n");
    auto ready = ShotWhen(PanelUp);
    ASSERT_TRUE(ready) << "no Ready panel";
    Save(*ready, "ready-" + tag);

    // The first turn starts it, PAUSE stops it.
    game->Key("Left");
    auto running = ShotWhen([&](const e2e::TShot& s) { return !PanelUp(s); });
    ASSERT_TRUE(running) << "the Ready panel stayed";
    game->Key("p");
    auto paused = ShotWhen(PanelUp);
    ASSERT_TRUE(paused) << "no Paused panel";
    Save(*paused, "paused-" + tag);

    // On again into the frame's left wall: the Game Over panel and the crash cell, column 0 of row 6.
    game->Key("p");
    ASSERT_TRUE(game->WaitForLine("Game Over", 5s)) << Printed();
    auto over = ShotWhen([&](const e2e::TShot& s) {
      const TPictureIn p(s);
      return p.Fits() && p.CountNear(200, 60, 600, 270, kOverTitle) > 40 &&
             p.CountNear(44, 266, 90, 302, kMark, 60) > 40;
    });
    ASSERT_TRUE(over) << "no Game Over panel with the crash cell marked";
    Save(*over, "game-over-" + tag);
    EXPECT_EQ(game->CountLines("Game Over"), 1);
    game.reset();
  }
}

TEST_F(PlayerAidsE2E, ANewGameOnRoomsWaitsForTheFirstKey) {
  // Level 10: without the wait the wall four cells to the left is 0.16 s away.
  Start({"+SZMAZENAME", "Rooms.maz", "+LEVEL", "10", "+NEW_GAME", "+SHOW_MENU", "+SVSHOWMOVES", "1"}, "svShowMoves: 1");
  auto first = ShotWhen(PanelUp);
  ASSERT_TRUE(first) << "no Ready panel";
  const std::vector<std::uint32_t> start = Board(*first);
  // Well beyond the time the serpent would need to reach the wall: still where it began.
  for (const auto until = std::chrono::steady_clock::now() + 1500ms; std::chrono::steady_clock::now() < until;) {
    auto shot = game->Screenshot();
    ASSERT_TRUE(shot);
    if (Board(*shot) != start) {
      Save(*shot, "rooms-moved");
      FAIL() << "the board changed before any key";
    }
  }
  EXPECT_EQ(game->CountLines("Game Over"), 0) << Printed();

  game->Key("Up");
  ASSERT_TRUE(game->WaitForLine("Up", 5s)) << Printed();
  auto moved = ShotWhen([&](const e2e::TShot& s) { return Board(s) != start; });
  ASSERT_TRUE(moved) << "the first key did not start the game";
  Save(*moved, "rooms-started");
}

TEST_F(PlayerAidsE2E, DoubleTapsAtRandomMomentsNeverEndTheGame) {
  Start({"+SZMAZENAME", "Open.maz", "+LEVEL", "5", "+NEW_GAME", "+SHOW_MENU", "+SVSHOWMOVES", "1"}, "svShowMoves: 1");
  game->Key("Left");  // starts the game, going left as it faces
  ASSERT_TRUE(game->WaitForLine("Left", 5s)) << Printed();

  // Each double tap turns up and then back the other way: the serpent zigzags up
  // the open board, wrapping at its edges, and never meets its own body. A tap
  // comes once the one before has been taken (two moves seen), at a random
  // moment of the 290 ms tick of level 5.
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> moment(0, 290);
  bool left = true;
  for (int tap = 0; tap < 20; ++tap) {
    // The taps so far have reached the queue; two moves after that, both turns are taken.
    ASSERT_TRUE(testx::WaitUntil(
        [&] {
          return game->CountLines("Invalid") > 0 ||
                 (game->CountLines("Up") == tap && game->CountLines("Left") + game->CountLines("Right") == tap + 1);
        },
        5s))
        << Printed();
    ASSERT_EQ(game->CountLines("Invalid"), 0) << Printed();
    ASSERT_NO_FATAL_FAILURE(WaitForMoves(2));
    // The tap lands at a chosen moment of the tick, counted from the move just seen.
    const auto tapAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(moment(random));
    ASSERT_TRUE(testx::WaitUntil([&] { return std::chrono::steady_clock::now() >= tapAt; }, 1s, 1ms));
    game->Key(left ? "Up Right" : "Up Left");
    left = !left;
  }
  ASSERT_TRUE(testx::WaitUntil([&] { return game->CountLines("Up") == 20; }, 5s)) << Printed();
  ASSERT_NO_FATAL_FAILURE(WaitForMoves(2));
  EXPECT_EQ(game->CountLines("Game Over"), 0) << Printed();
  EXPECT_EQ(game->CountLines("Invalid"), 0) << Printed();
  EXPECT_EQ(game->CountLines("Up"), 20) << Printed();
  if (auto shot = game->Screenshot()) Save(*shot, "double-taps");
}

}  // namespace
