// Random games of random turns and ticks; the board's invariants hold after every tick.
#include <gtest/gtest.h>

#include <random>

#include "game/MainForm.h"
#include "tests/game/TestBoard.h"
#include "tests/support/BoardInvariants.h"

namespace {

TEST(GameProperty, RandomGamesKeepTheBoardInvariants) {
  // The six maze names are taken in turn, one per game, and joined to the test data folder.
  const std::vector<std::string> mazes = {"Open.maz",  "Frame.maz",     "Gates.maz",
                                          "Rooms.maz", "Corridors.maz", "Pillars.maz"};
  const char* turns[] = {"+LEFT", "+RIGHT", "+UP", "+DOWN"};
  // Indexed by direction number (0 up, 1 down, 2 left, 3 right), so a safe direction d maps
  // straight to its command; the list above is only drawn from at random.
  const char* byDirection[] = {"+UP", "+DOWN", "+LEFT", "+RIGHT"};
  // Fixed seeds for both the chooser and the form make every run play the same 3000 games, so a
  // failure's game and tick can be replayed.
  std::mt19937 chooser(2024);
  TMainForm form(nullptr);
  form.Randomize(99);
  int games = 0;
  int meals = 0;
  for (; games < 3000; ++games) {
    form.szMazeName = std::string(VIPLA_TEST_DATA_DIR) + "/" + mazes[static_cast<std::size_t>(games) % mazes.size()];
    // Levels 0 to 10.
    form.iLevel = static_cast<int>(chooser() % 11);
    form.NewGame();
    form.C_Memo->Lines.Clear();
    bool foodExpected = true;
    for (int tick = 0; tick < 400 && form.bPlaying; ++tick) {
      // Mostly a safe way on, sometimes a turn at random, now and then two in one tick.
      const unsigned roll = chooser() % 20;
      if (roll == 0) {
        form.ExecCommand(turns[chooser() % 4], false);
        form.ExecCommand(turns[chooser() % 4], false);
      } else {
        const TCell head = test::HeadOf(form);
        std::vector<int> safe;
        for (int d = 0; d < 4; ++d) {
          const TCell next = TMainForm::NextCell(d, head.Col, head.Row);
          // A direction is safe when it is not the reverse of the current one and the cell it
          // leads to holds floor or a higher code.
          if (!form.IsOpposite(d) && form.Board[next.Row][next.Col] >= kCellFloor) safe.push_back(d);
        }
        const TCell ahead = TMainForm::NextCell(form.iDirection, head.Col, head.Row);
        const bool blocked = form.Board[ahead.Row][ahead.Col] < kCellFloor;
        // Rolls 1 to 3 turn on purpose among the safe ways; rolls 4 to 19 turn only when the cell
        // straight ahead is blocked.
        if (!safe.empty() && (blocked || roll < 4)) {
          form.ExecCommand(byDirection[safe[chooser() % safe.size()]], false);
        }
      }
      // Floor is counted before the tick, because that tick's food placement needs floor to land
      // on.
      const int floor = test::CountCode(form, kCellFloor);
      form.ClockTimer(nullptr);
      if (form.bPlaying && form.C_Memo->Lines.Count() > 0) ++meals;  // the sound command's reply
      form.C_Memo->Lines.Clear();
      if (floor < 3) foodExpected = false;  // the board may run out of floor
      if (!form.bPlaying) break;
      const std::string broken = test::CheckInProgress(form, foodExpected);
      ASSERT_TRUE(broken.empty()) << broken << " in game " << games << " at tick " << tick;
      // However levels and bonuses combine, the score must stay a whole number.
      ASSERT_EQ(form.fScore, static_cast<float>(static_cast<long>(form.fScore))) << "whole numbers only";
    }
  }
  // Over 3000 games, more than 750 meals are expected.
  EXPECT_GT(meals, games / 4) << "the games ate something";
}

}  // namespace
