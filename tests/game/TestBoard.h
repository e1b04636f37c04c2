// Helpers for tests of the game and the console: a temporary current folder,
// and boards laid out by hand.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/MainForm.h"
#include "tests/support/TempFolder.h"

namespace test {

// Twelve rows of twenty characters, each ending in a line feed.
inline std::string MazeText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// A game in progress on an empty floor: no serpent, no food, moving left.
inline void EmptyGame(TMainForm& form) {
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      form.Board[r][c] = kCellFloor;
      form.InDirection[r][c] = -1;
      form.OutDirection[r][c] = -1;
    }
  }
  form.fScore = 0.0f;
  form.iTimeLeft = 0;
  form.iDirection = 2;
  form.iLastDirection = 2;
  form.bPlaying = true;
}

// Lays a serpent out, head first; its length is the number of cells.
inline void PutSerpent(TMainForm& form, const std::vector<TCell>& cells, int direction) {
  const int n = static_cast<int>(cells.size());
  form.fLength = static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const TCell& c = cells[static_cast<std::size_t>(i)];
    form.Board[c.Row][c.Col] = n - i;
    form.InDirection[c.Row][c.Col] = direction;
    form.OutDirection[c.Row][c.Col] = direction;
  }
  form.iDirection = static_cast<std::int8_t>(direction);
  form.iLastDirection = static_cast<std::int8_t>(direction);
}

inline int CountCode(const TMainForm& form, std::int32_t code) {
  int n = 0;
  for (const auto& row : form.Board) {
    for (std::int32_t v : row) n += v == code ? 1 : 0;
  }
  return n;
}

// The cell of the head, or {-1, -1}.
inline TCell HeadOf(const TMainForm& form) {
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      if (static_cast<float>(form.Board[r][c]) == form.fLength) return {c, r};
    }
  }
  return {-1, -1};
}

}  // namespace test
