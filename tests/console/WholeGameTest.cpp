// A whole game played through command lines only, with the shipped configuration.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "console/KeyComs.h"
#include "game/MainForm.h"
#include "tests/game/TestBoard.h"

namespace {

// Windows virtual-key codes for the arrow keys. The test also uses 27 for Escape and 112 for F1.
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

class WholeGameTest : public ::testing::Test {
 protected:
  WholeGameTest() {
    // Copies every regular file of the test data folder, the shipped CONFIG.CFG included, before
    // any command runs. Randomize then gets the fixed value 11.
    for (const auto& entry : std::filesystem::directory_iterator(VIPLA_TEST_DATA_DIR)) {
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), folder.Path() / entry.path().filename());
    }
    form.Randomize(11);
  }

  // What the key handler does with a key press.
  void Press(int key) { form.ExecCommand(form.KeyComs->GetCommand(key), true); }

  static int KeyFor(int direction) {
    // Direction indices are 0 up, 1 down, 2 left and 3 right, so KeyFor(2) is 37, and d ^ 1 turns
    // up into down or left into right and back.
    const int keys[] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};
    return keys[direction];
  }

  // First step of a shortest way from the head to the food, or -1.
  int WayToFood() const {
    // Breadth-first search from the head. firstStep holds -2 for unvisited cells, and each reached
    // cell copies the first direction of the cell it came from. So when food comes off the queue,
    // its entry is the first step of a shortest way.
    const TCell head = test::HeadOf(form);
    std::array<std::array<int, kBoardCols>, kBoardRows> firstStep;
    for (auto& row : firstStep) row.fill(-2);
    std::deque<TCell> queue;
    for (int d = 0; d < 4; ++d) {
      // The first step skips the reverse of the current heading.
      if (form.IsOpposite(d)) continue;
      const TCell next = TMainForm::NextCell(d, head.Col, head.Row);
      // Only cells whose value is at least kCellFloor are entered, and the food cell passes this
      // too since it is found in the queue.
      if (form.Board[next.Row][next.Col] < kCellFloor || firstStep[next.Row][next.Col] != -2) continue;
      firstStep[next.Row][next.Col] = d;
      queue.push_back(next);
    }
    while (!queue.empty()) {
      const TCell cell = queue.front();
      queue.pop_front();
      if (form.Board[cell.Row][cell.Col] == kCellFood) return firstStep[cell.Row][cell.Col];
      for (int d = 0; d < 4; ++d) {
        const TCell next = TMainForm::NextCell(d, cell.Col, cell.Row);
        if (form.Board[next.Row][next.Col] < kCellFloor || firstStep[next.Row][next.Col] != -2) continue;
        firstStep[next.Row][next.Col] = firstStep[cell.Row][cell.Col];
        queue.push_back(next);
      }
    }
    return -1;
  }

  test::TWorkFolder folder;
  TMainForm form{nullptr};
};

TEST_F(WholeGameTest, ConfigNewGameTurnsFoodAndGameOver) {
  form.ExecCommand("EXEC CONFIG.CFG", true);
  ASSERT_EQ(form.C_Memo->Lines.Count(), 1);
  EXPECT_EQ(form.C_Memo->Lines[0], "Execing CONFIG.CFG");
  // These values come from CONFIG.CFG. The bound-key loop below treats " " as the reply for an
  // unbound key.
  EXPECT_EQ(form.iLevel, 5);
  EXPECT_EQ(form.Clock->Interval(), 290u);
  EXPECT_FALSE(form.szMazeName.empty());
  for (int key : {kKeyLeft, kKeyUp, kKeyRight, kKeyDown, 27, int{'P'}, int{'N'}, 112}) {
    EXPECT_NE(form.KeyComs->GetCommand(key), " ") << "key " << key << " is bound";
  }
  EXPECT_EQ(form.svTurnQueue, 2);
  EXPECT_TRUE(form.svReadyStart);
  EXPECT_TRUE(form.svConsoleFocus);
  EXPECT_TRUE(form.svMenuKeys);

  // The new game waits behind the menu and after it, until the first turn.
  Press('N');
  EXPECT_EQ(form.C_Memo->Lines[0], "Starting New Game...");
  EXPECT_TRUE(form.bPlaying);
  EXPECT_FALSE(form.Clock->Enabled());
  Press(27);
  EXPECT_FALSE(form.MenuP->Visible());
  EXPECT_FALSE(form.Clock->Enabled());
  // With svReadyStart set, the clock only starts on the first turn.
  Press(kKeyLeft);
  EXPECT_TRUE(form.Clock->Enabled());

  // Steer to the food until something is eaten.
  int ticks = 0;
  // Each tick turns toward the first step of the way to the food if that differs from the current
  // heading, then moves once. The loop stops after 500 ticks, at the first points scored or at
  // death.
  while (form.fScore == 0.0f && form.bPlaying && ticks < 500) {
    const int way = WayToFood();
    if (way >= 0 && way != form.iDirection) Press(KeyFor(way));
    form.Clock->Timer();
    ++ticks;
  }
  ASSERT_TRUE(form.bPlaying) << "died on the way after " << ticks << " ticks";
  EXPECT_EQ(form.fScore, 5.0f);
  EXPECT_EQ(form.fLength, 8.0f);
  EXPECT_EQ(form.C_Memo->Lines[0], "Sound not initialized") << "the sound component's reply";

  for (int i = 0; i < 8; ++i) form.Clock->Timer();  // let the body stretch out
  // Two quick turns: kept for two moves they make a U-turn; with no queue
  // they put the head back onto its own neck.
  const auto quickTurns = [this](int ticks) {
    const int d = form.iDirection;
    // Turns sideways first, to left when moving vertically and to up when moving horizontally. For
    // a snake moving up, that gives left then down.
    const int side = d < 2 ? 2 : 0;
    Press(KeyFor(side));
    Press(KeyFor(d ^ 1));
    for (int i = 0; i < ticks; ++i) form.Clock->Timer();
  };
  ASSERT_TRUE(form.bPlaying);
  const int before = form.iDirection;
  quickTurns(2);
  ASSERT_TRUE(form.bPlaying) << "the U-turn of two queued turns is safe";
  // With a queue of two, both turns are kept one tick apart, so after two ticks the heading is the
  // reverse of where it started.
  EXPECT_EQ(form.iDirection, before ^ 1);
  form.ExecCommand("SVTURNQUEUE 0", true);
  quickTurns(1);
  EXPECT_FALSE(form.bPlaying);
  // Game Over is padded with 14 spaces.
  EXPECT_EQ(form.C_Memo->Lines[0], "Game Over" + std::string(14, ' '));
  EXPECT_TRUE(form.Clock->Enabled()) << "a collision does not stop the timer";

  const TBoardGrid after = form.Board;
  form.Clock->Timer();
  // Once the game is over, ticks leave the board unchanged, and P still stops the clock.
  EXPECT_EQ(form.Board, after);
  Press('P');
  EXPECT_FALSE(form.Clock->Enabled());
}

TEST_F(WholeGameTest, EveryBindingOfTheShippedScriptFitsItsSlot) {
  // The script is read here line by line for its BIND lines, apart from the EXEC that applies it.
  std::ifstream script(folder.Path() / "CONFIG.CFG");
  form.ExecCommand("EXEC CONFIG.CFG", false);
  int bindings = 0;
  for (std::string line; std::getline(script, line);) {
    if (line.rfind("BIND ", 0) != 0) continue;
    ++bindings;
    form.ParseCommandLine(line);
    const std::string key = form.Words[2];
    const std::string command = form.Words[3];
    // A bound command may be at most 14 characters, and looking up the key's number must give back
    // the same command.
    EXPECT_LE(command.size(), 14u) << line;
    EXPECT_EQ(form.KeyComs->GetCommand(form.KeyComs->GetKeyNumber(key)), command) << line;
  }
  EXPECT_GT(bindings, 0);
  EXPECT_EQ(form.KeyComs->GetCommand(112), "HELP") << "F1";
}

TEST_F(WholeGameTest, TheShippedScriptPlaysWithAControllerAndBySwipes) {
  form.ExecCommand("EXEC CONFIG.CFG", false);
  struct Case {
    const char* Key;
    const char* Command;
  };
  const Case cases[] = {
      {"PadUp", "+UP"},          {"PadDown", "+DOWN"},       {"PadLeft", "+LEFT"},       {"PadRight", "+RIGHT"},
      {"PadLStickUp", "+UP"},    {"PadLStickDown", "+DOWN"}, {"PadLStickLeft", "+LEFT"}, {"PadLStickRight", "+RIGHT"},
      {"PadStart", "SHOW_MENU"}, {"PadA", "NEW_GAME"},       {"PadBack", "PAUSE"},       {"SwipeUp", "+UP"},
      {"SwipeDown", "+DOWN"},    {"SwipeLeft", "+LEFT"},     {"SwipeRight", "+RIGHT"},
  };
  for (const Case& c : cases) {
    // Bind with an empty command replies with the key and its current command.
    EXPECT_EQ(form.KeyComs->Bind(std::string(c.Key), ""), std::string(c.Key) + " " + c.Command);
  }
  const int a = form.KeyComs->GetKeyNumber("PadA");
  Press(a);
  EXPECT_EQ(form.C_Memo->Lines[0], "Starting New Game...");
  Press(form.KeyComs->GetKeyNumber("PadStart"));
  EXPECT_FALSE(form.MenuP->Visible());
  Press(form.KeyComs->GetKeyNumber("PadLStickUp"));
  EXPECT_TRUE(form.Clock->Enabled()) << "the first turn starts the game";
  form.Clock->Timer();
  // PadLStickUp turned the snake up, so after one tick the direction is 0.
  EXPECT_EQ(form.iDirection, 0);
  Press(form.KeyComs->GetKeyNumber("PadBack"));
  EXPECT_FALSE(form.Clock->Enabled());
}

}  // namespace
