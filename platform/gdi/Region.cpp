/*
 * Changed areas are kept as a short list of rectangles that never overlap one another. Add merges
 * a new rectangle with every piece it overlaps, or touches at little cost, repeating as the merged
 * piece grows; past MaxRects it joins the pair whose union adds the fewest pixels and adds that
 * union again. Right and bottom edges are exclusive throughout.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <limits>

namespace gdi {
namespace {

// Pixels the union of a and b holds beyond the two.
long long Waste(const RECT& a, const RECT& b) { return Area(Union(a, b)) - Area(a) - Area(b); }

// Overlapping pieces become one; so do pieces that touch, when their union
// adds little (a rectangle grown row by row, letters of one line).
bool Merges(const RECT& a, const RECT& b) {
  // Touching includes the eight neighbours: a grown by one pixel on each side. For 10x10 squares
  // at (0,0) and (10,10) the union wastes 200 pixels against a limit of 200 / 4 + 64 = 114, so
  // they stay apart; side by side squares waste 0 and merge.
  if (!IsEmpty(Intersection(a, b))) return true;
  const RECT grown{a.left - 1, a.top - 1, a.right + 1, a.bottom + 1};
  if (IsEmpty(Intersection(grown, b))) return false;
  return Waste(a, b) <= (Area(a) + Area(b)) / 4 + 64;
}

}  // namespace

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersection(const RECT& a, const RECT& b) {
  // The result may be inverted when a and b do not meet, so callers test it with IsEmpty.
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

RECT Union(const RECT& a, const RECT& b) {
  // Empty operands are ignored, which lets Bounds start from an empty RECT.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The product is widened to 64 bits before multiplying.
long long Area(const RECT& r) { return IsEmpty(r) ? 0 : static_cast<long long>(r.right - r.left) * (r.bottom - r.top); }

void TRegion::Add(const RECT& r) {
  if (IsEmpty(r)) return;
  // The common case first: the next row of the piece added last.
  if (!fRects.empty() && r.left == fRects.back().left && r.right == fRects.back().right &&
      r.top == fRects.back().bottom) {
    // The last piece grows downward only if the grown rectangle overlaps no other piece, keeping
    // pieces apart; otherwise the general path below runs.
    const RECT grown{r.left, fRects.back().top, r.right, r.bottom};
    if (std::none_of(fRects.begin(), fRects.end() - 1,
                     [&](const RECT& other) { return !IsEmpty(Intersection(other, grown)); })) {
      fRects.back() = grown;
      return;
    }
  }
  RECT piece = r;
  // A merged piece may now reach others: until none merges.
  for (bool merged = true; merged;) {
    merged = false;
    // The scan restarts after each merge because the removal below moves the last piece into slot
    // i.
    for (std::size_t i = 0; i < fRects.size(); ++i) {
      if (!Merges(fRects[i], piece)) continue;
      piece = Union(piece, fRects[i]);
      // Swap-and-pop removal, so the order of pieces is not kept.
      fRects[i] = fRects.back();
      fRects.pop_back();
      merged = true;
      break;
    }
  }
  fRects.push_back(piece);
  if (fRects.size() <= MaxRects) return;
  // Every pair of the MaxRects + 1 pieces is tried, the first pair with the least waste winning.
  std::size_t first = 0;
  std::size_t second = 1;
  long long least = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < fRects.size(); ++i) {
    for (std::size_t j = i + 1; j < fRects.size(); ++j) {
      const long long waste = Waste(fRects[i], fRects[j]);
      if (waste < least) {
        least = waste;
        first = i;
        second = j;
      }
    }
  }
  const RECT both = Union(fRects[first], fRects[second]);
  // second is greater than first, so erasing it first leaves first's index valid.
  fRects.erase(fRects.begin() + static_cast<std::ptrdiff_t>(second));
  fRects.erase(fRects.begin() + static_cast<std::ptrdiff_t>(first));
  // Added again because the union may overlap or touch other pieces; the count falls by one each
  // time, so the recursion ends.
  Add(both);
}

void TRegion::Add(const TRegion& other, LONG dx, LONG dy) {
  for (const RECT& r : other.fRects) Add(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
}

void TRegion::Clip(const RECT& bounds) {
  std::vector<RECT> kept;
  for (const RECT& r : fRects) {
    const RECT inside = Intersection(r, bounds);
    if (!IsEmpty(inside)) kept.push_back(inside);
  }
  fRects = std::move(kept);
}

RECT TRegion::Bounds() const {
  RECT all{};
  for (const RECT& r : fRects) all = Union(all, r);
  return all;
}

bool TRegion::Touches(const RECT& r) const {
  return std::any_of(fRects.begin(), fRects.end(), [&](const RECT& piece) { return !IsEmpty(Intersection(piece, r)); });
}

}  // namespace gdi
