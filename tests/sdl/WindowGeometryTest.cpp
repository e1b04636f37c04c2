// Where the picture lands in the window at any size, where clicks land in the
// picture, and the size the main window opens at: plain arithmetic, no display.
#include <gtest/gtest.h>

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
      {{1440, 1080}, {0, 0, 1440, 1080}, false},         // 1.8: filtered
      {{1920, 1080}, {240, 0, 1680, 1080}, false},       // full screen on a wide display: bars left and right
      {{1280, 1024}, {0, 32, 1280, 992}, false},         // a 5:4 display: bars above and below
      {{640, 480}, {0, 0, 640, 480}, false},             // smaller than the picture
      {{1610, 1210}, {5, 5, 1605, 1205}, true},          // barely above 2x: 2x, sharp, with thin bars
      {{1700, 1300}, {0, 12, 1700, 1287}, false},        // 2.125: fills
      {{812, 1000}, {6, 200, 806, 800}, true},           // 1.015: within 2 % of 1x
      {{1, 1}, {0, 0, 1, 0}, false},
      {{0, 600}, {0, 0, 0, 0}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Client.x << " x " << c.Client.y);
    RECT r = sdl::FitPicture(c.Client, 800, 600);
    EXPECT_EQ(r.left, c.Picture.left);
    EXPECT_EQ(r.top, c.Picture.top);
    EXPECT_EQ(r.right, c.Picture.right);
    EXPECT_EQ(r.bottom, c.Picture.bottom);
    EXPECT_EQ(sdl::WholeScale(r, 800), c.Whole);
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
      {{1440, 1080}, {1440, 1080}, 648, 309, true, 360, 171},   // the New Game button at 1.8x
      {{1440, 1080}, {1440, 1080}, 1439, 1079, true, 799, 599},
      {{1920, 1080}, {1920, 1080}, 239, 500, false, 0, 0},      // the left bar
      {{1920, 1080}, {1920, 1080}, 240, 0, true, 0, 0},
      {{1920, 1080}, {1920, 1080}, 1680, 500, false, 0, 0},     // the right bar
      {{640, 480}, {640, 480}, 320, 240, true, 400, 300},
      {{800, 600}, {1600, 1200}, 400, 300, true, 400, 300},     // window points are half the pixels
      {{0, 0}, {0, 0}, 1, 1, false, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Window.x << " x " << c.Window.y << " at " << c.X << ", " << c.Y);
    RECT picture = sdl::FitPicture(c.Pixels, 800, 600);
    int x = 0;
    int y = 0;
    ASSERT_EQ(sdl::WindowToPicture(c.Window, c.Pixels, picture, c.X, c.Y, x, y), c.Inside);
    if (!c.Inside) continue;
    EXPECT_EQ(x, c.PictureX);
    EXPECT_EQ(y, c.PictureY);
  }
}

TEST(MainWindowSize, IsTheLargest4By3SizeTheUsableAreaHolds) {
  struct TCase {
    int UsableW, UsableH;
    POINT Size;
  } cases[] = {
      {1920, 1080, {1440, 1080}}, {1920, 1050, {1400, 1050}}, {1024, 768, {1024, 768}},
      {1280, 1024, {1280, 960}},  {800, 600, {800, 600}},     {640, 480, {640, 480}},
      {3840, 2160, {2880, 2160}}, {1366, 738, {984, 738}},    {0, 0, {4, 3}},
  };
  for (const TCase& c : cases) {
    POINT size = sdl::MainWindowSize(c.UsableW, c.UsableH);
    EXPECT_EQ(size.x, c.Size.x) << c.UsableW << " x " << c.UsableH;
    EXPECT_EQ(size.y, c.Size.y) << c.UsableW << " x " << c.UsableH;
    EXPECT_EQ(size.x * 3, size.y * 4);
  }
}

}  // namespace
