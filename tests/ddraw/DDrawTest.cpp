#include "platform/ddraw/DDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/ddraw/ComPtr.h"
#include "platform/fake/FakeDisplay.h"

namespace {

class DDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    Display.SetDesktop({800, 600, 32});
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    DD = TComPtr<IDirectDraw7>::Attach(static_cast<IDirectDraw7*>(object));
  }
  void TearDown() override {
    DD.Reset();
    EXPECT_EQ(ddraw::LiveObjectCount(), 0);
  }

  TComPtr<IDirectDrawSurface7> Offscreen(int width, int height, int bitCount = 0) {
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (bitCount != 0 ? DDSD_PIXELFORMAT : 0);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bitCount);
    TComPtr<IDirectDrawSurface7> s;
    EXPECT_EQ(DD->CreateSurface(&desc, s.Put(), nullptr), DD_OK);
    return s;
  }

  // The primary surface in normal cooperative level: a blit onto it presents.
  TComPtr<IDirectDrawSurface7> WindowedPrimary() {
    EXPECT_EQ(DD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    TComPtr<IDirectDrawSurface7> primary;
    EXPECT_EQ(DD->CreateSurface(&desc, primary.Put(), nullptr), DD_OK);
    return primary;
  }

  static void Fill(IDirectDrawSurface7* s, DWORD value, RECT r) {
    DDBLTFX fx;
    fx.dwFillColor = value;
    ASSERT_EQ(s->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  }

  static std::uint32_t At(IDirectDrawSurface7* s, int x, int y) {
    DDSURFACEDESC2 desc;
    EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    std::uint32_t v = 0;
    const auto* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
    std::memcpy(&v, row + x * (desc.ddpfPixelFormat.dwRGBBitCount / 8), desc.ddpfPixelFormat.dwRGBBitCount / 8);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    return v;
  }

  fake::TFakeDisplayGuard Display;
  TComPtr<IDirectDraw7> DD;
};

TEST_F(DDrawTest, SurfacesTakeTheDisplayFormatOrTheOneAskedFor) {
  struct TCase {
    int Asked;
    DWORD Bits;
    DWORD RedMask;
  };
  for (const TCase& c : {TCase{0, 32, 0xFF0000}, TCase{16, 16, 0xF800}, TCase{8, 8, 0}, TCase{32, 32, 0xFF0000}}) {
    auto s = Offscreen(3, 2, c.Asked);
    DDSURFACEDESC2 desc;
    ASSERT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 3u);
    EXPECT_EQ(desc.dwHeight, 2u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, c.Bits);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, c.RedMask);
    EXPECT_EQ(desc.lPitch % 4, 0);
  }
}

TEST_F(DDrawTest, BadSurfaceRequestsAreRefused) {
  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  struct TCase {
    DWORD Width;
    DWORD Height;
    HRESULT Expected;
  };
  for (const TCase& c :
       {TCase{0, 10, DDERR_INVALIDPARAMS}, TCase{10, 0, DDERR_INVALIDPARAMS}, TCase{0xFFFFFFFF, 10, DDERR_TOOBIGWIDTH},
        TCase{10, 100000, DDERR_TOOBIGHEIGHT}, TCase{16000, 16000, DDERR_OUTOFMEMORY}}) {
    desc.dwWidth = c.Width;
    desc.dwHeight = c.Height;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(DD->CreateSurface(&desc, &s, nullptr), c.Expected);
    EXPECT_EQ(s, nullptr);
  }
  // A flipping chain needs exclusive mode.
  ASSERT_EQ(DD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 chain;
  chain.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  chain.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  chain.dwBackBufferCount = 1;
  TComPtr<IDirectDrawSurface7> primary;
  EXPECT_EQ(DD->CreateSurface(&chain, primary.Put(), nullptr), DDERR_NOEXCLUSIVEMODE);
}

TEST_F(DDrawTest, BltCopiesStretchesAndKeys) {
  auto src = Offscreen(4, 4);
  auto dst = Offscreen(8, 8);
  Fill(src, 0x112233, {0, 0, 4, 4});
  Fill(src, 0xFF00FF, {1, 1, 3, 3});  // the key in the middle
  Fill(dst, 0x000001, {0, 0, 8, 8});
  DDCOLORKEY key{0xFF00FF, 0xFF00FF};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

  RECT whole{0, 0, 4, 4};
  RECT big{0, 0, 8, 8};
  ASSERT_EQ(dst->Blt(&big, src, &whole, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(dst, 0, 0), 0x112233u);
  EXPECT_EQ(At(dst, 7, 7), 0x112233u);
  EXPECT_EQ(At(dst, 2, 2), 0x000001u);  // keyed, stretched 2x
  EXPECT_EQ(At(dst, 5, 5), 0x000001u);
  EXPECT_EQ(At(dst, 6, 6), 0x112233u);

  // Without the key flag the key colour is copied.
  RECT corner{4, 4, 8, 8};
  ASSERT_EQ(dst->Blt(&corner, src, &whole, 0, nullptr), DD_OK);
  EXPECT_EQ(At(dst, 5, 5), 0xFF00FFu);

  // BltFast with and without the source key.
  Fill(dst, 0x000001, {0, 0, 8, 8});
  ASSERT_EQ(dst->BltFast(2, 2, src, &whole, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(At(dst, 2, 2), 0x112233u);
  EXPECT_EQ(At(dst, 3, 3), 0x000001u);
  ASSERT_EQ(dst->BltFast(0, 0, src, &whole, DDBLTFAST_NOCOLORKEY), DD_OK);
  EXPECT_EQ(At(dst, 1, 1), 0xFF00FFu);
}

TEST_F(DDrawTest, KeyedCopyHandlesEveryRowLength) {
  // The 32-bit keyed copy works in groups of eight or four pixels; the rest go one by one.
  for (int width : {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 35, 800}) {
    auto src = Offscreen(width, 1);
    auto dst = Offscreen(width, 1);
    Fill(dst, 7, {0, 0, width, 1});
    for (int x = 0; x < width; ++x) Fill(src, x % 2 == 0 ? 0x800080u : static_cast<DWORD>(x), {x, 0, x + 1, 1});
    DDCOLORKEY key{0x800080, 0x800080};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    for (int x = 0; x < width; ++x) EXPECT_EQ(At(dst, x, 0), x % 2 == 0 ? 7u : static_cast<std::uint32_t>(x)) << width;
  }
}

TEST_F(DDrawTest, RectanglesThatDoNotFitAreRefused) {
  auto src = Offscreen(4, 4);
  auto dst = Offscreen(8, 8);
  RECT whole{0, 0, 4, 4};
  for (RECT d : {RECT{6, 6, 10, 10}, RECT{-1, 0, 3, 4}, RECT{4, 4, 4, 8}, RECT{5, 5, 2, 2}}) {
    EXPECT_EQ(dst->Blt(&d, src, &whole, 0, nullptr), DDERR_INVALIDRECT);
  }
  RECT pastSource{2, 2, 6, 6};
  RECT d{0, 0, 4, 4};
  EXPECT_EQ(dst->Blt(&d, src, &pastSource, 0, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->BltFast(5, 5, src, &whole, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->BltFast(0xFFFFFFFF, 0, src, &whole, 0), DDERR_INVALIDRECT);
  // Pixel formats must agree.
  auto other = Offscreen(4, 4, 16);
  EXPECT_EQ(dst->BltFast(0, 0, other, nullptr, 0), DDERR_INVALIDPIXELFORMAT);
}

TEST_F(DDrawTest, MirrorEffects) {
  auto src = Offscreen(2, 1);
  auto dst = Offscreen(2, 1);
  Fill(src, 1, {0, 0, 1, 1});
  Fill(src, 2, {1, 0, 2, 1});
  DDBLTFX fx;
  fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_DDFX, &fx), DD_OK);
  EXPECT_EQ(At(dst, 0, 0), 2u);
  EXPECT_EQ(At(dst, 1, 0), 1u);
  // Effects that name nothing this layer does are ignored.
  fx.dwDDFX = 0x1400;
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_DDFX, &fx), DD_OK);
  EXPECT_EQ(At(dst, 0, 0), 1u);
}

// Writes a pattern into every pixel, with the key value at every third one.
void Paint(IDirectDrawSurface7* s, DWORD key) {
  DDSURFACEDESC2 desc;
  ASSERT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  const DWORD bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    auto* row = static_cast<BYTE*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
    for (DWORD x = 0; x < desc.dwWidth; ++x) {
      const DWORD v = (x + y) % 3 == 0 ? key : 1 + (x * 7 + y * 29) % 200 + ((x * 131 + y) << 8);
      std::memcpy(row + x * bytes, &v, bytes);
    }
  }
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
}

std::vector<std::uint32_t> PixelsOf(IDirectDrawSurface7* s) {
  DDSURFACEDESC2 desc;
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  const DWORD bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
  std::vector<std::uint32_t> pixels;
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    const auto* row = static_cast<const BYTE*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
    for (DWORD x = 0; x < desc.dwWidth; ++x) {
      std::uint32_t v = 0;
      std::memcpy(&v, row + x * bytes, bytes);
      pixels.push_back(v);
    }
  }
  EXPECT_EQ(s->Unlock(nullptr), DD_OK);
  return pixels;
}

// Restores the keyed-copy loop of the processor when the test ends.
struct TForcedLoop {
  explicit TForcedLoop(ddraw::TKeyedLoop loop) : Previous(ddraw::ForceKeyedLoop(loop)) {}
  ~TForcedLoop() { ddraw::ForceKeyedLoop(Previous); }
  ddraw::TKeyedLoop Previous;
};

// Runs `check` with each keyed loop in use; a loop the processor lacks fails, the others still run.
void OnEveryKeyedLoop(const std::function<void()>& check) {
  for (ddraw::TKeyedLoop loop : {ddraw::TKeyedLoop::Avx2, ddraw::TKeyedLoop::Sse2, ddraw::TKeyedLoop::Plain}) {
    SCOPED_TRACE("loop " + std::to_string(static_cast<int>(loop)));
    if (!ddraw::HasKeyedLoop(loop)) {
      ADD_FAILURE() << "this processor lacks the loop; the others are still checked";
      continue;
    }
    TForcedLoop forced(loop);
    check();
  }
}

TEST_F(DDrawTest, ACopyWithinOneSurfaceReadsTheSourceAsItWasOnEveryLoop) {
  // The blit of a surface onto itself must equal the same blit from an
  // untouched copy of it, keyed or not, on every pixel size and loop.
  constexpr int kW = 40;  // rows of five groups of eight and the rest
  constexpr int kH = 6;
  const struct {
    const char* Name;
    RECT Dest;
    RECT Source;
    bool Fast;      // BltFast to the destination's corner
    DWORD Effects;  // mirror flags
  } cases[] = {
      {"right by one on the same rows", {1, 0, 40, 6}, {0, 0, 39, 6}, false, 0},
      {"right by three", {3, 1, 40, 5}, {0, 1, 37, 5}, false, 0},
      {"right by eight, a whole group", {8, 0, 40, 6}, {0, 0, 32, 6}, false, 0},
      {"left by five", {0, 0, 35, 6}, {5, 0, 40, 6}, false, 0},
      {"down by one", {0, 1, 40, 6}, {0, 0, 40, 5}, false, 0},
      {"up by two", {0, 0, 40, 4}, {0, 2, 40, 6}, false, 0},
      {"down and right", {2, 1, 39, 6}, {0, 0, 37, 5}, false, 0},
      {"up and left", {0, 0, 37, 5}, {3, 1, 40, 6}, false, 0},
      {"onto itself", {4, 1, 30, 5}, {4, 1, 30, 5}, false, 0},
      {"stretched over itself", {0, 0, 40, 6}, {5, 1, 25, 4}, false, 0},
      {"shrunk over itself", {10, 1, 30, 4}, {0, 0, 40, 6}, false, 0},
      {"mirrored in place", {0, 0, 40, 6}, {0, 0, 40, 6}, false, DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN},
      {"BltFast right by two", {2, 0, 40, 6}, {0, 0, 38, 6}, true, 0},
      {"BltFast down by one", {0, 1, 40, 6}, {0, 0, 40, 5}, true, 0},
  };
  const DWORD keys[] = {0x800080, 0xF81F, 0x42};  // by pixel size, below
  const int sizes[] = {32, 16, 8};
  OnEveryKeyedLoop([&] {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::to_string(sizes[i]) + " bits");
      for (const auto& c : cases) {
        for (bool keyed : {true, false}) {
          SCOPED_TRACE(std::string(c.Name) + (keyed ? ", keyed" : ""));
          auto self = Offscreen(kW, kH, sizes[i]);
          auto copy = Offscreen(kW, kH, sizes[i]);
          auto expected = Offscreen(kW, kH, sizes[i]);
          DDCOLORKEY key{keys[i], keys[i]};
          for (IDirectDrawSurface7* s : {self.Get(), copy.Get(), expected.Get()}) {
            Paint(s, keys[i]);
            ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
          }
          RECT d = c.Dest;
          RECT from = c.Source;
          if (c.Fast) {
            const DWORD flags = keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY;
            const auto x = static_cast<DWORD>(d.left);
            const auto y = static_cast<DWORD>(d.top);
            ASSERT_EQ(expected->BltFast(x, y, copy, &from, flags), DD_OK);
            ASSERT_EQ(self->BltFast(x, y, self, &from, flags), DD_OK);
          } else {
            DDBLTFX fx;
            fx.dwDDFX = c.Effects;
            const DWORD flags = (keyed ? DDBLT_KEYSRC : 0) | (c.Effects != 0 ? DDBLT_DDFX : 0);
            ASSERT_EQ(expected->Blt(&d, copy, &from, flags, &fx), DD_OK);
            ASSERT_EQ(self->Blt(&d, self, &from, flags, &fx), DD_OK);
          }
          EXPECT_EQ(PixelsOf(self), PixelsOf(expected));
        }
      }
    }
  });
}

TEST_F(DDrawTest, ClippingAHugeRectangleKeepsItsProportions) {
  // The destination spans more than a LONG can subtract: clipped to the
  // surface, its visible part shows the last source column stretched.
  auto src = Offscreen(4, 4);
  auto dst = Offscreen(8, 4);
  Fill(src, 0x111111, {0, 0, 3, 4});
  Fill(src, 0x222222, {3, 0, 4, 4});
  Fill(dst, 7, {0, 0, 8, 4});
  TComPtr<IDirectDrawClipper> clipper;
  ASSERT_EQ(DD->CreateClipper(0, clipper.Put(), nullptr), DD_OK);
  ASSERT_EQ(dst->SetClipper(clipper), DD_OK);
  RECT whole{0, 0, 4, 4};
  RECT huge{INT32_MIN, 0, 8, 4};
  ASSERT_EQ(dst->Blt(&huge, src, &whole, 0, nullptr), DD_OK);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(dst, x, 2), 0x222222u) << x;
  // Wholly off the surface to the left, across the range: nothing drawn.
  Fill(dst, 7, {0, 0, 8, 4});
  RECT left{INT32_MIN, INT32_MIN, -1, INT32_MAX};
  ASSERT_EQ(dst->Blt(&left, src, &whole, 0, nullptr), DD_OK);
  EXPECT_EQ(PixelsOf(dst), std::vector<std::uint32_t>(32, 7));
}

TEST_F(DDrawTest, LockAndDeviceContextExcludeEachOther) {
  auto s = Offscreen(2, 2);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  DDSURFACEDESC2 desc;
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACEBUSY);
  HDC second = nullptr;
  EXPECT_EQ(s->GetDC(&second), DDERR_SURFACEBUSY);
  EXPECT_EQ(SetPixel(dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(s->ReleaseDC(dc), DDERR_INVALIDPARAMS);
  EXPECT_EQ(At(s, 1, 1), 0x010203u);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
}

TEST_F(DDrawTest, LostSurfacesRefuseWorkUntilRestored) {
  auto s = Offscreen(2, 2);
  Fill(s, 5, {0, 0, 2, 2});
  Display.LoseSurfaces();
  DDSURFACEDESC2 desc;
  HDC dc = nullptr;
  EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACELOST);
  EXPECT_EQ(s->BltFast(0, 0, s, nullptr, 0), DDERR_SURFACELOST);
  ASSERT_EQ(s->Restore(), DD_OK);
  EXPECT_EQ(s->IsLost(), DD_OK);
  EXPECT_EQ(At(s, 0, 0), 0u);  // the memory comes back, the picture does not
  // Surfaces made after the loss are fine.
  EXPECT_EQ(Offscreen(1, 1)->IsLost(), DD_OK);
}

TEST_F(DDrawTest, PrimaryBltPresentsAndFlipChainsSwap) {
  TComPtr<IDirectDrawSurface7> primary = WindowedPrimary();
  ASSERT_TRUE(primary);
  auto back = Offscreen(800, 600);
  Fill(back, 0x123456, {10, 20, 11, 21});
  RECT window{100, 100, 500, 400};
  RECT screen{0, 0, 800, 600};
  ASSERT_EQ(primary->Blt(&window, back, &screen, DDBLT_WAIT, nullptr), DD_OK);
  ASSERT_EQ(Display.PresentCount, 1);
  EXPECT_EQ(Display.FrameWidth, 800);
  EXPECT_EQ(Display.FramePixel(10, 20), 0x123456u);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);

  int windowSlot = 0;
  HWND window1 = reinterpret_cast<HWND>(&windowSlot);
  ASSERT_EQ(DD->SetCooperativeLevel(window1, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE), DD_OK);
  DDSURFACEDESC2 chain;
  chain.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  chain.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  chain.dwBackBufferCount = 1;
  TComPtr<IDirectDrawSurface7> front;
  ASSERT_EQ(DD->CreateSurface(&chain, front.Put(), nullptr), DD_OK);
  DDSCAPS2 caps;
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  TComPtr<IDirectDrawSurface7> buffer;
  ASSERT_EQ(front->GetAttachedSurface(&caps, buffer.Put()), DD_OK);
  Fill(buffer, 0xABCDEF, {0, 0, 800, 600});
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(Display.PresentCount, 2);
  EXPECT_EQ(Display.FramePixel(799, 599), 0xABCDEFu);
  EXPECT_EQ(At(buffer, 0, 0), 0u);  // the old front is the new back
  // The chain's back buffer outlives the handle to its front.
  front.Reset();
  EXPECT_EQ(At(buffer, 0, 0), 0u);
}

// The game's flip, a keyed copy of the scene onto the back surface and the back
// blitted onto the primary, on every keyed loop: each present after the first
// tells where its frame differs from the one before, and no more than that.
TEST_F(DDrawTest, APresentTellsWhereItsFrameChangedSinceTheLastOne) {
  constexpr DWORD kKey = 0x800080;
  OnEveryKeyedLoop([&] {
    TComPtr<IDirectDrawSurface7> primary = WindowedPrimary();
    ASSERT_TRUE(primary);
    auto back = Offscreen(800, 600);
    auto scene = Offscreen(800, 600);
    Paint(scene, kKey);
    DDCOLORKEY key{kKey, kKey};
    ASSERT_EQ(scene->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    std::vector<std::uint32_t> before;
    RECT screen{0, 0, 800, 600};
    auto flip = [&] {
      before = Display.Frame;
      ASSERT_EQ(back->BltFast(0, 0, scene, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
      ASSERT_EQ(primary->Blt(&screen, back, &screen, DDBLT_WAIT, nullptr), DD_OK);
    };
    // Every pixel that differs from the frame before lies in what the present told.
    auto toldAll = [&] {
      int missed = 0;
      for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
          const std::size_t at = static_cast<std::size_t>(y) * 800 + x;
          if (before[at] != Display.Frame[at]) missed += !Display.FrameChanges.Touches(RECT{x, y, x + 1, y + 1});
        }
      }
      return missed;
    };
    auto told = [&] {
      long long area = 0;
      for (const RECT& r : Display.FrameChanges.Rects()) area += gdi::Area(r);
      return area;
    };

    flip();
    EXPECT_FALSE(Display.FrameChangesKnown) << "the first present follows nothing";
    flip();
    ASSERT_TRUE(Display.FrameChangesKnown);
    EXPECT_TRUE(Display.FrameChanges.Empty()) << "the same scene again changes nothing";

    // Two cells far apart and a line of text; the key colour within them keeps what the back had.
    Fill(scene, 0x00FF00, {50, 60, 85, 95});
    Fill(scene, kKey, {60, 70, 70, 80});
    Fill(scene, 0x0000FF, {715, 445, 750, 480});
    Fill(scene, 0xC0C0C0, {50, 490, 200, 506});
    flip();
    ASSERT_TRUE(Display.FrameChangesKnown);
    EXPECT_EQ(toldAll(), 0);
    EXPECT_LT(told(), 3 * (35 * 35 * 2 + 150 * 16)) << "far more than the cells and the text";

    // Drawing on the back between flips counts too: a fill, and a device context anywhere.
    Fill(back, 0x123456, {400, 300, 401, 301});
    before = Display.Frame;
    ASSERT_EQ(primary->Blt(&screen, back, &screen, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(toldAll(), 0);
    HDC dc = nullptr;
    ASSERT_EQ(back->GetDC(&dc), DD_OK);
    SetPixel(dc, 700, 20, RGB(1, 2, 3));
    ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
    flip();
    EXPECT_EQ(toldAll(), 0);

    // Another surface presented in between: the back's changes no longer count from the screen.
    auto other = Offscreen(800, 600);
    ASSERT_EQ(primary->Blt(&screen, other, &screen, DDBLT_WAIT, nullptr), DD_OK);
    flip();
    EXPECT_FALSE(Display.FrameChangesKnown);
  });
}

// The board's tiles are blitted onto the scene and the scene's keyed copy onto
// the back surface at every flip, and a copy made again copies only where
// either surface was drawn on since the last one: by a blit, a fill, a device
// context, a lock, or many scattered pixels. After each flip the scene and the
// back hold what copies of the whole would give.
TEST_F(DDrawTest, ARepeatedKeyedCopyGivesWhatACopyOfTheWholeGives) {
  constexpr DWORD kKey = 0x800080;
  constexpr int kW = 64;
  constexpr int kH = 48;
  auto scene = Offscreen(kW, kH);
  auto back = Offscreen(kW, kH);
  // Two tiles, blitted in turn onto two cells of the scene.
  auto tiles = std::vector{Offscreen(8, 8), Offscreen(8, 8)};
  Fill(tiles[0], 0x00C000, {0, 0, 8, 8});
  Fill(tiles[1], 0xC0C0C0, {0, 0, 8, 8});
  const RECT cells[] = {{8, 8, 16, 16}, {20, 30, 28, 38}};
  DDCOLORKEY key{kKey, kKey};
  ASSERT_EQ(scene->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  std::vector<std::uint32_t> sceneModel(kW * kH, 0);
  std::vector<std::uint32_t> backModel(kW * kH, 0);
  std::uint32_t tileColours[] = {0x00C000, 0xC0C0C0};
  auto put = [](std::vector<std::uint32_t>& model, const RECT& r, std::uint32_t v) {
    for (LONG y = r.top; y < r.bottom; ++y) std::fill_n(model.begin() + y * kW + r.left, r.right - r.left, v);
  };
  // Read through a device context, which draws nothing: a lock would count as drawing.
  auto shown = [&](IDirectDrawSurface7* s) {
    HDC dc = nullptr;
    EXPECT_EQ(s->GetDC(&dc), DD_OK);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) pixels.push_back(gdi::ColorToPixel(GetPixel(dc, x, y), 32, nullptr));
    }
    EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
    return pixels;
  };
  std::mt19937 random(3);
  auto someRect = [&] {
    const LONG x = static_cast<LONG>(random() % (kW - 1));
    const LONG y = static_cast<LONG>(random() % (kH - 1));
    return RECT{x, y, x + 1 + static_cast<LONG>(random() % std::min<LONG>(12, kW - x - 1)),
                y + 1 + static_cast<LONG>(random() % std::min<LONG>(12, kH - y - 1))};
  };
  auto someColour = [&] { return random() % 3 == 0 ? kKey : static_cast<std::uint32_t>(random() & 0xFFFFFF); };
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const RECT r = someRect();
    const std::uint32_t colour = someColour();
    switch (step % 7) {
      case 0:
        Fill(scene, colour, r);
        put(sceneModel, r, colour);
        break;
      case 1:
        Fill(back, colour, r);
        put(backModel, r, colour);
        break;
      case 2:
        // A tile drawn on anew.
        Fill(tiles[step % 2], colour, {0, 0, 8, 8});
        tileColours[step % 2] = colour;
        break;
      case 3: {
        IDirectDrawSurface7* target = random() % 2 == 0 ? scene.Get() : back.Get();
        HDC dc = nullptr;
        ASSERT_EQ(target->GetDC(&dc), DD_OK);
        SetPixel(dc, r.left, r.top, RGB(colour >> 16, colour >> 8, colour));
        ASSERT_EQ(target->ReleaseDC(dc), DD_OK);
        put(target == scene.Get() ? sceneModel : backModel, {r.left, r.top, r.left + 1, r.top + 1}, colour);
        break;
      }
      case 4: {
        IDirectDrawSurface7* target = random() % 2 == 0 ? scene.Get() : back.Get();
        DDSURFACEDESC2 desc;
        ASSERT_EQ(target->Lock(&r, &desc, 0, nullptr), DD_OK);
        std::memcpy(desc.lpSurface, &colour, 4);
        ASSERT_EQ(target->Unlock(nullptr), DD_OK);
        put(target == scene.Get() ? sceneModel : backModel, {r.left, r.top, r.left + 1, r.top + 1}, colour);
        break;
      }
      case 5:
        // Single pixels all over.
        for (int n = 0; n < 300; ++n) {
          const RECT dot{static_cast<LONG>(random() % kW), static_cast<LONG>(random() % kH), 0, 0};
          const RECT pixel{dot.left, dot.top, dot.left + 1, dot.top + 1};
          const std::uint32_t v = someColour();
          Fill(scene, v, pixel);
          put(sceneModel, pixel, v);
        }
        break;
      default: break;  // nothing drawn: the copies change nothing
    }
    // The board: the same tiles onto the same cells, and once in a while the other way round.
    for (std::size_t cell = 0; cell < 2; ++cell) {
      const std::size_t which = (cell + static_cast<std::size_t>(step / 50)) % 2;
      const RECT& at = cells[cell];
      ASSERT_EQ(scene->BltFast(static_cast<DWORD>(at.left), static_cast<DWORD>(at.top), tiles[which], nullptr, 0),
                DD_OK);
      put(sceneModel, at, tileColours[which]);
    }
    ASSERT_EQ(back->BltFast(0, 0, scene, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    for (std::size_t i = 0; i < backModel.size(); ++i) {
      if (sceneModel[i] != kKey) backModel[i] = sceneModel[i];
    }
    ASSERT_EQ(shown(scene), sceneModel);
    ASSERT_EQ(shown(back), backModel);
  }
}

TEST_F(DDrawTest, SixteenAndEightBitFramesArePresentedAsXrgb) {
  TComPtr<IDirectDrawSurface7> primary = WindowedPrimary();
  ASSERT_TRUE(primary);
  auto s16 = Offscreen(2, 1, 16);
  Fill(s16, 0xF800, {0, 0, 1, 1});
  ASSERT_EQ(primary->Blt(nullptr, s16, nullptr, 0, nullptr), DD_OK);
  EXPECT_EQ(Display.FramePixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Display.FramePixel(1, 0), 0u);
  auto s8 = Offscreen(1, 1, 8);
  Fill(s8, 0xFF, {0, 0, 1, 1});  // white in the default table
  ASSERT_EQ(primary->Blt(nullptr, s8, nullptr, 0, nullptr), DD_OK);
  EXPECT_EQ(Display.FramePixel(0, 0), 0xFFFFFFu);
}

TEST_F(DDrawTest, ReferencesCountAndTheLastReleaseFrees) {
  const int before = ddraw::LiveObjectCount();
  IDirectDrawSurface7* s = nullptr;
  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = desc.dwHeight = 1;
  ASSERT_EQ(DD->CreateSurface(&desc, &s, nullptr), DD_OK);
  EXPECT_EQ(s->AddRef(), 2u);
  EXPECT_EQ(s->Release(), 1u);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(DD->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(s->SetClipper(clipper), DD_OK);
  EXPECT_EQ(clipper->Release(), 1u);  // the surface still holds it
  EXPECT_EQ(ddraw::LiveObjectCount(), before + 2);
  EXPECT_EQ(s->Release(), 0u);
  EXPECT_EQ(ddraw::LiveObjectCount(), before);
}

TEST_F(DDrawTest, ScriptedFaultsAnswerTheNamedCall) {
  auto s = Offscreen(2, 2);
  Display.FailCall("Lock", DDERR_WASSTILLDRAWING, 2);
  DDSURFACEDESC2 desc;
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(s->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  EXPECT_EQ(s->Unlock(nullptr), DD_OK);
  Display.FailAlways("CreateSurface", DDERR_OUTOFVIDEOMEMORY);
  desc = DDSURFACEDESC2{};
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = desc.dwHeight = 1;
  IDirectDrawSurface7* made = nullptr;
  EXPECT_EQ(DD->CreateSurface(&desc, &made, nullptr), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(made, nullptr);
}

TEST(DDrawCreate, NoDisplayMeansNoObject) {
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(object, nullptr);
  fake::TFakeDisplayGuard display;
  GUID other;
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, other, nullptr), E_NOINTERFACE);
}

}  // namespace
