// What changed in a picture, as a few rectangles: pieces that overlap, or that
// touch with little waste, are kept as one.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/kernel/WinTypes.h"

namespace gdi {

class TRegion {
 public:
  // At most this many rectangles are kept; beyond, the two that waste least
  // together become one.
  static constexpr std::size_t MaxRects = 32;

  // Adds a rectangle (left, top inside; right, bottom outside); an empty one adds nothing.
  void Add(const RECT& r);
  // Adds every rectangle of another region, moved by dx, dy.
  void Add(const TRegion& other, LONG dx = 0, LONG dy = 0);
  void Clear() { fRects.clear(); }
  // Keeps only what lies inside `bounds`.
  void Clip(const RECT& bounds);

  bool Empty() const { return fRects.empty(); }
  // Rectangles that do not overlap, in no particular order.
  const std::vector<RECT>& Rects() const { return fRects; }
  // The smallest rectangle holding all of them; empty for an empty region.
  RECT Bounds() const;
  // True when some rectangle of the region overlaps r.
  bool Touches(const RECT& r) const;

 private:
  std::vector<RECT> fRects;
};

// Rectangle helpers; a rectangle with right <= left or bottom <= top is empty.
bool IsEmpty(const RECT& r);
RECT Intersection(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
long long Area(const RECT& r);

}  // namespace gdi
