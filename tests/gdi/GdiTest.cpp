/*
 * Checks the GDI layer: BMP files from testbmp load back pixel for pixel at each depth and row
 * order, malformed files give no bitmap, colours convert to and from raw pixels, StretchBlt,
 * Rectangle and TextOutA paint the expected pixels, and bad handles are refused. TCanvas wraps a
 * zeroed buffer in a memory DC, so untouched pixels read black. Tests that end on
 * gdi::LiveObjectCount() must delete each DC and bitmap they made before that check.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/gdi/BmpFiles.h"

namespace {

// Purple and yellow differ in red, green and blue alike, so a swapped channel or a wrong table
// index shows as a mismatched pixel.
constexpr COLORREF kPurple = RGB(128, 0, 128);
constexpr COLORREF kYellow = RGB(250, 220, 10);

// Zero width and height take the file's own size; a failed load returns null, which
// BadFilesLoadNothing relies on.
HBITMAP LoadFile(const std::string& path) {
  return LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
}

// Memory for a device context of one bit depth.
struct TCanvas {
  // Rows are padded to a multiple of four bytes: one pixel at 16 bits is 2 bytes, rounded to 4;
  // six at 32 bits are 24. Only whole-byte depths are used here. Bits points into Store, and the
  // zero fill makes a new canvas black.
  TCanvas(int width, int height, int bitCount) {
    Pixels.Width = width;
    Pixels.Height = height;
    Pixels.BitCount = bitCount;
    Pixels.Pitch = ((width * bitCount / 8) + 3) & ~3;
    Store.assign(static_cast<std::size_t>(Pixels.Pitch) * height, 0);
    Pixels.Bits = Store.data();
    DC = gdi::CreateMemoryDC(Pixels);
  }
  // The destructor body runs before Store is freed, so the DC goes before its memory.
  ~TCanvas() { DeleteDC(DC); }
  std::vector<BYTE> Store;
  gdi::TPixels Pixels;
  HDC DC;
};

TEST(Bitmaps, EveryDepthAndRowOrderGivesThePicture) {
  // At 35 pixels wide, rows need padding: 1 bit gives 35 bits, stored as 8 bytes; 24 bits give 105
  // bytes, stored as 108.
  const testbmp::TPicture picture = testbmp::TwoColours(35, 35, kPurple, kYellow);
  for (int bits : {1, 4, 8, 24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown);
      std::string path =
          testbmp::WriteBmp("pic" + std::to_string(bits) + (topDown ? "t" : "b") + ".bmp", picture, bits, topDown);
      HBITMAP bitmap = LoadFile(path);
      ASSERT_NE(bitmap, nullptr);
      BITMAP bm;
      // GetObjectA returns the bytes it filled; a full BITMAP shows the handle is a real bitmap.
      ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
      EXPECT_EQ(bm.bmWidth, 35);
      EXPECT_EQ(bm.bmHeight, 35);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ previous = SelectObject(dc, bitmap);
      int wrong = 0;
      for (int y = 0; y < 35; ++y) {
        for (int x = 0; x < 35; ++x) wrong += GetPixel(dc, x, y) != picture.At(x, y);
      }
      EXPECT_EQ(wrong, 0);
      // The old object goes back first, since deleting an object still selected fails, as
      // BadHandlesAreRefused shows for a brush.
      SelectObject(dc, previous);
      DeleteDC(dc);
      EXPECT_TRUE(DeleteObject(bitmap));
    }
  }
  EXPECT_EQ(gdi::LiveObjectCount(), 0);
}

TEST(Bitmaps, BadFilesLoadNothing) {
  const std::vector<std::uint8_t> good = testbmp::Encode(testbmp::TwoColours(35, 35, kPurple, kYellow), 24);
  // Copies the good file with one little-endian 32-bit header field replaced: offset 10 is the
  // pixel offset, 14 the info header size, 18 the width, 22 the height.
  auto withU32 = [&](std::size_t at, std::uint32_t value) {
    std::vector<std::uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return b;
  };
  // Run-length coded data has no size to check against the file: the claimed area alone decides.
  std::vector<std::uint8_t> hugeCoded = withU32(18, 16000);
  // With the width, the height becomes 16000: 256 million pixels claimed. Offset 28 is the bit
  // count and offset 30 the compression, where 1 is 8-bit run-length.
  for (int i = 0; i < 4; ++i) hugeCoded[22 + i] = static_cast<std::uint8_t>(16000u >> (8 * i));
  hugeCoded[28] = 8;
  hugeCoded[30] = 1;
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  };
  // The good file is 54 header bytes plus 35 rows of 108 bytes, 3834 in all; each case breaks it
  // one way and must load as null.
  const std::vector<TCase> cases = {
      {"empty", {}},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 54)},
      {"truncated pixels", std::vector<std::uint8_t>(good.begin(), good.end() - 100)},
      {"garbage", std::vector<std::uint8_t>(500, 0x5A)},
      {"absurd width", withU32(18, 0x7FFFFFFF)},
      {"absurd height", withU32(22, 0x40000000)},
      {"most negative height", withU32(22, 0x80000000)},
      {"zero width", withU32(18, 0)},
      {"zero height", withU32(22, 0)},
      {"pixels past the end", withU32(10, 0xFFFFFF00)},
      {"huge info header", withU32(14, 0xFFFFFFF0)},
      {"huge run-length picture", hugeCoded},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path = testbmp::WriteFile(std::string("bad-") + c.Name + ".bmp", c.Bytes);
    EXPECT_EQ(LoadFile(path), nullptr);
  }
  EXPECT_EQ(LoadFile("/no/such/file.bmp"), nullptr);
  EXPECT_EQ(gdi::LiveObjectCount(), 0);
}

// A 24-bit picture copied into 8, 16 and 32-bit canvases must give its purple frame pixel the same
// raw bytes that SetPixel writes and ColorToPixel computes for purple, so a colour key matches at
// any depth.
TEST(Colours, KeyColourMatchesBitmapPixelAtEveryDepth) {
  const std::string path = testbmp::WriteBmp("key.bmp", testbmp::TwoColours(4, 4, kPurple, kYellow), 24);
  HBITMAP bitmap = LoadFile(path);
  ASSERT_NE(bitmap, nullptr);
  HDC image = CreateCompatibleDC(nullptr);
  SelectObject(image, bitmap);
  for (int bits : {8, 16, 32}) {
    SCOPED_TRACE(bits);
    TCanvas canvas(4, 4, bits);
    ASSERT_TRUE(StretchBlt(canvas.DC, 0, 0, 4, 4, image, 0, 0, 4, 4, SRCCOPY));
    TCanvas key(1, 1, bits);
    SetPixel(key.DC, 0, 0, kPurple);
    // Assembles the key's low bytes little-endian: one at 8 bits, two at 16, three at 32.
    EXPECT_EQ(
        gdi::ColorToPixel(kPurple, bits, nullptr),
        static_cast<DWORD>(key.Store[0] | (bits > 8 ? key.Store[1] << 8 : 0) | (bits > 16 ? key.Store[2] << 16 : 0)));
    // The copied frame pixel holds the same raw value as the key.
    EXPECT_EQ(std::vector<BYTE>(canvas.Store.begin(), canvas.Store.begin() + bits / 8),
              std::vector<BYTE>(key.Store.begin(), key.Store.begin() + bits / 8));
  }
  DeleteDC(image);
  DeleteObject(bitmap);
}

// At 16 bits channels lose low bits, so colour to raw to colour may change a colour, but raw to
// colour to raw must not; white must still come back as 255 in each channel.
TEST(Colours, SixteenBitsRoundTripIsStable) {
  for (COLORREF c : {RGB(0, 0, 0), RGB(255, 255, 255), kPurple, kYellow, RGB(50, 40, 200)}) {
    const DWORD raw = gdi::ColorToPixel(c, 16, nullptr);
    EXPECT_LE(raw, 0xFFFFu);
    EXPECT_EQ(gdi::ColorToPixel(gdi::PixelToColor(raw, 16, nullptr), 16, nullptr), raw);
  }
  EXPECT_EQ(gdi::PixelToColor(gdi::ColorToPixel(RGB(255, 255, 255), 16, nullptr), 16, nullptr), RGB(255, 255, 255));
}

// Triples the width and doubles the height: destination column 2 still lies over source column 0
// and column 3 over column 1; destination row 2 starts source row 1.
TEST(Drawing, StretchBltScalesByNearestPixel) {
  TCanvas src(2, 2, 32);
  SetPixel(src.DC, 0, 0, RGB(255, 0, 0));
  SetPixel(src.DC, 1, 0, RGB(0, 255, 0));
  SetPixel(src.DC, 0, 1, RGB(0, 0, 255));
  SetPixel(src.DC, 1, 1, RGB(255, 255, 255));
  TCanvas dst(6, 4, 32);
  ASSERT_TRUE(StretchBlt(dst.DC, 0, 0, 6, 4, src.DC, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(dst.DC, 2, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dst.DC, 3, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dst.DC, 0, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dst.DC, 5, 3), RGB(255, 255, 255));
  // Off the edges nothing is written and nothing breaks.
  EXPECT_TRUE(StretchBlt(dst.DC, 4, 2, 6, 4, src.DC, 0, 0, 2, 2, SRCCOPY));
  // Column 6 is past the 6-pixel canvas, so GetPixel gives CLR_INVALID.
  EXPECT_EQ(GetPixel(dst.DC, 6, 0), CLR_INVALID);
}

// Right and bottom are exclusive: the outline lies on rows and columns 1 and 8, the brush fills 2
// through 7, and 9,9 is outside.
TEST(Drawing, RectangleFillsInsideABlackOutline) {
  TCanvas canvas(10, 10, 32);
  HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
  HGDIOBJ previous = SelectObject(canvas.DC, brush);
  ASSERT_TRUE(Rectangle(canvas.DC, 1, 1, 9, 9));
  EXPECT_EQ(GetPixel(canvas.DC, 0, 0), RGB(0, 0, 0));  // untouched
  for (auto [x, y] : {std::pair{1, 1}, {8, 8}, {1, 5}, {8, 5}, {5, 1}, {5, 8}}) {
    EXPECT_EQ(GetPixel(canvas.DC, x, y), RGB(0, 0, 0)) << x << "," << y;
  }
  EXPECT_EQ(GetPixel(canvas.DC, 2, 2), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(canvas.DC, 7, 7), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(canvas.DC, 9, 9), RGB(0, 0, 0));
  SelectObject(canvas.DC, previous);
  EXPECT_TRUE(DeleteObject(brush));
}

// An opaque TextOutA paints its whole cell, TextWidth by DefaultFontHeight from 10,5, in ink or
// paper only, with no blended shades.
TEST(Drawing, TextOutPaintsTwoColoursOnAnOpaqueCell) {
  ASSERT_GT(gdi::DefaultFontHeight(), 12) << "DejaVu Sans Bold missing?";
  EXPECT_LE(gdi::DefaultFontHeight(), 18);
  constexpr COLORREF kInk = RGB(50, 40, 200);
  constexpr COLORREF kPaper = RGB(192, 192, 192);
  TCanvas canvas(200, 40, 32);
  SetTextColor(canvas.DC, kInk);
  SetBkColor(canvas.DC, kPaper);
  const std::string text = "Score: 12  ";
  ASSERT_TRUE(TextOutA(canvas.DC, 10, 5, text.data(), static_cast<int>(text.size())));
  const int width = gdi::TextWidth(text.data(), static_cast<int>(text.size()));
  const int height = gdi::DefaultFontHeight();
  int ink = 0;
  int paper = 0;
  int other = 0;
  for (int y = 5; y < 5 + height; ++y) {
    for (int x = 10; x < 10 + width; ++x) {
      COLORREF c = GetPixel(canvas.DC, x, y);
      ink += c == kInk;
      paper += c == kPaper;
      other += c != kInk && c != kPaper;
    }
  }
  EXPECT_EQ(other, 0);
  EXPECT_GT(ink, 40);
  EXPECT_GT(paper, ink);
  // Trailing blanks paint background; outside the cell nothing changes.
  EXPECT_EQ(GetPixel(canvas.DC, 10 + width - 1, 5 + height / 2), kPaper);
  // The canvas starts black, so black just outside the cell shows nothing was painted there.
  EXPECT_EQ(GetPixel(canvas.DC, 10 + width, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.DC, 9, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.DC, 10, 4), RGB(0, 0, 0));
  EXPECT_TRUE(TextOutA(canvas.DC, 0, 0, "", 0));
}

// Texts drawn again come from a small store of recent ones: each must still come
// out as its own shape, in the colour of the moment, fresh, kept or pushed out.
TEST(Drawing, TextOutRedrawsRecentAndOlderTextsAlike) {
  // Draws on black and returns a map of the whole canvas, # for ink and . for black, failing on
  // any third colour.
  auto inkOf = [](const std::string& text, COLORREF colour) {
    TCanvas canvas(220, 24, 32);
    SetTextColor(canvas.DC, colour);
    SetBkColor(canvas.DC, RGB(0, 0, 0));
    EXPECT_TRUE(TextOutA(canvas.DC, 2, 2, text.data(), static_cast<int>(text.size())));
    std::string mask;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 220; ++x) {
        COLORREF c = GetPixel(canvas.DC, x, y);
        EXPECT_TRUE(c == colour || c == RGB(0, 0, 0)) << text;
        mask += c == colour ? '#' : '.';
      }
    }
    return mask;
  };
  const std::string first = inkOf("Score: 10   Length: 5", RGB(200, 40, 50));
  // The same text in another colour must give the same shape, other text a different one; after
  // twelve other texts the first is drawn again.
  EXPECT_EQ(inkOf("Score: 10   Length: 5", RGB(10, 250, 10)), first);
  EXPECT_NE(inkOf("Score: 11   Length: 5", RGB(200, 40, 50)), first);
  for (int i = 0; i < 12; ++i) inkOf("Level: " + std::to_string(i), RGB(1, 2, 3));
  EXPECT_EQ(inkOf("Score: 10   Length: 5", RGB(90, 90, 250)), first);
}

// Null handles fail; a brush can be deleted only once deselected, and a deleted one can no longer
// be selected.
TEST(Handles, BadHandlesAreRefused) {
  EXPECT_EQ(SelectObject(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  EXPECT_FALSE(DeleteDC(nullptr));
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
  TCanvas canvas(2, 2, 32);
  HBRUSH brush = CreateSolidBrush(0);
  HGDIOBJ previous = SelectObject(canvas.DC, brush);
  EXPECT_FALSE(DeleteObject(brush));  // still selected
  SelectObject(canvas.DC, previous);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(canvas.DC, brush), nullptr);  // already deleted
}

}  // namespace
