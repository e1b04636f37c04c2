// The board's grid, its cell codes and the serpent's directions, as Board,
// Maze, InDirection and OutDirection hold them.
#pragma once

#include <array>
#include <cstdint>

constexpr int kBoardCols = 20;
constexpr int kBoardRows = 12;

// Where the board is drawn on the scene (pixels, at every resolution), and the edge of every tile bitmap.
constexpr std::int32_t kBoardLeft = 50;
constexpr std::int32_t kBoardTop = 60;
constexpr std::int32_t kTileEdge = 35;

// A grid of cell values, indexed [row][column]; 12 rows of 20 columns.
using TBoardGrid = std::array<std::array<std::int32_t, kBoardCols>, kBoardRows>;

// Cell codes. A serpent piece holds its age: 1 at the tail up to the length at the head.
constexpr std::int32_t kFirstPiece = 1;
constexpr std::int32_t kLastPiece = 249;
constexpr std::int32_t kAgeingLimit = 250;      // codes from here up never age
constexpr std::int32_t kLastSerpentTile = 258;  // codes up to here are drawn with a serpent tile
constexpr std::int32_t kCellWall = 259;
constexpr std::int32_t kCellFloor = 260;
constexpr std::int32_t kCellFood = 261;
constexpr std::int32_t kCellBonus = 262;

constexpr bool IsPiece(std::int32_t code) { return code >= kFirstPiece && code <= kLastPiece; }

// The serpent's directions; iDirection, the turn queue and the direction grids
// hold them as their codes 0..3.
enum class TDirection : std::int8_t { Up = 0, Down = 1, Left = 2, Right = 3 };
constexpr std::int8_t kNoDirection = -1;  // a direction grid's cell without serpent

constexpr std::int8_t DirectionCode(TDirection direction) { return static_cast<std::int8_t>(direction); }
// Up and Down, Left and Right: direction codes that differ only in their lowest bit.
constexpr bool AreOpposite(int a, int b) {
  const auto valid = [](int d) { return d >= DirectionCode(TDirection::Up) && d <= DirectionCode(TDirection::Right); };
  return valid(a) && valid(b) && (a ^ 1) == b;
}

// Where a new game's serpent starts, and the way it first goes.
constexpr int kStartCol = 4;
constexpr int kStartRow = 6;
constexpr std::int8_t kStartDirection = DirectionCode(TDirection::Left);
