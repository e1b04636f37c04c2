/*
 * Reads a BMP file into a TBmpPixels store. HeaderIsSane first checks the headers against size
 * limits and the file's length. Uncompressed 24-bit files with the 40-byte header are then read
 * directly by ReadPlain24. Any other file is closed and reloaded through SDL_LoadBMP and blitted
 * into the store as 32-bit pixels. Both paths yield XRGB rows, top row first, with the top byte
 * zero.
 */
#include "platform/gdi/BmpFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Bytes.h"
#include "platform/kernel/Files.h"

namespace gdi {
namespace {

using kernel::Le16;
using kernel::Le32;

// Checks what the headers claim against limits and the file's real size
// before anything is allocated from them.
bool HeaderIsSane(std::FILE* f) {
  // The 54 bytes are the 14-byte file header plus the 40-byte info header.
  BYTE h[54] = {};
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  long fileSize = std::ftell(f);
  std::rewind(f);
  // 26 bytes is the 14-byte file header plus the 12-byte core header, the smallest file accepted.
  // A shorter file reads fewer bytes.
  if (fileSize < 26 || std::fread(h, 1, std::min<long>(fileSize, 54), f) < 26) return false;
  if (h[0] != 'B' || h[1] != 'M') return false;
  std::uint32_t offBits = Le32(h + 10);
  std::uint32_t infoSize = Le32(h + 14);
  long long width = 0;
  long long height = 0;
  int bitCount = 0;
  std::uint32_t compression = 0;
  // The 12-byte core header holds 16-bit sizes; its height is signed.
  if (infoSize == 12) {
    width = Le16(h + 18);
    height = static_cast<std::int16_t>(Le16(h + 20));
    bitCount = Le16(h + 24);
  } else if (infoSize >= 40 && infoSize <= 124 && fileSize >= 54) {
    width = static_cast<std::int32_t>(Le32(h + 18));
    height = static_cast<std::int32_t>(Le32(h + 22));
    bitCount = Le16(h + 28);
    compression = Le32(h + 30);
  } else {
    return false;
  }
  // A negative height marks a top-down file, so only its size counts here.
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
  // The product is taken in long long, so two sides at the limit cannot overflow it.
  if (width * height > kMaxBitmapPixels) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return false;
  }
  // The pixel data must start after both headers and inside the file.
  if (offBits < 14 + infoSize || offBits >= static_cast<std::uint32_t>(fileSize)) return false;
  // Only uncompressed and bit-field files have a fixed data size. Rows are padded to 4 bytes: a
  // width of 3 at 24 bits needs 72 bits, and (72+31)/32*4 gives 12 bytes.
  if (compression == 0 || compression == 3) {
    long long rowBytes = ((width * bitCount + 31) / 32) * 4;
    if (offBits + rowBytes * height > fileSize) return false;
  }
  return true;
}

struct TSurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using TSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceFree>;

// The common file, uncompressed 24-bit with the 40-byte header, read row by
// row straight into the bitmap's memory; null for any other kind. The headers
// have passed HeaderIsSane.
std::optional<TBmpPixels> ReadPlain24(std::FILE* f) {
  BYTE h[54] = {};
  std::rewind(f);
  if (std::fread(h, 1, sizeof h, f) != sizeof h) return std::nullopt;
  // Returning null here is not a failure, since ReadBmp then falls back to SDL.
  if (Le32(h + 14) != 40 || Le16(h + 28) != 24 || Le32(h + 30) != 0) return std::nullopt;
  const auto width = static_cast<std::int32_t>(Le32(h + 18));
  const auto rawHeight = static_cast<std::int32_t>(Le32(h + 22));
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  // Seeks to the pixel offset given in the header, skipping whatever lies between the headers and
  // the pixels.
  if (std::fseek(f, static_cast<long>(Le32(h + 10)), SEEK_SET) != 0) return std::nullopt;
  TBmpPixels bitmap(width, height);
  std::vector<BYTE> row(static_cast<std::size_t>((width * 24 + 31) / 32) * 4);
  for (int i = 0; i < height; ++i) {
    if (std::fread(row.data(), 1, row.size(), f) != row.size()) return std::nullopt;
    const int y = rawHeight < 0 ? i : height - 1 - i;  // bottom-up unless the height is negative
    std::uint32_t* to = bitmap.Store.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const BYTE* bgr = &row[static_cast<std::size_t>(x) * 3];
      // The file stores each pixel as blue, green, red, which becomes 0x00RRGGBB.
      to[x] = static_cast<std::uint32_t>(bgr[2]) << 16 | static_cast<std::uint32_t>(bgr[1]) << 8 | bgr[0];
    }
  }
  return bitmap;
}

}  // namespace

TBmpPixels::TBmpPixels(int width, int height)
    : Width(width), Height(height), Store(static_cast<std::size_t>(width) * height) {
  Store.Populate();  // made to be filled
}

std::optional<TBmpPixels> ReadBmp(const std::string& windowsName) {
  {
    kernel::TFilePtr f = kernel::OpenForRead(windowsName);
    if (!f || !HeaderIsSane(f.get())) return std::nullopt;
    // A plain file cut short also comes back empty here and is retried through SDL.
    if (auto plain = ReadPlain24(f.get())) return plain;
  }
  std::string path = kernel::ResolvePath(windowsName);
  const TSurfacePtr loaded(SDL_LoadBMP(path.c_str()));
  if (loaded == nullptr) return std::nullopt;
  // Converted straight into the bitmap's memory: no intermediate surface.
  TBmpPixels bitmap(loaded->w, loaded->h);
  // The target surface wraps the bitmap's own memory, so the blit writes the pixels in place.
  // Freeing the surface leaves that memory with the bitmap.
  const TSurfacePtr target(SDL_CreateRGBSurfaceWithFormatFrom(bitmap.Store.data(), loaded->w, loaded->h, 32,
                                                              loaded->w * 4, SDL_PIXELFORMAT_RGB888));
  if (target == nullptr) return std::nullopt;
  // Blending is turned off so that source alpha is copied rather than blended.
  SDL_SetSurfaceBlendMode(loaded.get(), SDL_BLENDMODE_NONE);
  if (SDL_BlitSurface(loaded.get(), nullptr, target.get(), nullptr) != 0) return std::nullopt;
  // Clearing the top byte makes these pixels match the plain path's XRGB with a zero top byte.
  for (std::uint32_t& pixel : bitmap.Store) pixel &= 0xFFFFFF;
  return bitmap;
}

}  // namespace gdi
