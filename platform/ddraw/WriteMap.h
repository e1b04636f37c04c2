// What was drawn on a surface, and when: writes are counted, and each block of
// 16 x 16 pixels keeps the count of the last write that reached it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Region.h"

namespace ddraw {

class TWriteMap {
 public:
  TWriteMap(int width, int height);

  // Writes so far.
  std::uint64_t Count() const { return fCount; }
  // One write, of the pixels in `drawn`; nothing drawn is no write.
  void Add(const gdi::TRegion& drawn);
  void Add(const RECT& drawn);
  // The count of the latest write that reached r; 0 when none did.
  std::uint64_t LastIn(const RECT& r) const;
  // The blocks within r that writes after `since` reached, clipped to r, into `into`.
  void Since(std::uint64_t since, const RECT& r, gdi::TRegion& into) const;

 private:
  static constexpr int kBlock = 16;
  // The blocks a rectangle reaches, as block columns and rows (right, bottom outside).
  RECT Blocks(const RECT& r) const;

  int fWidth;
  int fHeight;
  int fColumns;
  std::vector<std::uint64_t> fBlocks;  // row by row
  std::uint64_t fCount = 0;
};

}  // namespace ddraw
