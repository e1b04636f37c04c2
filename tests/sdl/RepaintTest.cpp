// Repaints that draw only what changed leave on screen exactly what a repaint
// of the whole window leaves, with and without something over the picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/PictureSize.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "tests/support/OnScreen.h"
#include "tests/support/XServer.h"

namespace {

constexpr int kW = kPictureWidth;
constexpr int kH = kPictureHeight;

struct TBox {
  RECT Place;
  std::uint8_t Alpha;
  bool operator==(const TBox&) const = default;
};

// A window whose overlay is half-transparent boxes, told of as the controls
// layer tells of its frames.
struct TBoxedWindow {
  TBoxedWindow(int width, int height, int top) {
    sdl::TWindowOptions options;
    options.Width = width;
    options.Height = height;
    options.Resizable = false;
    options.Centered = false;
    options.Y = top;
    Window = std::make_unique<sdl::TSdlWindow>(options);
    Window->OnPrepareOverlay = [this] {
      sdl::TOverlayFrame frame;
      frame.Shown = !Boxes.empty();
      frame.Same = Boxes == fLast;
      fLast = Boxes;
      for (const TBox& box : Boxes) frame.Area.Add(box.Place);
      return frame;
    };
    Window->OnDrawOverlay = [this](SDL_Renderer* renderer) {
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      for (const TBox& box : Boxes) {
        SDL_SetRenderDrawColor(renderer, 250, 200, 40, box.Alpha);
        const SDL_Rect r{box.Place.left, box.Place.top, box.Place.right - box.Place.left,
                         box.Place.bottom - box.Place.top};
        SDL_RenderFillRect(renderer, &r);
      }
      return !Boxes.empty();
    };
  }
  std::vector<std::uint32_t> Screen() const {
    std::vector<std::uint32_t> pixels = Window->ReadPixels(nullptr, nullptr);
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  std::unique_ptr<sdl::TSdlWindow> Window;
  std::vector<TBox> Boxes;

 private:
  std::vector<TBox> fLast;
};

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

long long Area(const gdi::TRegion& region) {
  long long area = 0;
  for (const RECT& r : region.Rects()) area += gdi::Area(r);
  return area;
}

struct Repaint : testing::Test {
  Repaint() { testx::TestServer(); }
};

// One window repaints what changed, a second one the whole window each time:
// over a run of pictures that change in small places (told exactly, told
// loosely, or not told) and boxes that come, stay, move and go, also over
// changes of the picture, the two show the same pixels after every repaint.
TEST_F(Repaint, WhatChangedAloneLeavesWhatAWholeRepaintLeaves) {
  struct TSize {
    int Width;
    int Height;
  };
  // 1:1, a filtered scale, a whole multiple, and bars at the sides.
  for (const TSize size : {TSize{kW, kH}, TSize{1440, 1080}, TSize{1600, 1200}, TSize{1000, 600}}) {
    SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
    TBoxedWindow changes(size.Width, size.Height, 0);
    TBoxedWindow whole(size.Width, size.Height, 0);
    std::mt19937 random(7);
    std::vector<std::uint32_t> picture(kW * kH);
    for (std::uint32_t& p : picture) p = random() & 0xFFFFFF;
    const RECT place = changes.Window->PictureRect();
    const double scale = static_cast<double>(place.right - place.left) / kW;
    auto onWindow = [&](LONG x0, LONG y0, LONG x1, LONG y1, std::uint8_t alpha) {
      return TBox{{place.left + static_cast<LONG>(x0 * scale), place.top + static_cast<LONG>(y0 * scale),
                   place.left + static_cast<LONG>(x1 * scale), place.top + static_cast<LONG>(y1 * scale)},
                  alpha};
    };
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      // A few cells and a line of text change; sometimes one under the boxes.
      gdi::TRegion told;
      for (int n = 0; n < 3; ++n) {
        const LONG x = static_cast<LONG>(random() % (kW - 40));
        const LONG y = static_cast<LONG>(random() % (kH - 40));
        const LONG w = 1 + static_cast<LONG>(random() % 40);
        const LONG h = 1 + static_cast<LONG>(random() % 40);
        const RECT cell{x, y, x + w, y + h};
        const std::uint32_t colour = random() & 0xFFFFFF;
        for (LONG py = cell.top; py < cell.bottom; ++py) {
          for (LONG px = cell.left; px < cell.right; px += 1 + static_cast<LONG>(random() % 3)) {
            picture[static_cast<std::size_t>(py) * kW + px] = colour;
          }
        }
        told.Add(step % 3 == 1 ? RECT{cell.left - 20, cell.top - 3, cell.right + 9, cell.bottom + 30} : cell);
      }
      // The boxes: none, one that comes, stays while the picture changes
      // under it, moves, grows a second one, and goes.
      switch (step % 8) {
        case 0: changes.Boxes.clear(); break;
        case 1: changes.Boxes = {onWindow(345, 494, 700, 560, 175)}; break;
        case 4: changes.Boxes = {onWindow(100, 100, 300, 200, 120)}; break;
        case 5: changes.Boxes.push_back(onWindow(250, 150, 420, 330, 200)); break;
        default: break;  // the same boxes again
      }
      if (step % 8 == 2) {
        // Under the box and nowhere else.
        for (LONG py = 500; py < 520; ++py) picture[static_cast<std::size_t>(py) * kW + 400] ^= 0x808080;
        told.Add(RECT{400, 500, 401, 520});
      }
      whole.Boxes = changes.Boxes;
      changes.Window->UpdatePicture(picture.data(), kW, kH, kW * 4, step % 5 == 3 ? nullptr : &told);
      changes.Window->Repaint();
      whole.Window->UpdatePicture(picture.data(), kW, kH, kW * 4);
      whole.Window->WindowChanged();
      whole.Window->Repaint();
      ASSERT_EQ(Differing(changes.Screen(), whole.Screen()), 0);
    }
  }
}

// What is sent to the screen is what changed: a cell of the picture away from
// the boxes, not the boxes nor the rest of the window.
TEST_F(Repaint, ASmallChangeAwayFromTheOverlaySendsLittle) {
  TBoxedWindow window(1440, 1080, 0);
  std::vector<std::uint32_t> picture(kW * kH, 0x203060);
  window.Boxes = {TBox{{620, 890, 1260, 1008}, 175}};
  window.Window->UpdatePicture(picture.data(), kW, kH, kW * 4);
  window.Window->Repaint();
  EXPECT_EQ(Area(window.Window->Presented()), 1440LL * 1080);

  for (int y = 60; y < 95; ++y) std::fill_n(picture.begin() + y * kW + 50, 35, 0x00C000u);
  window.Window->UpdatePicture(picture.data(), kW, kH, kW * 4);
  window.Window->Repaint();
  const gdi::TRegion& sent = window.Window->Presented();
  EXPECT_FALSE(sent.Touches(RECT{620, 890, 1260, 1008}));
  EXPECT_GE(Area(sent), 63LL * 63);
  EXPECT_LT(Area(sent), 80LL * 80);

  // Nothing changed: nothing is sent.
  window.Window->UpdatePicture(picture.data(), kW, kH, kW * 4);
  window.Window->Repaint();
  EXPECT_TRUE(window.Window->Presented().Empty());
}

// The controls layer over a picture that changes beside and under its notify
// lines, as they come and go: the screen equals a whole repaint each time.
TEST_F(Repaint, TheControlsLayerIsDrawnAgainWhereItChanged) {
  TApplication app(nullptr);
  auto platform = test::OpenTestPlatform(0, 0);
  TForm* form = nullptr;
  app.CreateForm(form);
  form->ShowNotifyLines = true;
  sdl::TSdlWindow& window = platform->Window();
  std::vector<std::uint32_t> picture(kW * kH, 0x203060);
  auto screen = [&] {
    std::vector<std::uint32_t> pixels = window.ReadPixels(nullptr, nullptr);
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  };
  const char* lines[] = {"Level: 10", "Starting New Game...", "Open.maz loaded", nullptr, nullptr, "Paused"};
  for (int step = 0; step < 12; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step % 6 == 4) form->NotifyLines.Clear();
    if (const char* line = lines[step % 6]) form->NotifyLines.Add(line);
    // A cell of the board and, every other step, a pixel row under the notify lines.
    const int cell = step % 20;
    for (int y = 60; y < 95; ++y) std::fill_n(picture.begin() + y * kW + 50 + cell * 35, 35, 0x00C000u + step);
    if (step % 2 == 1) std::fill_n(picture.begin() + 500 * kW + 340, 200, 0xFFFFFFu - step);
    window.UpdatePicture(picture.data(), kW, kH, kW * 4);
    app.ProcessMessages();
    const std::vector<std::uint32_t> shown = screen();
    window.WindowChanged();
    app.ProcessMessages();
    ASSERT_EQ(Differing(shown, screen()), 0);
  }
}

}  // namespace
