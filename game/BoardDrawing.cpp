// Drawing of the board and the status text onto the scene, and the choice of
// tile for each serpent and wall cell.
#include "game/MainForm.h"

#include <algorithm>

#include "engine/DDUtil.h"
#include "engine/E_DDSurface.h"
#include "engine/E_DDraw.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr int kScoreY = 490;
constexpr int kTimeY = 520;
constexpr COLORREF kTextColour = 0xC82832;
constexpr COLORREF kTextBack = 0xC0C0C0;
constexpr DWORD kBltFxSize = 100;

}  // namespace

void TMainForm::DrawBoard() {
  // With no display running (it failed, or start-up never reached it) there is
  // nothing to draw on and nothing would be shown: no error box on every tick.
  if (!DD7->Running) return;
  DDScene7->WriteXY(kBoardLeft, kScoreY, "Score: " + FloatToStr(fScore) + "      ", kTextColour, kTextBack);
  const std::string timeLine = iTimeLeft > 0 ? "TimeLeft: " + IntToStr(iTimeLeft) + "  " : std::string(20, ' ');
  DDScene7->WriteXY(kBoardLeft, kTimeY, timeLine, kTextColour, kTextBack);

  IDirectDrawSurface7* scene = DDScene7->SceneSurface.Get();
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      const std::int32_t code = Board[r][c];
      IDirectDrawSurface7* sprite = nullptr;
      if (code <= kLastSerpentTile) {
        sprite = sprPiece[static_cast<std::size_t>(SerpentPiece(c, r))].Get();
      } else if (code == kCellWall) {
        sprite = sprWall[static_cast<std::size_t>(WallPiece(c, r))].Get();
      } else if (code == kCellFloor) {
        sprite = sprTile.Get();
      } else if (code == kCellFood) {
        sprite = sprFood.Get();
      } else if (code == kCellBonus) {
        sprite = sprFood2.Get();
      } else {
        continue;  // no tile for codes above bonus food
      }
      BltFx(scene, sprite, dwBltFlags, kBoardTop + r * rcTile.bottom, kBoardLeft + c * rcTile.right, rcTile,
            BltEffects);
    }
  }
  DD7->Flip();
}

int TMainForm::SerpentPiece(int col, int row) const {
  using enum TDirection;
  const auto out = static_cast<TDirection>(OutDirection[row][col]);
  if (static_cast<float>(Board[row][col]) == fLength) {
    switch (out) {
      case Up: return 9;
      case Down: return 8;
      case Left: return 6;
      case Right: return 7;
      default: return 3;
    }
  }
  const auto in = static_cast<TDirection>(InDirection[row][col]);
  if (in == out && (in == Up || in == Down)) return 0;
  if (in == out && (in == Left || in == Right)) return 1;
  if ((in == Down && out == Right) || (in == Left && out == Up)) return 2;
  if ((in == Up && out == Right) || (in == Left && out == Down)) return 3;
  if ((in == Right && out == Down) || (in == Up && out == Left)) return 4;
  if ((in == Right && out == Up) || (in == Down && out == Left)) return 5;
  return 3;
}

int TMainForm::WallPiece(int col, int row) const {
  const auto wall = [&](TDirection direction) { return IsNeighbour(col, row, kCellWall, DirectionCode(direction)); };
  const bool l = wall(TDirection::Left);
  const bool r = wall(TDirection::Right);
  const bool u = wall(TDirection::Up);
  const bool d = wall(TDirection::Down);
  if (!l && !r && (u || d)) return 0;
  if (!u && !d && (l || r)) return 1;
  if (u && r && !l && !d) return 2;
  if (r && d && !l && !u) return 3;
  if (l && d && !r && !u) return 4;
  if (l && u && !r && !d) return 5;
  if (u && r && d && !l) return 6;
  if (l && r && d && !u) return 7;
  if (l && u && d && !r) return 8;
  if (l && u && r && !d) return 9;
  if (l && u && r && d) return 10;
  return 1;  // a wall standing alone
}

bool TMainForm::IsNeighbour(int col, int row, std::int32_t code, int direction) const {
  switch (static_cast<TDirection>(direction)) {
    case TDirection::Up: --row; break;
    case TDirection::Down: ++row; break;
    case TDirection::Left: --col; break;
    case TDirection::Right: ++col; break;
    default: break;  // the cell itself
  }
  // No wrap-around: the board's edge has no neighbour beyond it.
  if (col < 0 || col >= kBoardCols || row < 0 || row >= kBoardRows) return false;
  return Board[row][col] == code;
}

void TMainForm::SetupTiles() {
  BltEffects = DDBLTFX{};
  BltEffects.dwSize = kBltFxSize;
  dwBltFlags = 0;
  if (DD7->Resolution == tr800x600) {
    rcTile = RECT{0, 0, kTileEdge, kTileEdge};
    return;
  }
  // Other resolutions keep the origin and copy the tiles plainly: the edge is
  // the largest, up to the bitmaps' 35, at which the whole board fits the screen.
  const LONG width = DD7->ScreenRect.right - DD7->ScreenRect.left;
  const LONG height = DD7->ScreenRect.bottom - DD7->ScreenRect.top;
  const LONG edge =
      std::clamp(std::min((width - kBoardLeft) / kBoardCols, (height - kBoardTop) / kBoardRows), LONG{1}, kTileEdge);
  rcTile = RECT{0, 0, edge, edge};
}
