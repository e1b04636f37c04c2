// BMP files read into pixel stores: the headers checked against limits and the
// file's real size first; plain 24-bit files read row by row, the other kinds
// through SDL's loader.
#pragma once

#include <optional>
#include <string>

#include "platform/gdi/PixelStore.h"

namespace gdi {

// A picture as 32-bit XRGB rows, top row first, Width pixels a row.
struct TBmpPixels {
  TBmpPixels(int width, int height);
  int Width;
  int Height;
  TPixelStore Store;
};

// The picture in a file named by its Windows name; empty when it is no BMP
// file this reader takes, or larger than kMaxBitmapSide or kMaxBitmapPixels (Gdi.h).
std::optional<TBmpPixels> ReadBmp(const std::string& windowsName);

}  // namespace gdi
