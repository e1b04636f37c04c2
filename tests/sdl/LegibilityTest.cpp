// The controls' text stays legible at every scale of the picture: in the
// window's own pixels, the memo's line of hyphens and the thin strokes of
// "Maze" (the top and foot of "z", the bar of "e") stand out from the memo's
// face as dark as the letters' stems, at 1x and at the fractional 1.8x.
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/OnScreen.h"
#include "tests/support/XServer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/PictureSize.h"
#include "platform/sdl/SdlControls.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"

namespace {

class TConsoleForm : public TForm {
 public:
  explicit TConsoleForm(TComponent* owner) : TForm(owner) {
    auto* console = Own<TPanel>();
    console->SetParent(this);
    console->SetBounds(0, 448, 799, 132);
    Memo = Own<TMemo>();
    Memo->SetParent(console);
    Memo->SetBounds(4, 32, 790, 97);
    Memo->ScrollBars = TScrollStyle::ssVertical;
    Memo->Color = clBtnFace;
    Memo->Ctl3D = false;
    Memo->Lines.Insert(0, "Maze");
    Memo->Lines.Insert(0, std::string(33, '-'));
  }
  TMemo* Memo;
};

struct TScreen {
  int Width = 0;
  std::vector<std::uint32_t> Pixels;
  int Luminance(int x, int y) const {
    std::uint32_t p = Pixels[static_cast<std::size_t>(y) * Width + x];
    return static_cast<int>((((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000);
  }
  // Rows of [y0, y1) with at least `need` dark pixels within [x0, x1).
  int RowsWithInk(int x0, int x1, int y0, int y1, int need) const {
    int rows = 0;
    for (int y = y0; y < y1; ++y) {
      int ink = 0;
      for (int x = x0; x < x1; ++x) ink += Luminance(x, y) < 100;
      rows += ink >= need;
    }
    return rows;
  }
  int Darkest(int x0, int x1, int y0, int y1) const {
    int dark = 255;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) dark = std::min(dark, Luminance(x, y));
    return dark;
  }
};

TEST(Legibility, TheMemosHyphensAndTheStrokesOfMazeStandOutAt1xAnd18x) {
  testx::TestServer();
  for (POINT size : {POINT{kPictureWidth, kPictureHeight}, POINT{1440, 1080}}) {
    SCOPED_TRACE(size.x);
    TApplication app{nullptr};
    TConsoleForm* form = nullptr;
    app.CreateForm(form);
    sdl::TWindowOptions options;
    options.Width = size.x;
    options.Height = size.y;
    options.Centered = false;
    sdl::TSdlWindow window(options);
    sdl::TSdlControls controls(window);
    controls.SetForm(form);
    test::ShowPlainPicture(window, 0x203060);
    window.Repaint();

    TScreen screen;
    int h = 0;
    screen.Pixels = window.ReadPixels(&screen.Width, &h);
    ASSERT_EQ(screen.Width, size.x);
    if (const char* dir = std::getenv("VIPLA_SCREENSHOT_DIR")) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(screen.Pixels.data(), screen.Width, h, 32, screen.Width * 4,
                                                          SDL_PIXELFORMAT_RGB888);
      SDL_SaveBMP(s, (std::string(dir) + "/legibility-" + std::to_string(size.x) + ".bmp").c_str());
      SDL_FreeSurface(s);
    }

    // Where the memo's lines are, as the controls lay them out.
    const float scale = static_cast<float>(size.x) / kPictureWidth;
    sdl::TSdlFonts& fonts = controls.Fonts();
    ImFont* font = fonts.Font(-13, false);
    const int line = static_cast<int>(font->FontSize);
    const int left = static_cast<int>(4 * scale + 3 * scale);
    const int top = static_cast<int>((448 + 32) * scale + 2 * scale);
    auto x = [&](const char* before) { return left + static_cast<int>(fonts.TextWidth(font, before)); };

    // The hyphens: a row of ink across the whole line, black, not a grey smear.
    const int hyphensEnd = x("---------------------------------");
    EXPECT_GE(screen.RowsWithInk(left, hyphensEnd, top, top + line, (hyphensEnd - left) / 2), 1);
    EXPECT_LE(screen.Darkest(left, hyphensEnd, top, top + line), 40);
    // "Maze": the stems are black, and so are the top and foot of "z" and the bar of "e".
    const int mazeTop = top + line;
    EXPECT_LE(screen.Darkest(left, x("M"), mazeTop, mazeTop + line), 40);
    const int zLeft = x("Ma");
    const int zRight = x("Maz");
    EXPECT_GE(screen.RowsWithInk(zLeft, zRight, mazeTop, mazeTop + line, (zRight - zLeft) * 2 / 3), 2)
        << "top and foot of z";
    const int eRight = x("Maze");
    EXPECT_GE(screen.RowsWithInk(zRight, eRight, mazeTop, mazeTop + line, (eRight - zRight) * 2 / 3), 1) << "bar of e";
  }
}

}  // namespace
