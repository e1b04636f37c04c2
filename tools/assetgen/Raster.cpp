// Float pictures, shading helpers and the file writers (BMP, PNG) of the asset generator.
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assetgen {

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
// t is not clamped: 0 gives a, 1 gives b, and values outside 0..1 extrapolate.
Rgb Mix(Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }
Rgb FromBytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// This is smoothstep. For example, v a quarter of the way from edge0 to edge1 gives t = 0.25 and
// 0.0625 * 2.5 = 0.15625.
float Smooth(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

float MixF(float a, float b, float t) { return a + (b - a) * t; }

// The low 24 bits are divided by their own maximum, so the result lies in 0..1 with both ends
// included.
float Hash2(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                    static_cast<std::uint32_t>(seed) * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

float ValueNoise(float x, float y, int period, int seed) {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  // The wrap keeps negative lattice coordinates in range. With period 4, -1 maps to ((-1 % 4) + 4)
  // % 4 = 3, so x = -0.5 and x = 3.5 read the same corners. The period must be positive.
  const auto wrap = [period](int v) { return ((v % period) + period) % period; };
  const int x0 = wrap(static_cast<int>(fx));
  const int y0 = wrap(static_cast<int>(fy));
  // x1 is wrapped again, so the last cell blends back into cell 0 and the noise joins seamlessly
  // across the period.
  const int x1 = wrap(x0 + 1);
  const int y1 = wrap(y0 + 1);
  const float tx = Smooth(0.0f, 1.0f, x - fx);
  const float ty = Smooth(0.0f, 1.0f, y - fy);
  const float top = MixF(Hash2(x0, y0, seed), Hash2(x1, y0, seed), tx);
  const float bottom = MixF(Hash2(x0, y1, seed), Hash2(x1, y1, seed), tx);
  return MixF(top, bottom, ty);
}

TImage::TImage(int width, int height, Rgb fill, float alpha)
    : iWidth(width),
      iHeight(height),
      vColor(static_cast<std::size_t>(width) * height, fill),
      vAlpha(static_cast<std::size_t>(width) * height, alpha) {}

// Colours mix straight, not premultiplied, by the layer's alpha. Coverage accumulates as a + old *
// (1 - a), so 0.5 over 0.5 gives 0.75. Layer pixels outside this picture are skipped.
void TImage::Over(const TImage& layer, int x, int y) {
  for (int ly = 0; ly < layer.Height(); ++ly) {
    for (int lx = 0; lx < layer.Width(); ++lx) {
      const int dx = x + lx;
      const int dy = y + ly;
      if (dx < 0 || dy < 0 || dx >= iWidth || dy >= iHeight) continue;
      const float a = layer.Alpha(lx, ly);
      At(dx, dy) = Mix(At(dx, dy), layer.At(lx, ly), a);
      Alpha(dx, dy) = a + Alpha(dx, dy) * (1.0f - a);
    }
  }
}

namespace {

// Clamped, then rounded to nearest: 0.5 gives 127.5, which rounds to 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Little-endian: the low byte comes first, as the BMP header needs.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

}  // namespace

void TImage::Bytes(int x, int y, std::uint8_t out[3]) const {
  const Rgb& c = At(x, y);
  out[0] = ToByte(c.r);
  out[1] = ToByte(c.g);
  out[2] = ToByte(c.b);
}

// The match is on the rounded bytes, not the floats. On a match only one channel is set, to an
// exact byte value. For example, (255, 0, 255) becomes green 1/255. When green is already 255, red
// moves up one step, or down one step at 255.
void AvoidColor(TImage& image, int r, int g, int b) {
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      std::uint8_t px[3];
      image.Bytes(x, y, px);
      if (px[0] != r || px[1] != g || px[2] != b) continue;
      Rgb& c = image.At(x, y);
      if (g < 255)
        c.g = (g + 1) / 255.0f;
      else
        c.r = (r < 255 ? r + 1 : r - 1) / 255.0f;
    }
  }
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that failed to open also leaves the stream failed, so both open and write errors end
  // here.
  if (!file) throw std::runtime_error("cannot write " + path);
}

void WriteBmp24(const TImage& image, const std::string& path) {
  // Rows round up to a multiple of 4 bytes. For example, width 35 gives 105 bytes, and (105 + 3) &
  // ~3 = 108, adding 3 padding bytes.
  const std::uint32_t rowSize = (static_cast<std::uint32_t>(image.Width()) * 3 + 3) & ~3u;
  const std::uint32_t dataSize = rowSize * static_cast<std::uint32_t>(image.Height());
  std::vector<std::uint8_t> out{'B', 'M'};
  // The total size is the 14-byte file header, plus the 40-byte info header, plus the pixel data.
  Put32(out, 14 + 40 + dataSize);
  Put32(out, 0);
  Put32(out, 14 + 40);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(image.Width()));
  Put32(out, static_cast<std::uint32_t>(image.Height()));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, dataSize);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // Rows run from the bottom of the picture to the top, with bytes in blue, green, red order.
  for (int y = image.Height() - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < image.Width(); ++x) {
      std::uint8_t px[3];
      image.Bytes(x, y, px);
      out.push_back(px[2]);
      out.push_back(px[1]);
      out.push_back(px[0]);
    }
    // Padding bytes are zeros that bring the row up to rowSize.
    out.resize(rowStart + rowSize, 0);
  }
  WriteFile(path, out);
}

void WriteBmp32(const TImage& image, const std::string& path) {
  // At 4 bytes per pixel every row is already a multiple of 4, so no padding is needed.
  const std::uint32_t dataSize = static_cast<std::uint32_t>(image.Width()) * image.Height() * 4;
  const std::uint32_t headerSize = 108;
  std::vector<std::uint8_t> out{'B', 'M'};
  Put32(out, 14 + headerSize + dataSize);
  Put32(out, 0);
  Put32(out, 14 + headerSize);
  Put32(out, headerSize);
  Put32(out, static_cast<std::uint32_t>(image.Width()));
  Put32(out, static_cast<std::uint32_t>(image.Height()));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 3);  // BI_BITFIELDS
  Put32(out, dataSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0x00ff0000u);  // red mask
  Put32(out, 0x0000ff00u);
  Put32(out, 0x000000ffu);
  Put32(out, 0xff000000u);              // alpha mask
  Put32(out, 0x73524742u);              // 'sRGB'
  // 40 info bytes, 16 of masks, 4 of colour space, then 36 + 12 zero bytes add up to the 108-byte
  // header.
  out.resize(out.size() + 36 + 12, 0);  // endpoints and gamma, unused for sRGB
  for (int y = image.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.Width(); ++x) {
      std::uint8_t px[3];
      image.Bytes(x, y, px);
      out.push_back(px[2]);
      out.push_back(px[1]);
      out.push_back(px[0]);
      out.push_back(ToByte(image.Alpha(x, y)));
    }
  }
  WriteFile(path, out);
}

void WritePng(const TImage& image, const std::string& path) {
  // Rows are collected top-down as interleaved RGBA with a stride of width * 4. stbi_write_png
  // returns 0 when it fails.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      std::uint8_t px[3];
      image.Bytes(x, y, px);
      rgba.insert(rgba.end(), px, px + 3);
      rgba.push_back(ToByte(image.Alpha(x, y)));
    }
  }
  if (stbi_write_png(path.c_str(), image.Width(), image.Height(), 4, rgba.data(), image.Width() * 4) == 0)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace assetgen
