// Where the picture lands in the window at any size, where clicks land in the
// picture, and how it is scaled there: plain arithmetic, no display.
#include <gtest/gtest.h>

#include "platform/kernel/PictureSize.h"
#include "platform/sdl/SdlScaler.h"
#include "platform/sdl/SdlWindow.h"

namespace {

TEST(FitPicture, FillsAnySizeAt4By3CentredAndKeepsWholeMultiplesSharp) {
  struct TCase {
    POINT Client;
    RECT Picture;
    bool Whole;
  } cases[] = {
      {{800, 600}, {0, 0, 800, 600}, true},
      {{1600, 1200}, {0, 0, 1600, 1200}, true},
      {{1440, 1080}, {0, 0, 1440, 1080}, false},    // 1.8: filtered
      {{1920, 1080}, {240, 0, 1680, 1080}, false},  // full screen on a wide display: bars left and right
      {{1280, 1024}, {0, 32, 1280, 992}, false},    // a 5:4 display: bars above and below
      {{640, 480}, {0, 0, 640, 480}, false},        // smaller than the picture
      {{1610, 1210}, {5, 5, 1605, 1205}, true},     // barely above 2x: 2x, sharp, with thin bars
      {{1700, 1300}, {0, 12, 1700, 1287}, false},   // 2.125: fills
      {{812, 1000}, {6, 200, 806, 800}, true},      // 1.015: within 2 % of 1x
      {{1, 1}, {0, 0, 1, 0}, false},
      {{0, 600}, {0, 0, 0, 0}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Client.x << " x " << c.Client.y);
    RECT r = sdl::FitPicture(c.Client, kPictureWidth, kPictureHeight);
    EXPECT_EQ(r.left, c.Picture.left);
    EXPECT_EQ(r.top, c.Picture.top);
    EXPECT_EQ(r.right, c.Picture.right);
    EXPECT_EQ(r.bottom, c.Picture.bottom);
    EXPECT_EQ(sdl::WholeScale(r, kPictureWidth), c.Whole);
  }
}

TEST(WindowToPicture, ClicksMapThroughTheSameScaleAndBarsTakeNone) {
  struct TCase {
    POINT Window;
    POINT Pixels;
    int X, Y;
    bool Inside;
    int PictureX, PictureY;
  } cases[] = {
      {{800, 600}, {800, 600}, 360, 172, true, 360, 172},
      {{1440, 1080}, {1440, 1080}, 648, 309, true, 360, 171},  // the New Game button at 1.8x
      {{1440, 1080}, {1440, 1080}, 1439, 1079, true, 799, 599},
      {{1920, 1080}, {1920, 1080}, 239, 500, false, 0, 0},  // the left bar
      {{1920, 1080}, {1920, 1080}, 240, 0, true, 0, 0},
      {{1920, 1080}, {1920, 1080}, 1680, 500, false, 0, 0},  // the right bar
      {{640, 480}, {640, 480}, 320, 240, true, 400, 300},
      {{800, 600}, {1600, 1200}, 400, 300, true, 400, 300},  // window points are half the pixels
      {{0, 0}, {0, 0}, 1, 1, false, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Window.x << " x " << c.Window.y << " at " << c.X << ", " << c.Y);
    RECT picture = sdl::FitPicture(c.Pixels, kPictureWidth, kPictureHeight);
    int x = 0;
    int y = 0;
    ASSERT_EQ(sdl::WindowToPicture(c.Window, c.Pixels, picture, c.X, c.Y, x, y), c.Inside);
    if (!c.Inside) continue;
    EXPECT_EQ(x, c.PictureX);
    EXPECT_EQ(y, c.PictureY);
  }
  // A drag let go in a bar ends at the picture's nearest edge.
  int x = 0;
  int y = 0;
  ASSERT_TRUE(sdl::WindowToPicture({1920, 1080}, {1920, 1080},
                                   sdl::FitPicture({1920, 1080}, kPictureWidth, kPictureHeight), 100, 540, x, y, true));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 300);
  ASSERT_TRUE(sdl::WindowToPicture({1920, 1080}, {1920, 1080},
                                   sdl::FitPicture({1920, 1080}, kPictureWidth, kPictureHeight), 1900, 2000, x, y,
                                   true));
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 599);
}

// A picture of noise scaled whole, then again region by region over a second
// destination: every pixel must agree, or redrawing only what changed would
// leave seams. Whole multiples repeat pixels exactly.
TEST(ScalePicture, ARegionDrawnAloneMatchesTheWholeAtEveryScale) {
  constexpr int kW = 80;
  constexpr int kH = 60;
  std::vector<std::uint32_t> picture(kW * kH);
  std::uint32_t seed = 12345;
  for (std::uint32_t& p : picture) p = (seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFFFF;
  for (POINT client :
       {POINT{80, 60}, POINT{160, 120}, POINT{144, 108}, POINT{64, 48}, POINT{192, 108}, POINT{101, 77}}) {
    SCOPED_TRACE(testing::Message() << client.x << " x " << client.y);
    RECT place = sdl::FitPicture(client, kW, kH);
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(client.x) * client.y, 0xABCDEF);
    sdl::ScalePicture(picture.data(), kW, kH, kW, whole.data(), client.x, place, place);
    std::vector<std::uint32_t> parts(whole.size(), 0xABCDEF);
    for (LONG y = place.top; y < place.bottom; y += 13) {
      for (LONG x = place.left; x < place.right; x += 17) {
        RECT region{x, y, std::min<LONG>(x + 17, place.right), std::min<LONG>(y + 13, place.bottom)};
        sdl::ScalePicture(picture.data(), kW, kH, kW, parts.data(), client.x, place, region);
      }
    }
    EXPECT_EQ(parts, whole);
    // Outside the placement nothing is written.
    if (place.left > 0) {
      EXPECT_EQ(whole[static_cast<std::size_t>(place.top) * client.x], 0xABCDEFu);
    }
    if (sdl::WholeScale(place, kW)) {
      const int k = (place.right - place.left) / kW;
      EXPECT_EQ(whole[static_cast<std::size_t>(place.top + 3 * k) * client.x + place.left + 5 * k + k - 1],
                picture[3 * kW + 5]);
    }
  }
}

// The four-pixel loop against the plain one, on noise with every channel and
// the unused byte set, at scales and regions whose widths leave remainders.
TEST(ScalePicture, TheFastLoopGivesThePlainLoopsPixels) {
  constexpr int kW = 83;
  constexpr int kH = 61;
  std::vector<std::uint32_t> picture(kW * kH);
  std::uint32_t seed = 777;
  for (std::uint32_t& p : picture) p = seed = seed * 1103515245u + 12345u;
  for (POINT client : {POINT{150, 110}, POINT{101, 77}, POINT{299, 224}, POINT{84, 62}}) {
    SCOPED_TRACE(testing::Message() << client.x << " x " << client.y);
    const RECT place{0, 0, client.x, client.y};
    for (const RECT& region : {place, RECT{3, 5, 10, 9}, RECT{client.x - 7, 0, client.x, client.y}}) {
      std::vector<std::uint32_t> fast(static_cast<std::size_t>(client.x) * client.y, 0xABCDEF);
      std::vector<std::uint32_t> plain(fast);
      sdl::ScalePicture(picture.data(), kW, kH, kW, fast.data(), client.x, place, region);
      const sdl::TScaleLoop before = sdl::ForceScaleLoop(sdl::TScaleLoop::Plain);
      sdl::ScalePicture(picture.data(), kW, kH, kW, plain.data(), client.x, place, region);
      sdl::ForceScaleLoop(before);
      EXPECT_EQ(fast, plain);
    }
  }
}

// The blend of two neighbours lies between them: at 2.5x a pixel between a
// black and a white picture pixel is grey, and the ends keep their colour.
TEST(ScalePicture, FractionalScalesBlendNeighbours) {
  std::vector<std::uint32_t> picture{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF};  // 2 x 2
  std::vector<std::uint32_t> out(5 * 5);
  RECT place{0, 0, 5, 5};
  sdl::ScalePicture(picture.data(), 2, 2, 2, out.data(), 5, place, place);
  EXPECT_EQ(out[0], 0x000000u);
  EXPECT_EQ(out[4], 0xFFFFFFu);
  const std::uint32_t middle = out[2] & 0xFF;
  EXPECT_GT(middle, 0x40u);
  EXPECT_LT(middle, 0xC0u);
}

}  // namespace
