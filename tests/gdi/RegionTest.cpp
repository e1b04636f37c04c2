/*
 * Checks gdi::TRegion, which keeps added rectangles as pieces: each non-empty rectangle added must
 * lie inside one piece, pieces must not overlap, total area stays near what was added, and past
 * TRegion::MaxRects the closest pieces merge. It also checks adding with an offset, clipping,
 * bounds, touch queries and clearing.
 */
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Since pieces are disjoint, the sum of their areas is the area covered, an upper bound on waste.
long long Covered(const gdi::TRegion& region) {
  long long area = 0;
  for (const RECT& r : region.Rects()) area += gdi::Area(r);
  return area;
}

// True only when one piece holds all of r; r spread over two pieces gives false.
bool Inside(const gdi::TRegion& region, const RECT& r) {
  for (const RECT& piece : region.Rects()) {
    if (gdi::Intersection(piece, r) == r) return true;
  }
  return false;
}

TEST(Region, KeepsWhatWasAddedInFewRectanglesWithLittleWaste) {
  struct TCase {
    const char* Name;
    std::vector<RECT> Added;
    std::size_t Rects;   // kept
    long long MostArea;  // covered at the most
  };
  // For example, 10 by 10 squares at 0,0 and 5,5 cover 175 pixels but may become their 15 by 15
  // bounds, 225.
  const TCase cases[] = {
      {"empty rectangles add nothing", {{5, 5, 5, 9}, {3, 4, 2, 8}}, 0, 0},
      {"a cell grown row by row", {{50, 60, 85, 61}, {50, 61, 85, 62}, {50, 62, 85, 63}}, 1, 35 * 3},
      {"overlapping pieces", {{0, 0, 10, 10}, {5, 5, 15, 15}}, 1, 15 * 15},
      {"two cells far apart stay apart", {{50, 60, 85, 95}, {715, 445, 750, 480}}, 2, 2 * 35 * 35},
      {"side by side on the same rows", {{50, 60, 85, 95}, {85, 60, 120, 95}}, 1, 70 * 35},
      {"a letter's rows of other widths", {{10, 0, 14, 1}, {9, 1, 16, 2}, {10, 2, 15, 3}}, 1, 7 * 3},
      {"a thin row touching a tall column only at a corner", {{0, 0, 1, 100}, {1, 100, 101, 101}}, 2, 200},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    gdi::TRegion region;
    for (const RECT& r : c.Added) region.Add(r);
    EXPECT_EQ(region.Rects().size(), c.Rects);
    EXPECT_LE(Covered(region), c.MostArea);
    for (const RECT& r : c.Added) {
      if (!gdi::IsEmpty(r)) {
        EXPECT_TRUE(Inside(region, r));
      }
    }
    for (std::size_t i = 0; i < region.Rects().size(); ++i) {
      for (std::size_t j = i + 1; j < region.Rects().size(); ++j) {
        EXPECT_TRUE(gdi::IsEmpty(gdi::Intersection(region.Rects()[i], region.Rects()[j])));
      }
    }
  }
}

TEST(Region, BeyondItsCountTheClosestPiecesBecomeOne) {
  gdi::TRegion region;
  // A grid of small squares with wide gaps, then one more square next to the first.
  std::vector<RECT> added;
  for (LONG y = 0; y < 6; ++y) {
    for (LONG x = 0; x < 6; ++x) added.push_back({x * 100, y * 100, x * 100 + 4, y * 100 + 4});
  }
  // Lies 2 pixels right of the first square, against 96-pixel gaps elsewhere, so it is the pair
  // cheapest to merge.
  added.push_back({6, 0, 10, 4});
  for (const RECT& r : added) region.Add(r);
  EXPECT_LE(region.Rects().size(), gdi::TRegion::MaxRects);
  for (const RECT& r : added) EXPECT_TRUE(Inside(region, r));
  EXPECT_LT(Covered(region), 600 * 600 / 10) << "merged into a few large pieces instead of neighbours";
}

TEST(Region, MovesClipsAndAnswersWhereItLies) {
  gdi::TRegion changed;
  changed.Add(RECT{0, 0, 10, 10});
  changed.Add(RECT{790, 590, 800, 600});
  gdi::TRegion moved;
  // Shifted by -5, the squares become -5,-5 to 5,5 and 785,585 to 795,595; clipping to 780 by 580
  // trims the first to 0,0,5,5 and drops the second.
  moved.Add(changed, -5, -5);
  moved.Clip(RECT{0, 0, 780, 580});
  ASSERT_EQ(moved.Rects().size(), 1u);
  EXPECT_EQ(moved.Rects().front(), (RECT{0, 0, 5, 5}));
  EXPECT_EQ(changed.Bounds(), (RECT{0, 0, 800, 600}));
  EXPECT_TRUE(changed.Touches(RECT{9, 9, 20, 20}));
  // Right and bottom are exclusive, so 10,10 meets only the first square's corner and does not
  // touch.
  EXPECT_FALSE(changed.Touches(RECT{10, 10, 20, 20}));
  changed.Clear();
  EXPECT_TRUE(changed.Empty());
  EXPECT_TRUE(gdi::IsEmpty(changed.Bounds()));
}

}  // namespace
