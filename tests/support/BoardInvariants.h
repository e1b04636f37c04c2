// What holds of the board of a game in progress, checked by the property and
// soak runs after every tick.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "game/MainForm.h"

namespace test {

// True when b is one of the four cells that TMainForm::NextCell gives from a's column and row, for
// directions 0 to 3.
inline bool Adjacent(TCell a, TCell b) {
  for (int d = 0; d < 4; ++d) {
    if (TMainForm::NextCell(d, a.Col, a.Row) == b) return true;
  }
  return false;
}

// The first broken invariant of a game in progress, or empty. foodExpected:
// the board still has room for food.
inline std::string CheckInProgress(const TMainForm& form, bool foodExpected) {
  // Indexed directly by piece code and holding that piece's cell. {-1, -1} means no piece with
  // that code has been seen yet, so Row >= 0 shows a code that is already taken.
  std::array<TCell, kLastPiece + 1> byCode;
  byCode.fill(TCell{-1, -1});
  // lowest starts above every code, so the first piece found lowers it.
  int pieces = 0, heads = 0, bonuses = 0, foods = 0, lowest = kLastPiece + 1;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      const std::int32_t v = form.Board[r][c];
      const bool piece = IsPiece(v);
      // This runs before the piece test, so a floor, wall, food or bonus cell that carries any
      // direction fails at once.
      if (!piece && (form.InDirection[r][c] != kNoDirection || form.OutDirection[r][c] != kNoDirection)) {
        return "direction on a cell without serpent";
      }
      bonuses += v == kCellBonus ? 1 : 0;
      foods += v == kCellFood ? 1 : 0;
      // The head is the cell whose code equals the length. For example, with fLength 5.0 and
      // pieces coded 3, 4 and 5, only the cell coded 5 counts.
      heads += static_cast<float>(v) == form.fLength ? 1 : 0;
      if (!piece) {
        if (v != kCellWall && v != kCellFloor && v != kCellFood && v != kCellBonus)
          return "stray code " + std::to_string(v);
        continue;
      }
      if (byCode[static_cast<std::size_t>(v)].Row >= 0) return "two pieces with code " + std::to_string(v);
      byCode[static_cast<std::size_t>(v)] = {c, r};
      ++pieces;
      lowest = std::min(lowest, static_cast<int>(v));
    }
  }
  const int length = static_cast<int>(form.fLength);
  if (heads != 1) return "heads: " + std::to_string(heads);
  if (pieces > length) return "more pieces than the length";
  // The length may run at most 6 ahead of the pieces. Length 10 with 5 pieces passes; length 11
  // with 4 pieces fails.
  if (length - pieces > 6) return "length too far ahead of the pieces";
  // Each code from the lowest up to the head must be present and next to the code above it. With
  // codes 3, 4 and 5 and length 5, this checks 3 to 4, then 4 to 5.
  for (int v = lowest; v < length; ++v) {
    const TCell a = byCode[static_cast<std::size_t>(v)];
    const TCell b = byCode[static_cast<std::size_t>(v) + 1];
    if (a.Row < 0 || b.Row < 0) return "chain broken at " + std::to_string(v);
    if (!Adjacent(a, b)) return "pieces not adjacent at " + std::to_string(v);
  }
  if (bonuses > 1) return "more than one bonus food";
  // The bonus timer runs exactly while one bonus lies on the board.
  if ((form.iTimeLeft > 0) != (bonuses == 1)) return "time left without bonus food, or the reverse";
  if (bonuses == 1 && form.Board[form.iBonusRow][form.iBonusCol] != kCellBonus) return "bonus cell misplaced";
  if (foods > 1) return "more than one food";
  if (foodExpected && foods != 1) return "food missing";
  return {};
}

}  // namespace test
