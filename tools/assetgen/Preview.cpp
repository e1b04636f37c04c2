// A sample board on the background, to look at the tiles together.
#include <array>
#include <string>
#include <utility>

#include "Artwork.h"
#include "Pieces.h"

namespace assetgen {

namespace {

// Every string must hold kCols characters, because the cell loop in MakePreview reads kMaze[r][c]
// for every column.
constexpr int kCols = 20, kRows = 12;

const std::array<std::string, kRows> kMaze = {
    "####################", "#.....#............#", "#.....#....#.......#", "#..........#.......#",
    "######.....#....####", "#.........###......#", "#..........#.......#", "#..........#...#...#",
    "#..................#", "#........#.........#", "#........#.........#", "####################",
};

// The wall piece a wall cell shows, from which of its four neighbours are walls.
int WallPiece(int row, int col) {
  // Cells off the board do not count as walls. For example, the corner (0, 0) sees walls only to
  // the right and below, so it gets piece 3.
  const auto wall = [&](int r, int c) { return r >= 0 && c >= 0 && r < kRows && c < kCols && kMaze[r][c] == '#'; };
  const bool l = wall(row, col - 1), r = wall(row, col + 1), u = wall(row - 1, col), d = wall(row + 1, col);
  if (!l && !r && (u || d)) return 0;
  if (!u && !d && (l || r)) return 1;
  if (!l && u && r && !d) return 2;
  if (!l && !u && r && d) return 3;
  if (l && !u && !r && d) return 4;
  if (l && u && !r && !d) return 5;
  if (!l && u && r && d) return 6;
  if (l && !u && r && d) return 7;
  if (l && u && !r && d) return 8;
  if (l && u && r && !d) return 9;
  if (l && u && r && d) return 10;
  // A wall with no wall neighbours matches none of the cases and shows piece 1.
  return 1;
}

// Serpent piece from the direction the piece was entered and left: 0 up, 1 down, 2 left, 3 right.
int BodyPiece(int in, int out) {
  // Rows are the direction of entry and columns the direction of exit, both numbered as in Step.
  // For example, entering moving right (3) and leaving moving down (1) gives table[3][1] = 4.
  static const int table[4][4] = {{0, 3, 4, 3}, {3, 0, 5, 2}, {2, 3, 1, 3}, {5, 4, 3, 1}};
  return table[in][out];
}

// Rows are compared before columns, and two equal cells give 3.
int Step(std::pair<int, int> a, std::pair<int, int> b) {
  if (b.first < a.first) return 0;
  if (b.first > a.first) return 1;
  if (b.second < a.second) return 2;
  return 3;
}

}  // namespace

TImage MakePreview(const TImage& back) {
  TImage img = back;
  // TImage has no default constructor, so the array needs placeholder images before the real
  // pieces replace them.
  std::array<TImage, 10> pieces{TImage(1, 1), TImage(1, 1), TImage(1, 1), TImage(1, 1), TImage(1, 1),
                                TImage(1, 1), TImage(1, 1), TImage(1, 1), TImage(1, 1), TImage(1, 1)};
  for (int i = 0; i < 10; ++i) pieces[static_cast<std::size_t>(i)] = MakeSerpentPiece(i);
  const TImage floor = MakeFloor();
  const TImage food = MakeFood();
  const TImage food2 = MakeFood2();

  std::array<std::array<const TImage*, kCols>, kRows> cells{};
  std::vector<TImage> walls;
  // All eleven walls are pushed before any address is taken, because a later push_back could move
  // the storage and leave the cell pointers dangling.
  for (int i = 0; i <= 10; ++i) walls.push_back(MakeWallPiece(i));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      cells[r][c] = kMaze[r][c] == '#' ? &walls[static_cast<std::size_t>(WallPiece(r, c))] : &floor;

  // Serpents as cells (row, column) from tail to head.
  const std::vector<std::vector<std::pair<int, int>>> serpents = {
      {{9, 1}, {9, 2}, {9, 3}, {8, 3}, {7, 3}, {7, 4}, {7, 5}, {8, 5}, {9, 5}, {9, 6}, {9, 7}, {8, 7},
       {7, 7}, {6, 7}, {6, 8}, {7, 8}, {7, 9}, {6, 9}, {5, 9}, {5, 8}, {5, 7}, {5, 6}, {5, 5}},
      {{2, 13}, {2, 14}, {2, 15}},
      {{6, 14}, {7, 14}, {8, 14}},
      {{3, 3}, {2, 3}, {1, 3}},
  };
  for (const auto& s : serpents) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      // The last cell has no successor, so it uses the step that reached it. The first cell reuses
      // its exit, so the tail is entered straight.
      const int out = i + 1 < s.size() ? Step(s[i], s[i + 1]) : Step(s[i - 1], s[i]);
      const int in = i > 0 ? Step(s[i - 1], s[i]) : out;
      // The head is chosen by direction of travel: up 9, down 8, left 6, right 7. For example, (3,
      // 3) to (1, 3) moves up and ends in piece 9.
      const int piece = i + 1 < s.size() ? BodyPiece(in, out) : (out == 0 ? 9 : out == 1 ? 8 : out == 2 ? 6 : 7);
      cells[s[i].first][s[i].second] = &pieces[static_cast<std::size_t>(piece)];
    }
  }
  // Food is set after the serpents, so it replaces any serpent piece in the same cell.
  cells[3][16] = &food;
  cells[9][12] = &food2;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) img.Over(*cells[r][c], kBoardX + c * kTile, kBoardY + r * kTile);

  // Status lines as the game writes them: blue on silver boxes.
  for (const auto& [y, w] : {std::pair{490, 130}, std::pair{520, 110}})
    for (int yy = y; yy < y + 20; ++yy)
      for (int x = 50; x < 50 + w; ++x) img.At(x, yy) = FromBytes(192, 192, 192);
  return img;
}

}  // namespace assetgen
