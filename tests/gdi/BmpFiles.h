// Writes small BMP files for tests: any of 1, 4, 8, 24 and 32 bits per pixel,
// bottom-up or top-down, from a picture of GDI colours.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"
#include "tests/support/TempFolder.h"

namespace testbmp {

struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<COLORREF> Pixels;  // rows top first
  COLORREF At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// A picture of two colours: a frame of `edge` and a diagonal, the rest `fill`.
inline TPicture TwoColours(int width, int height, COLORREF edge, COLORREF fill) {
  TPicture p{width, height, std::vector<COLORREF>(static_cast<std::size_t>(width) * height, fill)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1 || x == y) p.Pixels[y * width + x] = edge;
    }
  }
  return p;
}

inline void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// The file's bytes. Indexed depths take their colour table from the picture's colours.
inline std::vector<std::uint8_t> Encode(const TPicture& p, int bitCount, bool topDown = false) {
  std::vector<COLORREF> table;
  if (bitCount <= 8) {
    for (COLORREF c : p.Pixels) {
      if (std::find(table.begin(), table.end(), c) == table.end()) table.push_back(c);
    }
  }
  const std::uint32_t rowBytes = ((p.Width * bitCount + 31) / 32) * 4;
  const std::uint32_t tableBytes = static_cast<std::uint32_t>(bitCount <= 8 ? (1u << bitCount) * 4 : 0);
  const std::uint32_t offBits = 14 + 40 + tableBytes;
  std::vector<std::uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offBits + rowBytes * p.Height);
  Put32(b, 0);
  Put32(b, offBits);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(p.Width));
  Put32(b, static_cast<std::uint32_t>(topDown ? -p.Height : p.Height));
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(bitCount));
  Put32(b, 0);
  Put32(b, rowBytes * p.Height);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (std::uint32_t i = 0; i < tableBytes / 4; ++i) {
    COLORREF c = i < table.size() ? table[i] : 0;
    b.push_back(GetBValue(c));
    b.push_back(GetGValue(c));
    b.push_back(GetRValue(c));
    b.push_back(0);
  }
  for (int r = 0; r < p.Height; ++r) {
    const int y = topDown ? r : p.Height - 1 - r;
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (int x = 0; x < p.Width; ++x) {
      COLORREF c = p.At(x, y);
      if (bitCount <= 8) {
        auto index = static_cast<unsigned>(std::find(table.begin(), table.end(), c) - table.begin());
        const int bit = x * bitCount;
        row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bitCount - bit % 8));
      } else {
        const int at = x * (bitCount / 8);
        row[at] = GetBValue(c);
        row[at + 1] = GetGValue(c);
        row[at + 2] = GetRValue(c);
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// One folder per process for the files written, removed when the process ends.
inline const test::TTempFolder gTempFolder{"vipla-bmp"};

inline std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  return gTempFolder.Write(name, bytes);
}

inline std::string WriteBmp(const std::string& name, const TPicture& p, int bitCount, bool topDown = false) {
  return WriteFile(name, Encode(p, bitCount, topDown));
}

}  // namespace testbmp
