// The console, the keyboard and the menus of the real program, driven with
// xdotool under the test's X server and read back from its standard output
// (every memo line) and from screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kButtonFace = 0xF0F0F0;

// Centres of the controls in picture coordinates.
struct TSpot {
  int X;
  int Y;
};
constexpr TSpot kNewGameB{360, 172};
constexpr TSpot kLevelB{360, 220};
constexpr TSpot kMazeB{360, 268};
constexpr TSpot kExitB{360, 316};
constexpr TSpot kLOkB{604, 156};
constexpr TSpot kCEdit{399, 464};
constexpr TSpot kMemo{400, 520};
constexpr TSpot kLevelGB{520, 170};  // inside the group box, clear of its controls
constexpr TSpot kMazeGB{520, 330};   // inside the maze picker, clear of its controls
// The track bar's channel runs from 540 (level 1) to 666 (level 10) at y 112.
constexpr TSpot LevelSpot(int level) { return {540 + 14 * (level - 1), 112}; }
// Rows of the maze list, 16 pixels each from y 218.
constexpr TSpot MazeRow(int row) { return {560, 218 + 16 * row + 8}; }
// The middle of a board cell.
constexpr TSpot Cell(int col, int row) { return {50 + 35 * col + 17, 60 + 35 * row + 17}; }

class MenusE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(VIPLA_BIN_DIR) / "vipla")) << "build the vipla target first";
  }

  // Starts the program with these console lines and waits until it has run them all.
  void Start(std::vector<std::string> args) {
    args.insert(args.begin(), {"--seed", "7"});
    for (const char* a : {"+SVSHOWMOVES", "1"}) args.emplace_back(a);
    // Its standard error, where its boxes' texts go, is read from the process itself.
    game = std::make_unique<e2e::TGameProcess>(std::string(VIPLA_BIN_DIR) + "/vipla", args, VIPLA_BIN_DIR,
                                               std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game->WaitForLine("svShowMoves: 1", 10s)) << Printed();
    ASSERT_FALSE(game->WindowId().empty());
    auto shot = game->Screenshot();
    ASSERT_TRUE(shot);
    picture.emplace(shot->Width, shot->Height);
  }

  std::string Printed() {
    std::string text;
    if (game)
      for (const std::string& line : game->Lines()) text += line + "\n";
    return text;
  }
  // Printed lines equal to `text`, trailing spaces aside.
  int Count(const std::string& text) {
    int n = 0;
    for (std::string line : game->Lines()) {
      line.erase(line.find_last_not_of(' ') + 1);
      n += line == text;
    }
    return n;
  }
  // Waits until `text` has been printed `times` times.
  bool WaitCount(const std::string& text, int times, std::chrono::milliseconds timeout = 5s) {
    return testx::WaitUntil([&] { return Count(text) >= times; }, timeout);
  }

  void Click(TSpot at) { game->Click(picture->X(at.X), picture->Y(at.Y)); }
  void DoubleClick(TSpot at) { game->DoubleClick(picture->X(at.X), picture->Y(at.Y)); }
  std::uint32_t Pixel(const e2e::TShot& shot, TSpot at) const { return shot.At(picture->X(at.X), picture->Y(at.Y)); }

  // Takes screenshots until `ready` holds for one, or the time is up.
  template <class F>
  std::optional<e2e::TShot> ShotWhen(F ready, std::chrono::milliseconds timeout = 3s) {
    return game->ShotWhen(ready, timeout);
  }

  void Save(const e2e::TShot& shot, const std::string& name) {
    fs::path folder = fs::current_path() / "menus-shots";  // the test's own folder, not the program's
    fs::create_directories(folder);
    shot.SavePng((folder / (name + ".png")).string());
  }

  std::unique_ptr<e2e::TGameProcess> game;
  std::optional<e2e::TPicturePlace> picture;  // in the window as it opened
};

// Start-up lines that leave the keyboard with the window itself: the menu is
// hidden before the form shows (so no button takes the focus) and the first
// game is paused, by the rules as they are with no turn queue and no ready start.
const std::vector<std::string> kFocusOnTheWindow{"+SVTURNQUEUE", "0", "+SVREADYSTART", "0", "+SHOW_MENU", "+PAUSE"};

TEST_F(MenusE2E, ArrowKeysSteerTheSerpent) {
  // The menu goes before the window shows: the keys are the window's, not a button's.
  // Without a ready start the game runs at once: the serpent goes left, and Right is its reverse.
  Start({"+SVREADYSTART", "0", "+SZMAZENAME", "Open.maz", "+LEVEL", "3", "+NEW_GAME", "+SHOW_MENU"});
  game->Key("Right");
  ASSERT_TRUE(WaitCount("Invalid", 1)) << Printed();
  auto before = game->Screenshot();
  ASSERT_TRUE(before);
  game->Key("Up");
  ASSERT_TRUE(WaitCount("Up", 1)) << Printed();
  game->Key("Left");
  ASSERT_TRUE(WaitCount("Left", 1)) << Printed();
  game->Key("Right");  // straight back is refused
  ASSERT_TRUE(WaitCount("Invalid", 2)) << Printed();
  EXPECT_EQ(Count("Right"), 0);
  Save(*before, "steer-before");
  // The board changes as the serpent moves on.
  auto after = ShotWhen([&](const e2e::TShot& s) { return s.Pixels != before->Pixels; });
  ASSERT_TRUE(after) << "the picture never changed";
  Save(*after, "steer-after");
}

TEST_F(MenusE2E, TheConsoleTakesTheTypingAtOnceAndEscapeGivesTheKeysBack) {
  Start(kFocusOnTheWindow);
  auto closed = game->Screenshot();
  ASSERT_TRUE(closed);
  EXPECT_NE(Pixel(*closed, kMemo), kButtonFace);

  // Typed right after the console key, the letters go into the line (P, N, A... run nothing).
  game->Key("grave");
  game->Type("HELP");
  game->Key("Return");
  ASSERT_TRUE(WaitCount("+LEFT  turn the serpent left", 1)) << Printed();
  auto open = ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kMemo) == kButtonFace; });
  ASSERT_TRUE(open) << "the console did not open";
  Save(*open, "console-open");

  game->Type("ECHO wasd np");
  game->Key("Return");
  ASSERT_TRUE(WaitCount("wasd np", 1)) << Printed();
  game->Key("Up Return");  // the line went with Enter; Up brings it back
  ASSERT_TRUE(WaitCount("wasd np", 2)) << Printed();
  EXPECT_EQ(Count("Left") + Count("Invalid") + Count("Up") + Count("Right") + Count("Down"), 0);
  EXPECT_EQ(Count("Starting New Game..."), 0) << "the letter n ran its binding";

  // Escape closes the console and the keys steer again.
  game->Key("Escape");
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kMemo) != kButtonFace; })) << "still open";
  game->Key("Up");
  EXPECT_TRUE(WaitCount("Up", 1)) << "keys go to the window again";
}

TEST_F(MenusE2E, MenuButtonsWorkByMouseAndByAccelerator) {
  Start({"+LEVEL", "2"});
  auto menu = game->Screenshot();
  ASSERT_TRUE(menu);
  Save(*menu, "menu");

  // The level picker: open with the mouse, move to 7, close with OK.
  Click(kLevelB);
  auto picker = ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kLevelGB) == kButtonFace; });
  ASSERT_TRUE(picker) << "the level picker did not open";
  Save(*picker, "level-picker");
  Click(LevelSpot(7));
  Click(kLOkB);
  ASSERT_TRUE(WaitCount("Level: 7", 1)) << Printed();

  // By accelerator: open and close unchanged sends nothing.
  game->Key("alt+l");
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kLevelGB) == kButtonFace; }));
  game->Key("alt+l");
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kLevelGB) != kButtonFace; }));
  EXPECT_EQ(Count("Level: 7"), 1);

  game->Key("alt+n");
  ASSERT_TRUE(WaitCount("Starting New Game...", 1)) << Printed();
  auto playing = ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kNewGameB) != Pixel(*menu, kNewGameB); });
  ASSERT_TRUE(playing) << "the menu did not go";
  Save(*playing, "playing");
}

TEST_F(MenusE2E, MazePickerChangesTheMazeOfTheNextGame) {
  Start({"+SZMAZENAME", "Open.maz", "+LEVEL", "10", "+NEW_GAME"});
  // The board is drawn once the serpent is seen to move.
  auto first = game->Screenshot();
  ASSERT_TRUE(first);
  auto open = ShotWhen([&](const e2e::TShot& s) { return s.Pixels != first->Pixels; });
  ASSERT_TRUE(open) << "the game never drew a move";

  Click(kMazeB);
  auto picker = ShotWhen([&](const e2e::TShot& s) {
    return Pixel(s, kMazeGB) == kButtonFace && Pixel(s, MazeRow(0)) != Pixel(*open, MazeRow(0));
  });
  ASSERT_TRUE(picker) << "the maze picker did not open";
  Save(*picker, "maze-picker");
  // Corridors, Frame, Gates, Open...: a double click on Frame closes and applies.
  DoubleClick(MazeRow(1));
  ASSERT_TRUE(WaitCount("szMazeName: Frame.maz", 1)) << Printed();

  game->Key("alt+n");
  ASSERT_TRUE(WaitCount("Starting New Game...", 2)) << Printed();
  auto frame = ShotWhen([&](const e2e::TShot& s) {
    return Pixel(s, Cell(0, 0)) != Pixel(*open, Cell(0, 0)) && Pixel(s, Cell(19, 11)) != Pixel(*open, Cell(19, 11));
  });
  ASSERT_TRUE(frame) << "the walls of the new maze did not show";
  Save(*frame, "frame-maze");
}

TEST_F(MenusE2E, GameOverShowsOverThePictureWhileTheConsoleIsClosed) {
  Start({"+SZMAZENAME", "Frame.maz", "+LEVEL", "10", "+SVREADYSTART", "0", "+SHOW_MENU", "+PAUSE"});
  // Opening the console clears the start-up lines: seen open, then closed again.
  game->Key("grave");
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kMemo) == kButtonFace; }));
  game->Key("grave");
  auto quiet = ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kMemo) != kButtonFace; });
  ASSERT_TRUE(quiet);
  // Light text in the band right of the status box, clear of the title art.
  auto whites = [&](const e2e::TShot& s) {
    int n = 0;
    for (int y = 494; y < 514; ++y)
      for (int x = 345; x < 460; ++x) {
        const std::uint32_t p = s.At(picture->X(x), picture->Y(y));
        n += ((p >> 16) & 0xFF) >= 224 && ((p >> 8) & 0xFF) >= 224 && (p & 0xFF) >= 224;
      }
    return n;
  };
  const int base = whites(*quiet);

  game->Key("n");  // NEW_GAME by its binding: straight into the left wall
  ASSERT_TRUE(WaitCount("Game Over", 1)) << Printed();
  auto shown = ShotWhen([&](const e2e::TShot& s) { return whites(s) > base + 20; });
  ASSERT_TRUE(shown) << "no notify line";
  Save(*shown, "game-over");
  EXPECT_TRUE(ShotWhen([&](const e2e::TShot& s) { return whites(s) <= base; }, 6s)) << "the line never went";
}

// Full screen and back have tests of their own (WindowTest.cpp): here Alt+Enter
// must only stay out of the console's way.
TEST_F(MenusE2E, AltEnterIsNoEnterForTheConsole) {
  Start(kFocusOnTheWindow);
  game->Key("grave");
  Click(kCEdit);
  game->Type("ECHO once");
  game->Key("alt+Return alt+Return");
  game->Key("Return");
  ASSERT_TRUE(WaitCount("once", 1)) << Printed();
  game->Key("Up");
  game->Type("X");  // the line reads "ECHO once" again when the next key comes
  game->Key("Return");
  ASSERT_TRUE(WaitCount("onceX", 1)) << Printed();
  EXPECT_EQ(Count("once"), 1) << "Alt+Enter ran the console line";
}

TEST_F(MenusE2E, ExitEndsTheProgramWithoutAWord) {
  Start({});
  const std::size_t printed = game->Lines().size();
  Click(kExitB);
  EXPECT_EQ(game->WaitExit(5s), std::optional<int>(0));
  EXPECT_EQ(game->Lines().size(), printed);
  EXPECT_EQ(game->ErrorText(), "");
}

TEST_F(MenusE2E, ExitByAccelerator) {
  Start({});
  game->KeyDown("alt");
  game->KeyDown("x");  // nothing is left to take the keys' release
  EXPECT_EQ(game->WaitExit(5s), std::optional<int>(0));
  EXPECT_EQ(game->ErrorText(), "");
}

}  // namespace

// ---------------------------------------------------------------- the keyboard, the mouse and message boxes

namespace {

// The controls that take the focus, as the picture shows them (left, top, right, bottom).
struct TRect {
  const char* Name;
  int Left;
  int Top;
  int Right;
  int Bottom;
};
constexpr TRect kFocusable[] = {
    {"New Game", 304, 160, 417, 185}, {"Level", 304, 208, 417, 233},   {"Maze", 304, 256, 417, 281},
    {"Exit", 304, 304, 417, 329},     {"track", 528, 96, 678, 141},    {"level OK", 560, 144, 649, 169},
    {"list", 528, 216, 681, 305},     {"maze OK", 560, 320, 651, 345},
};
constexpr TSpot kMOkB{605, 332};
constexpr TSpot kListDownArrow{528 + 153 - 1 - 8, 216 + 89 - 8};

}  // namespace

TEST_F(MenusE2E, EnterAtStartStartsAGameThatTheArrowsSteer) {
  Start({"+SZMAZENAME", "Open.maz", "+LEVEL", "3"});
  game->Key("Return");  // New Game holds the focus when the window shows
  ASSERT_TRUE(WaitCount("Starting New Game...", 1)) << Printed();
  game->Key("Up");
  ASSERT_TRUE(WaitCount("Up", 1)) << Printed();
}

TEST_F(MenusE2E, TabReachesEveryControlAndTheFocusRingShowsWhere) {
  Start({});
  game->Key("l m");  // the letters marked on Level and Maze open both pickers; the maze list takes the keys
  auto previous = ShotWhen(
      [&](const e2e::TShot& s) { return Pixel(s, kLevelGB) == kButtonFace && Pixel(s, kMazeGB) == kButtonFace; });
  ASSERT_TRUE(previous) << "the pickers did not open";
  Save(*previous, "focus-list");
  // The controls whose pixels differ between two pictures.
  auto changed = [&](const e2e::TShot& a, const e2e::TShot& b) {
    std::vector<std::string> names;
    for (const TRect& r : kFocusable) {
      bool differs = false;
      for (int y = r.Top; y < r.Bottom && !differs; ++y)
        for (int x = r.Left; x < r.Right && !differs; ++x) differs = Pixel(a, {x, y}) != Pixel(b, {x, y});
      if (differs) names.emplace_back(r.Name);
    }
    return names;
  };
  std::string focused = "list";
  std::vector<std::string> visited;
  for (int i = 0; i < 8; ++i) {
    game->Key("Tab");
    auto shot = ShotWhen([&](const e2e::TShot& s) { return changed(*previous, s).size() == 2; });
    ASSERT_TRUE(shot) << "no ring moved from " << focused;
    std::string next;
    for (const std::string& name : changed(*previous, *shot)) {
      if (name != focused) next = name;
    }
    focused = next;
    visited.push_back(focused);
    Save(*shot, "focus-" + focused);
    previous = shot;
  }
  EXPECT_EQ(visited,
            (std::vector<std::string>{"maze OK", "New Game", "Level", "Maze", "Exit", "track", "level OK", "list"}));
  game->Key("Return");  // in the list Enter presses the maze picker's OK, which closes it
  ASSERT_TRUE(WaitCount("szMazeName: Gates.maz", 1)) << Printed();
}

TEST_F(MenusE2E, TheMazeListScrollsByItsBarAndWheelAndTheTrackBarsThumbDrags) {
  Start({});
  auto menu = game->Screenshot();
  ASSERT_TRUE(menu);
  game->Key("m");
  auto picker = ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kMazeGB) == kButtonFace; });
  ASSERT_TRUE(picker) << "the maze picker did not open";
  // The first row's pixels, to tell which name it shows.
  auto firstRow = [&](const e2e::TShot& s) {
    std::vector<std::uint32_t> row;
    for (int y = 219; y < 233; ++y)
      for (int x = 531; x < 650; ++x) row.push_back(Pixel(s, {x, y}));
    return row;
  };
  const auto top = firstRow(*picker);
  DoubleClick(kListDownArrow);  // two quick clicks on the arrow: scrolls, chooses nothing
  auto scrolled = ShotWhen([&](const e2e::TShot& s) { return firstRow(s) != top; });
  ASSERT_TRUE(scrolled) << "the list did not scroll";
  Save(*scrolled, "maze-list-scrolled");
  game->Wheel(picture->X(560), picture->Y(240), 2);
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return firstRow(s) == top; })) << "the wheel did not scroll back";
  Click(kMOkB);  // the picker closes with the maze it opened on
  ASSERT_TRUE(WaitCount("szMazeName: Gates.maz", 1)) << Printed();
  EXPECT_EQ(game->CountLines("szMazeName"), 1) << Printed();

  // The level picker's thumb, dragged from level 5 to the end of the channel; Enter applies.
  game->Key("alt+l");  // from the Maze button, which has the keys again
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return Pixel(s, kLevelGB) == kButtonFace; }));
  const TSpot from = LevelSpot(5);
  const TSpot to = LevelSpot(10);
  game->Drag(picture->X(from.X), picture->Y(from.Y), picture->X(to.X + 40), picture->Y(to.Y + 60));
  game->Key("Return");
  ASSERT_TRUE(WaitCount("Level: 10", 1)) << Printed();
}

TEST_F(MenusE2E, AMessageBoxEatsTheKeysWhileUpClosesOnEscapeAndTheGameGoesOn) {
  Start(kFocusOnTheWindow);
  game->Key("grave");
  Click(kCEdit);
  game->Type("LEVEL abc");
  game->Key("Return");
  ASSERT_TRUE(game->WaitForMessageBox("'abc' is not a valid integer value", 10s));
  // The box's blue title bar across the middle of the picture.
  auto titled = [&](const e2e::TShot& s) {
    int blue = 0;
    for (int y = 150; y < 450; ++y) blue += Pixel(s, {400, y}) == 0x0078D7;
    return blue > 10;
  };
  auto box = ShotWhen(titled);
  ASSERT_TRUE(box) << "no box in the window";
  Save(*box, "message-box-1x");
  game->Type("xyz");  // eaten by the box, never typed into the console afterwards
  game->Key("Escape");
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return !titled(s); })) << "the box stayed";
  game->Key("Up BackSpace BackSpace BackSpace");  // the failed line back from the history
  game->Type("7");
  game->Key("Return");
  ASSERT_TRUE(WaitCount("Level: 7", 1)) << Printed();

  // A long word in a smaller window (a fractional scale): the box wraps it inside the picture.
  game->Resize(640, 480);
  game->Type("LEVEL " + std::string(120, 'w'));
  game->Key("Return");
  ASSERT_TRUE(game->WaitForMessageBox("is not a valid integer value", 10s));
  auto small = ShotWhen([&](const e2e::TShot& s) {
    if (s.Width != 640) return false;
    int blue = 0;
    for (int y = 100; y < 380; ++y) blue += s.At(320, y) == 0x0078D7;
    return blue > 8;
  });
  ASSERT_TRUE(small) << "no box in the smaller window";
  Save(*small, "message-box-0.8x");
  game->Key("space");
  game->Type("LEVEL 3");
  game->Key("Return");
  ASSERT_TRUE(WaitCount("Level: 3", 1)) << Printed();
}
