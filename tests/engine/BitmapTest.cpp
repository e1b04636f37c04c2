/*
 * Tests the helpers that load bitmaps and palettes into surfaces, match colours to pixel values,
 * blit and copy, checked on the engine fixture's display. Each test calls Start first to
 * initialise DD7 at one depth. It then writes bitmaps with the testbmp helpers and reads pixels
 * back through SurfacePixel, compared in Xrgb form. Faults are injected through Display (FailCall,
 * FailAlways, LoseSurfaces), and RaisedMessage gives the text a call raised, so error paths are
 * checked by message and by whether DD7->Running is still set afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/Module.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

constexpr COLORREF kYellow = RGB(250, 220, 10);

class BitmapTest : public EngineTest {
 protected:
  // Starts the display in the given depth with no scene.
  void Start(int bitCount) {
    // Only the picture-sized mode is offered at the requested depth, and DD7 asks for that same
    // depth, so Init runs at the bit count each test names.
    Display.OfferedModes = {{kPictureWidth, kPictureHeight, bitCount}};
    DD7->BitsPerPixel = bitCount;
    DD7->Resolution = tr800x600;
    ASSERT_NO_THROW(DD7->Init());
  }
  // A 35 x 35 tile: purple frame and diagonal on yellow.
  static testbmp::TPicture Tile() { return testbmp::TwoColours(35, 35, kPurple, kYellow); }
};

TEST_F(BitmapTest, TilesOfEveryBitDepthLoadAsTheSamePicture) {
  Start(32);
  const testbmp::TPicture tile = Tile();
  // The same picture is written at each depth, and the loaded sprite must equal it pixel for
  // pixel. Its source colour key must be purple at both ends of the range, so only exact purple is
  // keyed.
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const std::string path = testbmp::WriteBmp("tile" + std::to_string(bits) + ".bmp", tile, bits);
    TComPtr<IDirectDrawSurface7> sprite;
    ASSERT_NO_THROW(sprite = DDLoadBitmap(nullptr, path, true, kPurple));
    DDSURFACEDESC2 desc;
    ASSERT_EQ(sprite->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 35u);
    EXPECT_EQ(desc.dwHeight, 35u);
    int wrong = 0;
    for (int y = 0; y < 35; ++y) {
      for (int x = 0; x < 35; ++x) wrong += SurfacePixel(sprite, x, y) != Xrgb(tile.At(x, y));
    }
    EXPECT_EQ(wrong, 0);
    DDCOLORKEY key;
    ASSERT_EQ(sprite->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, Xrgb(kPurple));
    EXPECT_EQ(key.dwColorSpaceHighValue, Xrgb(kPurple));
    // DDRelease empties the pointer; the lines after it show that releasing an already empty one
    // raises nothing and leaves it empty.
    DDRelease(sprite);
    EXPECT_FALSE(sprite);
  }
  TComPtr<IDirectDrawSurface7> empty;
  DDRelease(empty);
  EXPECT_FALSE(empty);
}

TEST_F(BitmapTest, KeyMatchesTheTileOnSixteenAndThirtyTwoBits) {
  for (int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    // A fresh form owns a new TE_DDraw for each depth, so the 16-bit run and the 32-bit run each
    // start from a new display object.
    TForm form(nullptr);
    DD7 = form.Own<TE_DDraw>();
    Start(bits);
    const std::string path = testbmp::WriteBmp("k" + std::to_string(bits) + ".bmp", Tile(), 24);
    TComPtr<IDirectDrawSurface7> sprite = DDLoadBitmap(nullptr, path, true, kPurple);
    // The matched value must be the one stored for the purple frame at (0, 0). At 16 bits it must
    // lie wholly in the low word.
    const DWORD key = DDColorMatch(sprite, kPurple);
    EXPECT_EQ(key, SurfacePixel(sprite, 0, 0));
    if (bits == 16) {
      EXPECT_EQ(key & 0xFFFF0000u, 0u);
    }
    // A keyed blit copies the yellow and leaves the purple frame's place alone.
    TComPtr<IDirectDrawSurface7> target = DDCreateSurface(35, 35);
    DDBLTFX fx;
    // The target is filled with 0x1234 so any pixel the keyed blit leaves alone can be recognised:
    // the frame at (0, 0) and the diagonal at (17, 17).
    fx.dwFillColor = 0x1234;
    ASSERT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    BltFx(target, sprite, DDBLT_KEYSRC, 0, 0, RECT{0, 0, 35, 35}, DDBLTFX{});
    EXPECT_EQ(SurfacePixel(target, 0, 0), 0x1234u);
    EXPECT_EQ(SurfacePixel(target, 17, 17), 0x1234u);  // the diagonal
    EXPECT_EQ(SurfacePixel(target, 5, 10), SurfacePixel(sprite, 5, 10));
    EXPECT_NE(SurfacePixel(target, 5, 10), 0x1234u);
  }
}

TEST_F(BitmapTest, ColorMatchWithInvalidColourOnlyReads) {
  Start(32);
  TComPtr<IDirectDrawSurface7> s = DDCreateSurface(2, 2);
  DDBLTFX fx;
  fx.dwFillColor = 0x00ABCDEF;
  ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  // With CLR_INVALID the first pixel is only read. With RGB(1, 2, 3) it is written, read back as
  // 0x010203 and then restored, as the next check confirms.
  EXPECT_EQ(DDColorMatch(s, CLR_INVALID), 0x00ABCDEFu);
  EXPECT_EQ(DDColorMatch(s, RGB(1, 2, 3)), 0x010203u);
  EXPECT_EQ(SurfacePixel(s, 0, 0), 0x00ABCDEFu);  // put back
  // A surface busy for a while is waited for; one busy for good, or a lost
  // one, gives the invalid colour.
  Display.FailCall("Lock", DDERR_WASSTILLDRAWING, 3);
  EXPECT_EQ(DDColorMatch(s, CLR_INVALID), 0x00ABCDEFu);
  Display.FailAlways("Lock", DDERR_WASSTILLDRAWING);
  EXPECT_EQ(DDColorMatch(s, CLR_INVALID), CLR_INVALID);
  Display.ClearFaults();
  Display.LoseSurfaces();
  EXPECT_EQ(DDColorMatch(s, RGB(1, 2, 3)), CLR_INVALID);
}

TEST_F(BitmapTest, BltFxPlacesClipsAndStretches) {
  Start(32);
  const std::string path = testbmp::WriteBmp("fx.bmp", Tile(), 24);
  TComPtr<IDirectDrawSurface7> sprite = DDLoadBitmap(nullptr, path, true, kPurple);
  TComPtr<IDirectDrawSurface7> scene = DDCreateSurface(kPictureWidth, kPictureHeight);
  const DDBLTFX effects;
  // The fourth and fifth arguments are top and then left: 60, 50 covers x 50 to 84 and y 60 to 94.
  // So (84, 94) is the last frame pixel, and (85, 95) and (49, 59) stay black.
  BltFx(scene, sprite, 0, 60, 50, RECT{0, 0, 35, 35}, effects);
  EXPECT_EQ(SurfacePixel(scene, 50, 60), Xrgb(kPurple));  // unkeyed: copied opaque
  EXPECT_EQ(SurfacePixel(scene, 84, 94), Xrgb(kPurple));
  EXPECT_EQ(SurfacePixel(scene, 60, 70), Xrgb(kPurple));
  EXPECT_EQ(SurfacePixel(scene, 55, 70), Xrgb(kYellow));
  EXPECT_EQ(SurfacePixel(scene, 85, 95), 0u);
  EXPECT_EQ(SurfacePixel(scene, 49, 59), 0u);

  // Past the edge: nothing drawn, nothing raised.
  EXPECT_NO_THROW(BltFx(scene, sprite, 0, 580, 780, RECT{0, 0, 35, 35}, effects));
  EXPECT_EQ(SurfacePixel(scene, 790, 590), 0u);
  EXPECT_NO_THROW(BltFx(scene, sprite, 0, -5, 0, RECT{0, 0, 35, 35}, effects));
  EXPECT_TRUE(DD7->Running);

  // A Left of 5 makes a 35-wide destination from a 30-wide source.
  BltFx(scene, sprite, 0, 200, 200, RECT{5, 0, 35, 35}, effects);
  EXPECT_EQ(SurfacePixel(scene, 204, 210), 0u);
  EXPECT_EQ(SurfacePixel(scene, 205, 210), Xrgb(kYellow));
  EXPECT_EQ(SurfacePixel(scene, 239, 210), Xrgb(kPurple));  // the tile's right edge, stretched out to 240
  EXPECT_EQ(SurfacePixel(scene, 240, 210), 0u);

  // Other failures go through DDTest.
  Display.FailCall("Blt", DDERR_SURFACEBUSY);
  // The message carries the HRESULT as a signed decimal and its text, and the raise stops the
  // display.
  EXPECT_EQ(RaisedMessage([&] {
              BltFx(scene, sprite, 0, 0, 0, RECT{0, 0, 35, 35}, effects);
            }),
            "DDTest Error: BltFx :-2005532242 GetOleError: Surface Busy");
  EXPECT_FALSE(DD7->Running);
}

TEST_F(BitmapTest, CopyBitmapStretchesOntoTheWholeSurface) {
  Start(32);
  // A 4 x 2 picture, blue in columns 0 and 1 and red in columns 2 and 3.
  testbmp::TPicture p = Solid(4, 2, kBlue);
  Paint(p, {2, 0, 4, 2}, kRed);
  const std::string path = testbmp::WriteBmp("copy.bmp", p, 24);
  HBITMAP bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  TComPtr<IDirectDrawSurface7> s = DDCreateSurface(8, 8);
  // All-zero bounds copy the whole bitmap over the 8 x 8 surface, doubling it across and
  // quadrupling it down. So (3, 7) comes from blue (1, 1) and (4, 0) from red (2, 0).
  EXPECT_EQ(DDCopyBitmap(s, bitmap, 0, 0, 0, 0), DD_OK);
  EXPECT_EQ(SurfacePixel(s, 3, 7), Xrgb(kBlue));
  EXPECT_EQ(SurfacePixel(s, 4, 0), Xrgb(kRed));
  // Part of the bitmap, stretched.
  EXPECT_EQ(DDCopyBitmap(s, bitmap, 2, 0, 2, 2), DD_OK);
  EXPECT_EQ(SurfacePixel(s, 0, 0), Xrgb(kRed));
  // The bitmap is checked before the surface.
  EXPECT_EQ(RaisedMessage([&] { (void)DDCopyBitmap(nullptr, nullptr, 0, 0, 0, 0); }),
            "DDCopyBitmap: No Bitmap available");
  EXPECT_EQ(RaisedMessage([&] { (void)DDCopyBitmap(nullptr, bitmap, 0, 0, 0, 0); }),
            "DDCopyBitmap: No Surface available");
  // A lost surface is restored first.
  Display.LoseSurfaces();
  EXPECT_EQ(DDCopyBitmap(s, bitmap, 0, 0, 0, 0), DD_OK);
  EXPECT_EQ(SurfacePixel(s, 4, 0), Xrgb(kRed));
  // The result is that of getting the device context.
  Display.FailCall("GetDC", DDERR_CANTCREATEDC);
  EXPECT_EQ(DDCopyBitmap(s, bitmap, 0, 0, 0, 0), DDERR_CANTCREATEDC);
  DeleteObject(bitmap);
}

TEST_F(BitmapTest, BadBitmapFilesGiveTheLoadError) {
  Start(32);
  const std::vector<std::uint8_t> good = testbmp::Encode(Tile(), 24);
  std::vector<std::uint8_t> absurd = good;
  // In the BMP info header, bytes 18 to 21 hold the width, set here to 0x7FFFFFFF. Bytes 22 to 25
  // hold the height, zeroed in the next copy.
  absurd[18] = absurd[19] = absurd[20] = 0xFF;
  absurd[21] = 0x7F;
  std::vector<std::uint8_t> zero = good;
  zero[22] = zero[23] = zero[24] = zero[25] = 0;
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
      {"truncated.bmp", std::vector<std::uint8_t>(good.begin(), good.begin() + 300)},
      {"absurd.bmp", absurd},
      {"garbage.bmp", std::vector<std::uint8_t>(2000, 0xEE)},
      {"zero.bmp", zero},
      {"empty.bmp", {}},
  };
  // Counted before the loads and compared after, to show a failed load leaves no surface behind.
  const int live = ddraw::LiveObjectCount();
  for (const auto& [name, bytes] : files) {
    const std::string path = testbmp::WriteFile(name, bytes);
    // Each bad file must raise an Exception with the load message, but never an EDDError; that
    // type is caught first so a derived error cannot pass as the base one.
    try {
      (void)DDLoadBitmap(nullptr, path, true, kPurple);
      ADD_FAILURE() << name << " loaded";
    } catch (const EDDError&) {
      ADD_FAILURE() << name << ": the load error is of the base type";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "DDGetImageSize: Unable to load bitmap " + path);
    }
  }
  EXPECT_EQ(ddraw::LiveObjectCount(), live);  // no surface made
  EXPECT_EQ(RaisedMessage([&] { (void)DDLoadBitmap(nullptr, "Graphics\\None.bmp", true, kPurple); }),
            "DDGetImageSize: Unable to load bitmap Graphics\\None.bmp");
  TComPtr<IDirectDrawSurface7> s = DDCreateSurface(2, 2);
  EXPECT_EQ(RaisedMessage([&] { DDReLoadBitmap(s, nullptr, "none.bmp"); }),
            "DDReLoadBitmap: Unable to load bitmap none.bmp");
  // Load errors leave the display running, unlike DDTest failures, and leave no GDI object alive.
  EXPECT_TRUE(DD7->Running);
  EXPECT_EQ(gdi::LiveObjectCount(), 0);
}

TEST_F(BitmapTest, ImageSizeAndReloadFromAResourceLibrary) {
  Start(32);
  const std::string path = testbmp::WriteBmp("Food.bmp", Tile(), 8);
  // The folder holding the written bitmap is loaded as the library, and the resource is looked up
  // by the name Food.
  HMODULE library = LoadLibraryA(std::filesystem::path(path).parent_path().string().c_str());
  ASSERT_NE(library, nullptr);
  const TImageSize size = DDGetImageSize(library, "Food");
  EXPECT_EQ(size.Width, 35);
  EXPECT_EQ(size.Height, 35);
  TComPtr<IDirectDrawSurface7> sprite = DDLoadBitmap(library, "Food", false, 0);
  // (1, 1) lies on the purple diagonal and (2, 1) on the yellow background; no key is set.
  EXPECT_EQ(SurfacePixel(sprite, 1, 1), Xrgb(kPurple));
  EXPECT_EQ(SurfacePixel(sprite, 2, 1), Xrgb(kYellow));
  FreeLibrary(library);
}

std::vector<PALETTEENTRY> Entries(IDirectDrawPalette* palette) {
  std::vector<PALETTEENTRY> e(256);
  EXPECT_EQ(palette->GetEntries(0, 0, 256, e.data()), DD_OK);
  return e;
}

TEST_F(BitmapTest, PalettesFromFilesAndTheDefaultTable) {
  Start(32);
  // No file: the default 3-3-2 table.
  TComPtr<IDirectDrawPalette> fallback = DDLoadPalette(nullptr, DD7->DDObject, "/no/such.bmp");
  ASSERT_TRUE(fallback);
  std::vector<PALETTEENTRY> d = Entries(fallback);
  EXPECT_EQ(d[0].peRed + d[0].peGreen + d[0].peBlue, 0);
  EXPECT_EQ(d[255].peRed, 255);
  EXPECT_EQ(d[255].peGreen, 255);
  EXPECT_EQ(d[255].peBlue, 255);
  EXPECT_EQ(d[0x25].peRed, 36);  // (1 * 255) / 7
  EXPECT_EQ(d[0x25].peGreen, 36);
  EXPECT_EQ(d[0x25].peBlue, 85);  // (1 * 255) / 3

  // An 8-bit file: its colour table, red and blue put in place.
  const std::string eight = testbmp::WriteBmp("pal8.bmp", Tile(), 8);
  std::vector<PALETTEENTRY> p = Entries(DDLoadPalette(nullptr, DD7->DDObject, eight));
  // The 8-bit file's table lists purple first, then yellow, then zeros.
  EXPECT_EQ(p[0].peRed, 128);  // purple comes first in the picture
  EXPECT_EQ(p[0].peBlue, 128);
  EXPECT_EQ(p[1].peRed, 250);
  EXPECT_EQ(p[1].peGreen, 220);
  EXPECT_EQ(p[1].peBlue, 10);
  EXPECT_EQ(p[2].peRed + p[2].peGreen + p[2].peBlue, 0);

  // A 24-bit file: the 1024 bytes after the headers, as they stand.
  const std::vector<std::uint8_t> bytes = testbmp::Encode(Tile(), 24);
  const std::string deep = testbmp::WriteFile("pal24.bmp", bytes);
  std::vector<PALETTEENTRY> q = Entries(DDLoadPalette(nullptr, DD7->DDObject, deep));
  EXPECT_EQ(q[0].peRed, bytes[54]);
  EXPECT_EQ(q[0].peGreen, bytes[55]);
  EXPECT_EQ(q[0].peBlue, bytes[56]);
  EXPECT_EQ(q[0].peFlags, bytes[57]);

  // An empty name raises, while a null DirectDraw object gives an empty palette.
  EXPECT_EQ(RaisedMessage([&] { (void)DDLoadPalette(nullptr, DD7->DDObject, ""); }), "DDLoadPalette: No bitmapname");
  EXPECT_FALSE(DDLoadPalette(nullptr, nullptr, eight));
}

TEST_F(BitmapTest, PalettesFromLibraryResources) {
  Start(32);
  const std::string path = testbmp::WriteBmp("Pal.bmp", Tile(), 4);
  testbmp::WriteFile("Short.bmp", std::vector<std::uint8_t>(30, 'B'));
  HMODULE library = LoadLibraryA(std::filesystem::path(path).parent_path().string().c_str());
  ASSERT_NE(library, nullptr);
  std::vector<PALETTEENTRY> p = Entries(DDLoadPalette(library, DD7->DDObject, "Pal"));
  EXPECT_EQ(p[1].peRed, 250);
  EXPECT_EQ(p[1].peBlue, 10);
  // Index 16 is 000 100 00 in the default table, giving red 0 and blue 0; index 17 ends in 01,
  // giving blue 85.
  EXPECT_EQ(p[16].peRed, 0);  // past the 16 entries of a 4-bit table: the default
  EXPECT_EQ(p[16].peBlue, 0);
  EXPECT_EQ(p[17].peBlue, 85);
  // Not found: the default table; too short to hold a header: the lock fails.
  EXPECT_EQ(Entries(DDLoadPalette(library, DD7->DDObject, "Nothing"))[255].peRed, 255);
  // Short.bmp holds 30 bytes, fewer than the headers need, so the palette load raises.
  EXPECT_EQ(RaisedMessage([&] { (void)DDLoadPalette(library, DD7->DDObject, "Short"); }),
            "DDLoadPalette: Can't Lock Resouce");
  FreeLibrary(library);
}

TEST_F(BitmapTest, CreateSurfaceFailureGoesThroughDDTest) {
  Start(32);
  // An out-of-memory failure on CreateSurface raises through DDTest with its HRESULT and stops the
  // display.
  Display.FailCall("CreateSurface", DDERR_OUTOFMEMORY);
  EXPECT_EQ(RaisedMessage([&] { DDCreateSurface(35, 35); }),
            "DDTest Error: DDCreateSurface: Create surface Failed :-2147024882 GetOleError: Out Of Memory");
  EXPECT_FALSE(DD7->Running);
}

}  // namespace
}  // namespace enginetest
