// Random games of random turns and ticks; the board's invariants hold after every tick.
#include <gtest/gtest.h>

#include <random>

#include "game/MainForm.h"
#include "tests/game/TestBoard.h"

namespace {

bool Adjacent(TCell a, TCell b) {
  for (int d = 0; d < 4; ++d) {
    if (TMainForm::NextCell(d, a.Col, a.Row) == b) return true;
  }
  return false;
}

// Returns the first broken invariant, or empty.
std::string CheckInvariants(const TMainForm& form, bool foodExpected) {
  std::vector<TCell> byCode(256, TCell{-1, -1});
  int pieces = 0;
  int heads = 0;
  int bonuses = 0;
  int foods = 0;
  int lowest = 1000;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      const std::int32_t v = form.Board[r][c];
      const bool piece = v >= 1 && v <= 249;
      if (!piece && (form.InDirection[r][c] != -1 || form.OutDirection[r][c] != -1)) {
        return "direction on a cell without serpent";
      }
      if (v == kCellBonus) ++bonuses;
      if (v == kCellFood) ++foods;
      if (static_cast<float>(v) == form.fLength) ++heads;
      if (!piece) {
        if (v != kCellWall && v != kCellFloor && v != kCellFood && v != kCellBonus) return "stray code";
        continue;
      }
      if (byCode[static_cast<std::size_t>(v)].Row >= 0) return "two pieces with one code";
      byCode[static_cast<std::size_t>(v)] = {c, r};
      ++pieces;
      lowest = std::min(lowest, v);
    }
  }
  const int length = static_cast<int>(form.fLength);
  if (heads != 1) return "not exactly one head";
  if (pieces > length) return "more pieces than the length";
  if (length - pieces > 6) return "length too far ahead of the pieces";
  for (int v = lowest; v < length; ++v) {
    const TCell a = byCode[static_cast<std::size_t>(v)];
    const TCell b = byCode[static_cast<std::size_t>(v + 1)];
    if (a.Row < 0 || b.Row < 0) return "chain broken at " + std::to_string(v);
    if (!Adjacent(a, b)) return "pieces not adjacent at " + std::to_string(v);
  }
  if (bonuses > 1) return "more than one bonus food";
  if ((form.iTimeLeft > 0) != (bonuses == 1)) return "time left without bonus food or the reverse";
  if (bonuses == 1 && form.Board[form.iBonusRow][form.iBonusCol] != kCellBonus) return "bonus cell misplaced";
  if (foods > 1) return "more than one food";
  if (foodExpected && foods != 1) return "food missing";
  return {};
}

TEST(GameProperty, RandomGamesKeepTheBoardInvariants) {
  const std::vector<std::string> mazes = {"Open.maz", "Frame.maz", "Gates.maz",
                                          "Rooms.maz", "Corridors.maz", "Pillars.maz"};
  const char* turns[] = {"+LEFT", "+RIGHT", "+UP", "+DOWN"};
  const char* byDirection[] = {"+UP", "+DOWN", "+LEFT", "+RIGHT"};
  std::mt19937 chooser(2024);
  TMainForm form(nullptr);
  form.Randomize(99);
  int games = 0;
  int meals = 0;
  for (; games < 3000; ++games) {
    form.szMazeName = std::string(VIPLA_TEST_DATA_DIR) + "/" + mazes[static_cast<std::size_t>(games) % mazes.size()];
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
          if (!form.IsOpposite(d) && form.Board[next.Row][next.Col] >= kCellFloor) safe.push_back(d);
        }
        const TCell ahead = TMainForm::NextCell(form.iDirection, head.Col, head.Row);
        const bool blocked = form.Board[ahead.Row][ahead.Col] < kCellFloor;
        if (!safe.empty() && (blocked || roll < 4)) {
          form.ExecCommand(byDirection[safe[chooser() % safe.size()]], false);
        }
      }
      const int floor = test::CountCode(form, kCellFloor);
      form.ClockTimer(nullptr);
      if (form.bPlaying && form.C_Memo->Lines.Count() > 0) ++meals;  // the sound command's reply
      form.C_Memo->Lines.Clear();
      if (floor < 3) foodExpected = false;  // the board may run out of floor
      if (!form.bPlaying) break;
      const std::string broken = CheckInvariants(form, foodExpected);
      ASSERT_TRUE(broken.empty()) << broken << " in game " << games << " at tick " << tick;
      ASSERT_EQ(form.fScore, static_cast<float>(static_cast<long>(form.fScore))) << "whole numbers only";
    }
  }
  EXPECT_GT(meals, games / 4) << "the games ate something";
}

}  // namespace
