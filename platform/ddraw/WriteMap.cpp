/*
 * Keeps a coarse record of where drawing happened. The area is cut into kBlock-square blocks, and
 * each non-empty Add stamps the blocks it touches with a fresh count. LastIn gives the newest
 * stamp within a rectangle, and Since collects the blocks stamped after a given one, so a caller
 * can keep a stamp and later ask what changed since.
 */
#include "platform/ddraw/WriteMap.h"

#include <algorithm>
#include <cstddef>

namespace ddraw {

// Columns and rows round up, so a partial block at the right or bottom edge still gets a slot;
// every stamp starts at 0, meaning never drawn.
TWriteMap::TWriteMap(int width, int height)
    : fWidth(width),
      fHeight(height),
      fColumns((width + kBlock - 1) / kBlock),
      fBlocks(static_cast<std::size_t>(fColumns) * ((height + kBlock - 1) / kBlock), 0) {}

RECT TWriteMap::Blocks(const RECT& r) const {
  // Clips r to the map, then widens it outward to whole blocks; an empty or outside r gives an
  // empty rectangle, over which the loops run zero times.
  const RECT inside = gdi::Intersection(r, RECT{0, 0, fWidth, fHeight});
  if (gdi::IsEmpty(inside)) return {};
  return {inside.left / kBlock, inside.top / kBlock, (inside.right + kBlock - 1) / kBlock,
          (inside.bottom + kBlock - 1) / kBlock};
}

void TWriteMap::Add(const gdi::TRegion& drawn) {
  if (drawn.Empty()) return;
  ++fCount;
  for (const RECT& r : drawn.Rects()) {
    const RECT b = Blocks(r);
    for (LONG row = b.top; row < b.bottom; ++row) {
      std::fill_n(fBlocks.begin() + static_cast<std::ptrdiff_t>(row) * fColumns + b.left, b.right - b.left, fCount);
    }
  }
}

void TWriteMap::Add(const RECT& drawn) {
  gdi::TRegion region;
  region.Add(drawn);
  Add(region);
}

std::uint64_t TWriteMap::LastIn(const RECT& r) const {
  const RECT b = Blocks(r);
  std::uint64_t last = 0;
  for (LONG row = b.top; row < b.bottom; ++row) {
    const auto first = fBlocks.begin() + static_cast<std::ptrdiff_t>(row) * fColumns + b.left;
    last = std::max(last, *std::max_element(first, first + (b.right - b.left)));
  }
  return last;
}

void TWriteMap::Since(std::uint64_t since, const RECT& r, gdi::TRegion& into) const {
  const RECT b = Blocks(r);
  for (LONG row = b.top; row < b.bottom; ++row) {
    const std::uint64_t* blocks = fBlocks.data() + static_cast<std::ptrdiff_t>(row) * fColumns;
    for (LONG column = b.left; column < b.right;) {
      if (blocks[column] <= since) {
        ++column;
        continue;
      }
      const LONG start = column;
      while (column < b.right && blocks[column] > since) ++column;
      // Adjacent newer blocks of a row are joined into one rectangle, then clipped back to r.
      into.Add(gdi::Intersection(RECT{start * kBlock, row * kBlock, column * kBlock, (row + 1) * kBlock}, r));
    }
  }
}

}  // namespace ddraw
