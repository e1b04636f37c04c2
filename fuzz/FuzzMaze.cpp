// Fuzz target: one maze file through LoadMaze and NewGame, then a few ticks
// with turns, checking that the board holds only codes a game can make.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/Scratch.h"
#include "game/MainForm.h"

namespace {

constexpr int kTicks = 40;
constexpr const char* kTurns[] = {"+UP", "+LEFT", "+DOWN", "+RIGHT"};

void Require(bool holds) {
  if (!holds) std::abort();
}

void CheckBoard(const TMainForm& form) {
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      const std::int32_t m = form.Maze[r][c];
      Require(m == kCellWall || m == kCellFloor);
      const std::int32_t v = form.Board[r][c];
      Require(IsPiece(v) || (v >= kCellWall && v <= kCellBonus));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TMainForm form(nullptr);
  form.szMazeName = fuzz::WriteScratch("board.maz", data, size);
  form.Randomize(static_cast<std::uint32_t>(size));
  form.NewGame();
  CheckBoard(form);
  for (int tick = 0; tick < kTicks && form.bPlaying; ++tick) {
    if (tick % 5 == 4) form.ExecCommand(kTurns[(tick / 5) % 4], false);
    form.ClockTimer(form.Clock);
    CheckBoard(form);
  }
  form.C_Memo->Lines.Clear();
  return 0;
}
