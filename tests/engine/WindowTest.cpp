// The display on a real SDL window: frames reach the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/DDUtil.h"
#include "platform/kernel/PictureSize.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/engine/GameDisplay.h"
#include "tests/gdi/BmpFiles.h"
#include "tests/support/XServer.h"

namespace {

constexpr COLORREF kBlue = RGB(20, 40, 200);
constexpr COLORREF kRed = RGB(200, 30, 30);
constexpr COLORREF kGreen = RGB(30, 160, 60);

// Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7; for kBlue, RGB(20, 40,
// 200), that gives 0x1428C8.
std::uint32_t Xrgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

testbmp::TPicture Solid(int width, int height, COLORREF colour) {
  // The width is widened to size_t before the multiply, so the pixel count is computed in size_t
  // rather than int.
  return testbmp::TPicture{width, height, std::vector<COLORREF>(static_cast<std::size_t>(width) * height, colour)};
}

// Each test on an X server of its own.
struct SdlDisplay : testing::Test {
  SdlDisplay() { testx::TestServer(); }
};

TEST_F(SdlDisplay, FlipsPutTheSceneOnTheScreen) {
  sdl::TWindowOptions options;
  options.Resizable = false;
  sdl::TSdlWindow window(options);
  sdl::TSdlDisplay display;
  ddraw::TScopedDisplay guard(display);

  testbmp::TPicture back = Solid(kPictureWidth, kPictureHeight, kBlue);
  // A red block over x 100 to 199 and y 100 to 149, so (150, 120) is red and (99, 120) is blue.
  for (int y = 100; y < 150; ++y) {
    for (int x = 100; x < 200; ++x) back.Pixels[static_cast<std::size_t>(y) * kPictureWidth + x] = kRed;
  }
  TForm form(nullptr);
  const enginetest::TGameDisplay game(form, testbmp::WriteBmp("window-back.bmp", back, 24));
  TE_DDraw* dd7 = game.DD7;
  TE_DDSurface* scene = game.DDScene7;
  ASSERT_NO_THROW(dd7->Init());
  EXPECT_EQ(dd7->ScreenRect, (RECT{0, 0, kPictureWidth, kPictureHeight}));
  // Init already presented a frame, which the window reports as a changed picture.
  EXPECT_TRUE(window.TakePictureChanged());

  TComPtr<IDirectDrawSurface7> tile =
      DDLoadBitmap(nullptr, testbmp::WriteBmp("window-tile.bmp", Solid(35, 35, kGreen), 8), true, 0x800080);
  DDBLTFX effects;
  for (int frame = 0; frame < 3; ++frame) {
    // Each frame adds a tile at x 400, one tile lower each time, from y 300; after three frames
    // green covers x 400 to 434 and y 300 to 404.
    BltFx(scene->SceneSurface, tile, 0, 300 + 35 * frame, 400, RECT{0, 0, 35, 35}, effects);
    scene->WriteXY(10, 10, "Score: " + std::to_string(frame) + "  ", 0xC82832, 0xC0C0C0);
    ASSERT_NO_THROW(dd7->Flip());
    // Every Flip must mark the window's picture as changed before the repaint.
    ASSERT_TRUE(window.TakePictureChanged());
    window.Repaint();
    SDL_PumpEvents();
  }
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> shown = window.ReadPixels(&width, &height);
  ASSERT_EQ(width, kPictureWidth);
  ASSERT_EQ(height, kPictureHeight);
  ASSERT_EQ(window.PictureRect(), (RECT{0, 0, kPictureWidth, kPictureHeight}));
  // Drops the top byte so that only the colour is compared.
  auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; };
  EXPECT_EQ(at(5, 590), Xrgb(kBlue));
  EXPECT_EQ(at(150, 120), Xrgb(kRed));
  EXPECT_EQ(at(99, 120), Xrgb(kBlue));
  EXPECT_EQ(at(400, 300), Xrgb(kGreen));
  EXPECT_EQ(at(434, 404), Xrgb(kGreen));
  EXPECT_EQ(at(435, 404), Xrgb(kBlue));
  EXPECT_EQ(at(10, 10), Xrgb(0xC0C0C0));  // the text's background cell
  int ink = 0;
  // Rows 10 to 25 and columns 10 to 79 are where the score text's ink is counted.
  for (int y = 10; y < 26; ++y) {
    for (int x = 10; x < 80; ++x) ink += at(x, y) == Xrgb(0xC82832);
  }
  EXPECT_GT(ink, 30);
  DDRelease(tile);
}

TEST_F(SdlDisplay, OffersTheGameSizesAndTracksTheSetMode) {
  sdl::TWindowOptions options;
  options.Hidden = true;
  sdl::TSdlWindow window(options);
  sdl::TSdlDisplay display;
  const ddraw::TDisplayMode desktop = display.CurrentMode();
  EXPECT_GT(desktop.Width, 0);
  // 800 x 600 at 32 bits is accepted and becomes the current mode; 24 bits and a width of 99999
  // are refused with DDERR_INVALIDMODE.
  EXPECT_EQ(display.SetMode({kPictureWidth, kPictureHeight, 32}, false), DD_OK);
  EXPECT_EQ(display.CurrentMode(), (ddraw::TDisplayMode{kPictureWidth, kPictureHeight, 32}));
  EXPECT_EQ(display.SetMode({kPictureWidth, kPictureHeight, 24}, false), DDERR_INVALIDMODE);
  EXPECT_EQ(display.SetMode({99999, kPictureHeight, 32}, false), DDERR_INVALIDMODE);
  // RestoreMode brings back the mode read before SetMode.
  display.RestoreMode();
  EXPECT_EQ(display.CurrentMode(), desktop);
  const RECT r = display.WindowRect(nullptr);
  EXPECT_EQ(r.right - r.left, kPictureWidth);
}

}  // namespace
