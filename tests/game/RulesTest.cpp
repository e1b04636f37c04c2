/*
 * Checks the game's rules on hand-built boards: stepping and wrapping, reversing, collisions,
 * scoring and growth, food and bonus placement, the bonus countdown and the random generator. The
 * RulesTest fixture seeds the form's generator with 1 so placements repeat. Most cases clear the
 * board with test::EmptyGame, lay a serpent with test::PutSerpent, then call ClockTimer for a
 * whole tick or StepSerpent for the move alone. They then read back Board, the direction grids,
 * the score, the length and the memo.
 */
#include <gtest/gtest.h>

#include "game/MainForm.h"
#include "tests/game/TestBoard.h"

namespace {

// The memo line is compared exactly, so the 14 trailing spaces count.
const std::string kGameOver = "Game Over" + std::string(14, ' ');

class RulesTest : public ::testing::Test {
 protected:
  // A fixed seed makes every food and bonus draw the same on each run.
  RulesTest() { form.Randomize(1); }
  TMainForm form{nullptr};
};

TEST(NextCell, StepsAndWrapsAtEveryEdge) {
  struct Case {
    int Direction, Col, Row;
    TCell Expected;
  };
  // Directions are 0 up, 1 down, 2 left and 3 right on the 20-wide, 12-tall grid: row 0 going up
  // wraps to 11, and column 0 going left wraps to 19. Directions 4 and -1 leave the cell where it
  // is.
  const Case cases[] = {
      {0, 5, 5, {5, 4}},  {1, 5, 5, {5, 6}},  {2, 5, 5, {4, 5}},  {3, 5, 5, {6, 5}}, {0, 7, 0, {7, 11}},
      {1, 7, 11, {7, 0}}, {2, 0, 3, {19, 3}}, {3, 19, 3, {0, 3}}, {4, 5, 5, {5, 5}}, {-1, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TMainForm::NextCell(c.Direction, c.Col, c.Row), c.Expected)
        << "direction " << c.Direction << " from " << c.Col << "," << c.Row;
  }
}

TEST_F(RulesTest, IsOppositeKnowsOnlyTheReversePairs) {
  for (int current = 0; current < 4; ++current) {
    form.iDirection = static_cast<std::int8_t>(current);
    for (int requested = 0; requested < 4; ++requested) {
      const bool reverse = (current ^ requested) == 1;  // 0/1 and 2/3
      EXPECT_EQ(form.IsOpposite(requested), reverse) << current << " then " << requested;
    }
  }
}

TEST_F(RulesTest, SerpentCrossesEachEdgeToTheOppositeOne) {
  struct Case {
    TCell Head;
    int Direction;
    TCell Arrives;
  };
  // Each case puts a one-cell head on an edge, facing off the board.
  const Case cases[] = {{{0, 6}, 2, {19, 6}}, {{19, 6}, 3, {0, 6}}, {{4, 0}, 0, {4, 11}}, {{4, 11}, 1, {4, 0}}};
  for (const Case& c : cases) {
    test::EmptyGame(form);
    test::PutSerpent(form, {c.Head}, c.Direction);
    form.ClockTimer(nullptr);
    EXPECT_TRUE(form.bPlaying);
    EXPECT_EQ(test::HeadOf(form), c.Arrives);
    EXPECT_EQ(form.InDirection[c.Arrives.Row][c.Arrives.Col], c.Direction);
  }
}

TEST_F(RulesTest, MovingOntoTheTailIsACollisionAndTheSerpentStillAges) {
  test::EmptyGame(form);
  // A closed square: the head at (5,5) moving down meets the tail at (5,6).
  test::PutSerpent(form, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, 1);
  form.ClockTimer(nullptr);

  EXPECT_FALSE(form.bPlaying);
  ASSERT_EQ(form.C_Memo->Lines.Count(), 1);
  EXPECT_EQ(form.C_Memo->Lines[0], kGameOver);
  EXPECT_EQ(form.Board[6][5], kCellFloor);  // the tail left
  EXPECT_EQ(form.InDirection[6][5], -1);
  // The move failed, yet the pieces still aged: the former head reads 3, and with no head left
  // HeadOf reports {-1, -1}.
  EXPECT_EQ(form.Board[5][5], 3);  // the former head is now a body piece
  EXPECT_EQ(test::HeadOf(form), (TCell{-1, -1}));
}

TEST_F(RulesTest, TwoTurnsInOneTickAreBothTakenAndEndTheGame) {
  test::EmptyGame(form);
  // The head sits at (4,6) facing left, with its body to the right.
  test::PutSerpent(form, {{4, 6}, {5, 6}, {6, 6}}, 2);
  form.ExecCommand("+UP", true);
  form.ExecCommand("+RIGHT", true);
  // RIGHT is judged against the UP just taken, not against the original LEFT, so it is accepted
  // and aims the head back into the body.
  EXPECT_EQ(form.iDirection, 3);
  form.ClockTimer(nullptr);
  EXPECT_FALSE(form.bPlaying);
  EXPECT_EQ(form.C_Memo->Lines[0], kGameOver);
  // The head cell records the reversed pair it was left with.
  EXPECT_EQ(form.InDirection[6][4], 2);
  EXPECT_EQ(form.OutDirection[6][4], 3);
}

TEST_F(RulesTest, ScoreAndGrowthFollowLevelFoodAndTimeLeft) {
  struct Case {
    const char* Name;
    int Level;
    std::int32_t Food;
    int TimeLeft;
    float Score, Length;
    float ExpectedScore, ExpectedLength;
  };
  // Bonus rows fit a gain of (level / 2 + 2) times the time left, where the division truncates
  // toward zero. Level 5 with 19 left gives 4 x 19 = 76, and level -3 with 4 left gives (-1 + 2) x
  // 4 = 4. Plain food adds the level itself.
  const Case cases[] = {
      {"first meal always grows", 5, kCellFood, 0, 0, 7, 5, 8},
      {"bonus on the first move after placing", 5, kCellBonus, 19, 0, 7, 76, 8},
      {"level 0 scores nothing but grows", 0, kCellFood, 0, 0, 7, 0, 8},
      {"level 0 bonus gives 2 a tick", 0, kCellBonus, 19, 0, 7, 38, 8},
      {"reaching the threshold grows", 1, kCellFood, 0, 9, 8, 10, 9},
      {"below the threshold does not", 1, kCellFood, 0, 8, 8, 9, 8},
      {"one cell per meal at most", 10, kCellFood, 0, 100, 14, 110, 15},
      {"odd level halves toward zero", 7, kCellBonus, 3, 100, 12, 115, 13},
      {"negative level", -3, kCellFood, 0, 0, 7, -3, 7},
      {"negative level bonus", -3, kCellBonus, 4, 0, 7, 4, 8},
      // (-1073741824 + 2) x 19 would wrap to a gain in 32 bits.
      {"lowest level bonus costs points", INT32_MIN, kCellBonus, 19, 0, 7, -20401094618.0f, 7},
      {"lowest odd level halves toward zero", INT32_MIN + 1, kCellBonus, 1, 0, 7, -1073741821.0f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::EmptyGame(form);
    std::vector<TCell> serpent;
    // The serpent lies from column 5 to the right in row 6; facing left, its next move enters
    // (4,6), where the food is put.
    for (int i = 0; i < static_cast<int>(c.Length); ++i) serpent.push_back({5 + i, 6});
    test::PutSerpent(form, serpent, 2);
    form.Board[6][4] = c.Food;
    form.iLevel = c.Level;
    form.fScore = c.Score;
    form.iTimeLeft = c.TimeLeft;
    if (c.Food == kCellBonus) {
      form.iBonusCol = 4;
      form.iBonusRow = 6;
    }
    form.C_Memo->Lines.Clear();

    // Only the move is made here, so no countdown runs before the checks.
    form.StepSerpent();

    EXPECT_EQ(form.fScore, c.ExpectedScore);
    EXPECT_EQ(form.fLength, c.ExpectedLength);
    EXPECT_EQ(form.Board[6][4], static_cast<std::int32_t>(c.ExpectedLength)) << "the new head";
    EXPECT_EQ(test::HeadOf(form), (TCell{4, 6}));
    // Growth keeps the tail; a plain meal moves it on.
    const int tailCol = 5 + static_cast<int>(c.Length) - 1;
    // The tail cell is floor only when the length did not grow.
    EXPECT_EQ(form.Board[6][tailCol] == kCellFloor, c.ExpectedLength == c.Length);
    ASSERT_GE(form.C_Memo->Lines.Count(), 1);  // the sound command's reply
    if (c.Food == kCellBonus) {
      EXPECT_EQ(form.iTimeLeft, 0);
      EXPECT_EQ(test::CountCode(form, kCellFood), 0) << "eating bonus food places no food";
    } else {
      EXPECT_EQ(test::CountCode(form, kCellFood), 1);
    }
  }
}

TEST_F(RulesTest, BonusFoodLivesNineteenTicksAfterItsOwn) {
  test::EmptyGame(form);
  test::PutSerpent(form, {{4, 6}}, 2);
  // A single piece holding 7 with a length of 7, so the serpent stretches out as it moves.
  form.fLength = 7.0f;
  form.Board[6][4] = 7;
  // As if placed during the rules of the next tick.
  form.Board[0][10] = kCellBonus;
  form.iBonusCol = 10;
  form.iBonusRow = 0;
  form.iTimeLeft = 20;
  form.ClockTimer(nullptr);
  // The first tick only takes 20 down to 19; the bonus survives 18 more ticks, and the 19th brings
  // the count to 0 and clears the cell.
  EXPECT_EQ(form.iTimeLeft, 19);
  for (int k = 1; k <= 18; ++k) {
    form.ClockTimer(nullptr);
    ASSERT_EQ(form.iTimeLeft, 19 - k);
    ASSERT_EQ(form.Board[0][10], kCellBonus) << "tick " << k;
  }
  form.ClockTimer(nullptr);
  EXPECT_EQ(form.iTimeLeft, 0);
  EXPECT_EQ(form.Board[0][10], kCellFloor);
  EXPECT_TRUE(form.bPlaying);
}

TEST_F(RulesTest, CountdownRunsInTheTickThatEndsTheGameThenStops) {
  test::EmptyGame(form);
  test::PutSerpent(form, {{4, 6}}, 2);
  // A wall directly ahead of the head ends the game on this tick.
  form.Board[6][3] = kCellWall;
  form.Board[0][0] = kCellBonus;
  form.iTimeLeft = 5;
  form.ClockTimer(nullptr);
  EXPECT_FALSE(form.bPlaying);
  // The tick that ends the game still counts the bonus down from 5 to 4; later ticks leave it
  // alone.
  EXPECT_EQ(form.iTimeLeft, 4);
  form.ClockTimer(nullptr);
  EXPECT_EQ(form.iTimeLeft, 4);
}

TEST_F(RulesTest, NoFloorLeftPlacesNoFoodAndNoBonus) {
  test::EmptyGame(form);
  // An all-wall board gives placement nowhere to put food.
  for (auto& row : form.Board) row.fill(kCellWall);
  test::PutSerpent(form, {{4, 6}, {5, 6}}, 2);
  form.Board[6][3] = kCellFood;
  form.iLevel = 3;
  // Ten attempts add nothing, so the food at (3,6) stays the only one.
  for (int i = 0; i < 10; ++i) {
    form.PlaceFood();  // every draw of the generator meets a wall
  }
  EXPECT_EQ(test::CountCode(form, kCellFood), 1);
  form.StepSerpent();
  EXPECT_EQ(test::CountCode(form, kCellFood), 0);
  EXPECT_EQ(test::CountCode(form, kCellBonus), 0);
  EXPECT_EQ(form.iTimeLeft, 0);
  // The meal at level 3 scores 3 and the game goes on, even though no new food could be placed.
  EXPECT_EQ(form.fScore, 3.0f);
  EXPECT_TRUE(form.bPlaying);
}

TEST_F(RulesTest, FoodFallsBackToTheFirstFloorCellInReadingOrder) {
  test::EmptyGame(form);
  for (auto& row : form.Board) row.fill(kCellWall);
  form.Board[9][17] = kCellFloor;
  form.Board[11][0] = kCellFloor;
  form.iTimeLeft = 3;  // no bonus while one counts down
  form.PlaceFood();
  // (9,17) comes before (11,0) when rows are read top to bottom, so it gets the food and the other
  // cell stays floor.
  EXPECT_EQ(form.Board[9][17], kCellFood);
  EXPECT_EQ(form.Board[11][0], kCellFloor);
}

TEST_F(RulesTest, NoSecondBonusWhileOneCountsDown) {
  test::EmptyGame(form);
  form.Board[0][0] = kCellBonus;
  form.iTimeLeft = 5;
  // Sixty placements each add one food, while the running countdown blocks a second bonus and
  // keeps the time left at 5.
  for (int i = 0; i < 60; ++i) form.PlaceFood();
  EXPECT_EQ(test::CountCode(form, kCellBonus), 1);
  EXPECT_EQ(form.iTimeLeft, 5);
  EXPECT_EQ(test::CountCode(form, kCellFood), 60);
}

TEST_F(RulesTest, BonusFoodIsPlacedAboutOneTimeInThree) {
  int bonuses = 0;
  const int games = 3000;
  for (int i = 0; i < games; ++i) {
    test::EmptyGame(form);
    form.PlaceFood();
    if (form.iTimeLeft == 20) {
      ++bonuses;
      EXPECT_EQ(form.Board[form.iBonusRow][form.iBonusCol], kCellBonus);
    }
  }
  // Between 28% and 38% of 3000, that is 841 to 1139 fresh bonuses, is taken as about one in
  // three.
  EXPECT_GT(bonuses, games * 28 / 100);
  EXPECT_LT(bonuses, games * 38 / 100);
}

TEST_F(RulesTest, NeverLoadedMazeEndsTheGameAtTheFirstMove) {
  form.NewGame();
  EXPECT_TRUE(form.bPlaying);
  EXPECT_EQ(form.Board[6][4], 7);
  // 239 of the 240 cells hold 0, every cell but the start, and no food was placed.
  EXPECT_EQ(test::CountCode(form, 0), 239);
  EXPECT_EQ(test::CountCode(form, kCellFood), 0);
  form.ClockTimer(nullptr);
  EXPECT_FALSE(form.bPlaying);
  EXPECT_EQ(form.C_Memo->Lines[0], kGameOver);
  // After the tick those same 239 cells hold -1, and the start cell dropped from 7 to 6.
  EXPECT_EQ(test::CountCode(form, -1), 239);
  EXPECT_EQ(form.Board[6][4], 6);
}

TEST_F(RulesTest, FirstTickEntersTheStartCellFromTheRightWhateverCameBefore) {
  test::TWorkFolder folder;
  // An all-floor maze, so any direction from the start is open.
  folder.Write("open.maz", test::MazeText(std::vector<std::string>(12, std::string(20, '0'))));
  form.szMazeName = "open.maz";
  // Up is set beforehand to show that NewGame's first tick still leaves the start going left.
  form.iDirection = 0;
  form.iLastDirection = 0;
  form.NewGame();
  for (auto& row : form.Board) {
    for (std::int32_t& v : row) v = v > kCellFloor ? kCellFloor : v;  // no food in the way
  }
  form.iTimeLeft = 0;
  form.ClockTimer(nullptr);
  EXPECT_EQ(form.InDirection[6][4], 2);
  EXPECT_EQ(form.OutDirection[6][4], 2);
  // The new head at (3,6) holds 7, and the start cell holds 6.
  EXPECT_EQ(form.Board[6][3], 7);
  EXPECT_EQ(form.Board[6][4], 6);  // stretching out: the start cell stays
}

TEST_F(RulesTest, FreshSerpentReachesItsLengthAfterSixMoves) {
  test::EmptyGame(form);
  test::PutSerpent(form, {{10, 6}}, 2);
  form.fLength = 7.0f;
  form.Board[6][10] = 7;
  // Eight moves left from column 10 put the head at column 2. The pieces stop at 7 after six
  // moves, and later moves drop the tail.
  for (int i = 0; i < 8; ++i) form.ClockTimer(nullptr);
  int pieces = 0;
  for (const auto& row : form.Board) {
    for (std::int32_t v : row) pieces += IsPiece(v) ? 1 : 0;
  }
  EXPECT_EQ(pieces, 7);
  EXPECT_EQ(test::HeadOf(form), (TCell{2, 6}));
}

TEST(Random, StaysInRangeForEveryBound) {
  TMainForm form(nullptr);
  form.Randomize(7);
  struct Case {
    int N, Max;
  };
  // A negative bound counts by its size: -5 gives 0 to 4; 0, 1 and -1 give only 0; INT32_MIN
  // reaches up to INT32_MAX.
  const Case cases[] = {{0, 0}, {1, 0}, {-1, 0}, {2, 1}, {-5, 4}, {100, 99}, {INT32_MIN, INT32_MAX}};
  for (const Case& c : cases) {
    for (int i = 0; i < 200; ++i) {
      const int v = form.Random(c.N);
      ASSERT_GE(v, 0) << c.N;
      ASSERT_LE(v, c.Max) << c.N;
    }
  }
}

TEST(Random, SameSeedSameSequenceAndAnEvenSpread) {
  TMainForm a(nullptr);
  TMainForm b(nullptr);
  a.Randomize(42);
  b.Randomize(42);
  std::array<int, 3> counts{};
  // Two forms seeded alike must agree on every draw; 30000 draws over three values expect about
  // 10000 each, within 500 either way.
  for (int i = 0; i < 30000; ++i) {
    const int v = a.Random(3);
    ASSERT_EQ(v, b.Random(3));
    ++counts[static_cast<std::size_t>(v)];
  }
  for (int count : counts) {
    EXPECT_GT(count, 9500);
    EXPECT_LT(count, 10500);
  }
}

}  // namespace
