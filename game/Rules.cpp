// Setting up a game, the tick and its rules, food placement and the generator.
#include "game/MainForm.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Random cells to try for an apple or a golden egg before taking the first floor cell in row
// order. kBonusLife is how many ticks an egg lasts.
constexpr int kFoodTries = 50;
constexpr int kBonusTries = 20;
constexpr std::int32_t kBonusLife = 20;

}  // namespace

void TMainForm::NewGame() {
  LoadMaze();
  fScore = 0.0f;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      Board[r][c] = Maze[r][c];
      InDirection[r][c] = kNoDirection;
      OutDirection[r][c] = kNoDirection;
    }
  }
  iDirection = kStartDirection;
  iLastDirection = kStartDirection;
  fLength = 7.0f;
  // The head holds the length as its code. Here the whole serpent starts as a single cell and
  // grows out as it moves, because the ageing pass counts each piece down.
  Board[kStartRow][kStartCol] = 7;
  InDirection[kStartRow][kStartCol] = kStartDirection;
  OutDirection[kStartRow][kStartCol] = kStartDirection;
  iTimeLeft = 0;
  PlaceFood();
  bPlaying = true;
  // Comes after bPlaying is set, so that with svReadyStart the new game waits for its first turn.
  ReadyNewGame();
}

void TMainForm::ClockTimer(TObject*) {
  if (bPlaying) {
    // The queued turn is taken before the move, so it steers this tick's step.
    TakeQueuedTurn();
    StepSerpent();
    if (iTimeLeft > 0) {
      --iTimeLeft;
      if (iTimeLeft == 0) Board[iBonusRow][iBonusCol] = kCellFloor;
    }
  }
  DrawBoard();
  // Also needed here because StepSerpent returns early on a growing move and is skipped when no
  // game is under way.
  iLastDirection = iDirection;
}

void TMainForm::StepSerpent() {
  // The head is the one cell whose code equals the length.
  TCell head{-1, -1};
  for (int r = 0; r < kBoardRows && head.Row < 0; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      if (static_cast<float>(Board[r][c]) == fLength) {
        head = {c, r};
        break;
      }
    }
  }
  if (head.Row < 0) return;  // no head: nothing to move
  InDirection[head.Row][head.Col] = iLastDirection;
  OutDirection[head.Row][head.Col] = iDirection;

  const TCell target = NextCell(iDirection, head.Col, head.Row);
  std::int32_t& cell = Board[target.Row][target.Col];
  const std::int32_t code = cell;

  // A code below floor ends the game without moving: the head stays where it is, and the target
  // cell is shown as the crash.
  if (code < kCellFloor) {
    ExecCommand("ECHO Game Over", true);
    bPlaying = false;
    ShowGameOver(target);
  } else if (code == kCellFloor) {
    // Length+1 is used so that the ageing pass below brings the new head down to the length. With
    // a length of 7, the target becomes 8 and then 7, the old head goes from 7 to 6, and the piece
    // at 1 becomes floor.
    cell = static_cast<std::int32_t>(fLength + 1.0f);
    InDirection[target.Row][target.Col] = iDirection;
    OutDirection[target.Row][target.Col] = iDirection;
  } else {
    ExecCommand("SOUND PLAY Food.wav", true);
    if (code == kCellFood) {
      fScore += static_cast<float>(iLevel);
    } else {
      // Formed in 64 bits: a level near the lowest int would wrap in 32.
      const auto points = static_cast<float>((static_cast<std::int64_t>(iLevel / 2) + 2) * iTimeLeft);
      fScore += points;
      iTimeLeft = 0;
      ShowPoints(target, points);
    }
    // The length grows once the score reaches 10*length-70. At length 7 the threshold is 0, so the
    // first food eaten grows it; at length 8 the score must reach 10.
    const float threshold = fLength * 10.0f - 70.0f;
    bool grown = false;
    if (threshold <= fScore) {
      fLength += 1.0f;
      cell = static_cast<std::int32_t>(fLength);
      grown = true;
    } else {
      cell = static_cast<std::int32_t>(fLength + 1.0f);
    }
    if (code == kCellFood) PlaceFood();
    InDirection[target.Row][target.Col] = iDirection;
    OutDirection[target.Row][target.Col] = iDirection;
    // A growing move skips ageing, so the tail stays and the serpent is one cell longer.
    if (grown) return;
  }

  // Ageing: every piece moves one tick closer to leaving; the tail leaves.
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      std::int32_t& v = Board[r][c];
      if (v == 1) {
        v = kCellFloor;
        InDirection[r][c] = kNoDirection;
        OutDirection[r][c] = kNoDirection;
      } else if (v < kAgeingLimit) {
        --v;
      }
    }
  }
  iLastDirection = iDirection;
}

TCell TMainForm::NextCell(int direction, int col, int row) {
  switch (static_cast<TDirection>(direction)) {
    // Moves wrap at the edges: going up from row 0 lands on the last row.
    case TDirection::Up: return {col, row == 0 ? kBoardRows - 1 : row - 1};
    case TDirection::Down: return {col, row == kBoardRows - 1 ? 0 : row + 1};
    case TDirection::Left: return {col == 0 ? kBoardCols - 1 : col - 1, row};
    case TDirection::Right: return {col == kBoardCols - 1 ? 0 : col + 1, row};
    default: return {col, row};
  }
}

bool TMainForm::IsOpposite(int direction) const { return AreOpposite(iDirection, direction); }

// Scans row by row from the top left. On a board with no floor it returns false and leaves found
// unchanged.
bool TMainForm::FirstFloor(TCell& found) const {
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      if (Board[r][c] == kCellFloor) {
        found = {c, r};
        return true;
      }
    }
  }
  return false;
}

void TMainForm::PlaceFood() {
  bool placed = false;
  for (int i = 0; i < kFoodTries && !placed; ++i) {
    const int c = Random(kBoardCols);
    const int r = Random(kBoardRows);
    if (Board[r][c] == kCellFloor) {
      Board[r][c] = kCellFood;
      placed = true;
    }
  }
  TCell cell;
  // If no floor cell is left at all, no apple is placed.
  if (!placed && FirstFloor(cell)) Board[cell.Row][cell.Col] = kCellFood;

  // One chance in three of a golden egg, and only while no egg is live.
  if (Random(3) == 2 && iTimeLeft == 0) PlaceBonusFood();
}

void TMainForm::PlaceBonusFood() {
  auto place = [this](int c, int r) {
    Board[r][c] = kCellBonus;
    iTimeLeft = kBonusLife;
    iBonusCol = c;
    iBonusRow = r;
  };
  for (int i = 0; i < kBonusTries; ++i) {
    const int c = Random(kBoardCols);
    const int r = Random(kBoardRows);
    if (Board[r][c] == kCellFloor) {
      place(c, r);
      return;
    }
  }
  TCell cell;
  if (FirstFloor(cell)) place(cell.Col, cell.Row);
}

int TMainForm::Random(int n) {
  // The result lies in 0..|n|-1, so Random(-3) gives 0 to 2.
  if (n == 0) return 0;
  // |n| fits in 64 bits even for the lowest int.
  const std::uint64_t bound = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(n)));
  std::uniform_int_distribution<std::uint64_t> spread(0, bound - 1);
  return static_cast<int>(spread(fRandom));
}

// Every seed gives a fixed sequence of draws, so a --seed value replays the same food placements
// for the same moves.
void TMainForm::Randomize(std::uint32_t seed) { fRandom.seed(seed); }
