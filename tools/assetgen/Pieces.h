// The 35 x 35 board tiles: floor, food, bonus food, serpent pieces and wall pieces.
#pragma once

#include <optional>
#include <vector>

#include "Raster.h"
#include "Shading.h"

namespace assetgen {

constexpr int kTile = 35;
constexpr float kBodyHalf = 10.5f;  // serpent body half-width, same on every piece
constexpr float kWallHalf = 13.5f;  // wall half-width, same on every piece

// Edges a piece joins, as bits.
enum EJoin : unsigned { jTop = 1, jRight = 2, jBottom = 4, jLeft = 8 };

// Joins of serpent pieces 0..9 (heads join only their back edge) and wall pieces 0..10.
unsigned SerpentJoins(int piece);
unsigned WallJoins(int piece);

// Where a serpent's head sits: the neck's base, the direction of travel and the running length there.
struct THead {
  float fBaseX, fBaseY, fDirX, fDirY, fU;
};

// A serpent along `path` (running length in pixels), with a head at the end when given.
TField SerpentField(std::vector<TPathPoint> path, std::optional<THead> head);

TImage MakeFloor();
TImage MakeFood();
TImage MakeFood2();
TImage MakeSerpentPiece(int piece);
TImage MakeWallPiece(int piece);

// Apple and golden egg shapes, for the tiles and for decoration elsewhere.
TField AppleField(float cx, float cy, float size);
TField EggField(float cx, float cy, float size);

}  // namespace assetgen
