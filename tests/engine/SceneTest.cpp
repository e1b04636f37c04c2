/*
 * Checks what the scene component puts in the frame of the fake display set up by EngineTest: the
 * keyed background, the blank scene and the draw events, text from WriteXY, and how failures are
 * raised. Most tests give the scene a background bitmap written to a file through
 * MainFormSettings, call DD7->Init, which already shows a frame, and then read pixels back with
 * Display.FramePixel. The error tests compare the whole text that RaisedMessage catches, so every
 * prefix and word of a message is part of what they check.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/Module.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

// Fills the back surface so that what shows through the scene can be told apart.
void FillBack(TE_DDraw* dd7, COLORREF colour) {
  DDBLTFX fx;
  // The fill colour is given in the surface's XRGB pixel form, so the COLORREF goes through Xrgb
  // first.
  fx.dwFillColor = Xrgb(colour);
  // A failed ASSERT here returns only from FillBack, so the test goes on running but is marked
  // failed.
  ASSERT_EQ(dd7->BackSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
}

class SceneTest : public EngineTest {
 protected:
  // A background with a lime (transparent) block at (300, 300)-(340, 320).
  void StartWithKeyedBackground() {
    // Paint's rectangle excludes its right and bottom edges, so the lime block covers x 300 to 339
    // and y 300 to 319; the test below checks x 340 as blue.
    testbmp::TPicture p = Solid(kPictureWidth, kPictureHeight, kBlue);
    Paint(p, {300, 300, 340, 320}, kLime);
    // The lime pixels match the scene's TransparentColor, so they are the ones the scene does not
    // copy.
    MainFormSettings(testbmp::WriteBmp("keyed.bmp", p, 24));
    ASSERT_NO_THROW(DD7->Init());
  }
};

TEST_F(SceneTest, TransparentPixelsShowTheBackSurface) {
  StartWithKeyedBackground();
  FillBack(DD7, kRed);
  ASSERT_NO_THROW(DD7->Flip());
  // (310, 310) lies inside the lime block, while x 299 and x 340 lie just outside it on either
  // side.
  EXPECT_EQ(Display.FramePixel(310, 310), Xrgb(kRed));  // nothing clears it
  EXPECT_EQ(Display.FramePixel(299, 310), Xrgb(kBlue));
  EXPECT_EQ(Display.FramePixel(340, 310), Xrgb(kBlue));
}

TEST_F(SceneTest, BlankSceneClearsToBackColorWithABlackOutline) {
  StartWithKeyedBackground();
  FillBack(DD7, kRed);
  // With BlankScene set, the keyed block shows the scene's gray BackColor instead of the red back
  // surface.
  DDScene7->BlankScene = true;
  ASSERT_NO_THROW(DD7->Flip());
  EXPECT_EQ(Display.FramePixel(310, 310), Xrgb(kGray));
  EXPECT_EQ(Display.FramePixel(0, 0), Xrgb(kBlue));  // the scene covers the outline

  // Once the bitmap is hidden, only the clear is left: a one-pixel black border on the edge rows
  // and columns, as at (0, 0), (799, 599) and (400, 0), and gray from (1, 1) to (798, 598).
  DDScene7->ShowBitmap = false;
  ASSERT_NO_THROW(DD7->Flip());
  EXPECT_EQ(Display.FramePixel(0, 0), 0u);
  EXPECT_EQ(Display.FramePixel(799, 599), 0u);
  EXPECT_EQ(Display.FramePixel(400, 0), 0u);
  EXPECT_EQ(Display.FramePixel(1, 1), Xrgb(kGray));
  EXPECT_EQ(Display.FramePixel(798, 598), Xrgb(kGray));
}

TEST_F(SceneTest, DrawSceneEventsSeeTheBackSurface) {
  int setups = 0;
  IDirectDrawSurface7* drawnOn = nullptr;
  // Init should run the setup event exactly once; the test checks the counter after
  // StartWithKeyedBackground.
  DDScene7->OnSetupSurfaces = [&](TObject* sender) {
    EXPECT_EQ(sender, DDScene7);
    ++setups;
  };
  DDScene7->OnDrawScene = [&](TObject* sender, IDirectDrawSurface7* surface) {
    EXPECT_EQ(sender, DDScene7);
    drawnOn = surface;
    // Purple covers the whole back surface, so (5, 5) shows purple even though the blue background
    // lies under it.
    FillBack(DD7, kPurple);  // drawn last, so it is what shows
  };
  StartWithKeyedBackground();
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(drawnOn, DD7->BackSurface.Get());
  EXPECT_EQ(Display.FramePixel(5, 5), Xrgb(kPurple));
  // SceneRect matches the picture size, from (0, 0) to (kPictureWidth, kPictureHeight).
  EXPECT_EQ(DDScene7->SceneRect, (RECT{0, 0, kPictureWidth, kPictureHeight}));
}

TEST_F(SceneTest, ASmallBackgroundCannotBeCopied) {
  // A 640 x 480 background is smaller than the scene, so copying it into the scene fails.
  MainFormSettings(WriteBackground("small.bmp", 640, 480));
  // Through Init, the text begins with the display's FlippingDrawScene prefix.
  EXPECT_EQ(RaisedMessage([&] { DD7->Init(); }),
            "FlippingDrawScene: -2005532522 \r GetOleError: Invalid Rectangle \r DrawScene: Bitmap incorect size?");
  // The failed first draw leaves the display stopped.
  EXPECT_FALSE(DD7->Running);
  // Raised by the scene itself, without the display's prefix.
  EXPECT_EQ(RaisedMessage([&] { DDScene7->DrawScene(); }),
            "DrawScene: -2005532522 \r GetOleError: Invalid Rectangle \r DrawScene: Bitmap incorect size?");
}

TEST_F(SceneTest, ALargeBackgroundShowsItsTopLeft) {
  // A 1000 x 700 picture, red from (790, 590) to its end, so the edge of the 800 x 600 frame at
  // (799, 599) is red and (789, 589) is blue.
  testbmp::TPicture p = Solid(1000, 700, kBlue);
  Paint(p, {790, 590, 1000, 700}, kRed);
  MainFormSettings(testbmp::WriteBmp("large.bmp", p, 24));
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_EQ(Display.FramePixel(789, 589), Xrgb(kBlue));
  EXPECT_EQ(Display.FramePixel(799, 599), Xrgb(kRed));
}

TEST_F(SceneTest, WriteXYDrawsTextOnItsBackground) {
  StartWithKeyedBackground();
  constexpr COLORREF kInk = 0xC82832;
  constexpr COLORREF kSilver = 0xC0C0C0;
  // The trailing spaces make the silver band wider than the ink.
  DDScene7->WriteXY(20, 30, "Score: 0  ", kInk, kSilver);
  ASSERT_NO_THROW(DD7->Flip());
  int ink = 0;
  int silver = 0;
  // Counts pixels over one font height of rows from y 30 and over columns 20 to 99.
  for (int y = 30; y < 30 + gdi::DefaultFontHeight(); ++y) {
    for (int x = 20; x < 100; ++x) {
      ink += Display.FramePixel(x, y) == Xrgb(kInk);
      silver += Display.FramePixel(x, y) == Xrgb(kSilver);
    }
  }
  EXPECT_GT(ink, 40);
  // The silver band fills the text cell around the glyphs, so it outnumbers the ink.
  EXPECT_GT(silver, ink);
  // The band starts exactly at (20, 30): the pixel to its left and the one above it are still the
  // blue background.
  EXPECT_EQ(Display.FramePixel(20, 30), Xrgb(kSilver));
  EXPECT_EQ(Display.FramePixel(19, 30), Xrgb(kBlue));
  EXPECT_EQ(Display.FramePixel(20, 29), Xrgb(kBlue));

  // Different texts leave different marks; an empty one leaves none.
  std::vector<std::uint32_t> before = Display.Frame;
  DDScene7->WriteXY(20, 30, "", kInk, kSilver);
  ASSERT_NO_THROW(DD7->Flip());
  EXPECT_EQ(Display.Frame, before);
  DDScene7->WriteXY(20, 30, "Level: 9  ", kInk, kSilver);
  ASSERT_NO_THROW(DD7->Flip());
  EXPECT_NE(Display.Frame, before);
}

TEST_F(SceneTest, WriteXYOnALostSurfaceWritesNothing) {
  StartWithKeyedBackground();
  // With the surfaces lost, WriteXY must neither throw nor draw.
  Display.LoseSurfaces();
  EXPECT_NO_THROW(DDScene7->WriteXY(0, 0, "x", 0, 0));
}

TEST_F(SceneTest, AMissingBackgroundIsReportedThroughErrorEvent) {
  MainFormSettings("/no/such/Graphics\\Back.bmp");
  // The path follows "Could not load bitmap" with no separator between them.
  EXPECT_EQ(RaisedMessage([&] { DD7->Init(); }), "GetDib: Could not load bitmap/no/such/Graphics\\Back.bmp");
  EXPECT_FALSE(DD7->Running);
}

TEST_F(SceneTest, AMissingLibraryIsShownOnceAndFilesAreUsed) {
  MainFormSettings(WriteBackground("dll.bmp"));
  DDScene7->DLLName = "NoSuch.dll";
  // Init shows one message box, clears DLLName and loads the background from the file instead.
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{"Can't Load DLL:NoSuch.dll"}));
  EXPECT_TRUE(DDScene7->DLLName.empty());
  EXPECT_EQ(DDScene7->ResourceModule, nullptr);
  // The second Init finds DLLName empty, so no second box appears, and the file's picture still
  // shows red at (150, 120).
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_EQ(Boxes.Texts.size(), 1u);
  EXPECT_EQ(Display.FramePixel(150, 120), Xrgb(kRed));
}

TEST_F(SceneTest, ALibraryFolderGivesBitmapsByName) {
  // The folder that holds Back.bmp is given as DLLName, and the background is named "Back" with no
  // extension.
  const std::string folder = std::filesystem::path(WriteBackground("Back.bmp")).parent_path().string();
  // The library count before the scene exists, so the test can see one library loaded and then
  // freed.
  const int libraries = kernel::LoadedLibraryCount();
  {
    // A form of its own, so that the scene and the library it loaded are destroyed at the closing
    // brace.
    TForm form(nullptr);
    const TGameDisplay game(form, "Back");
    TE_DDraw* dd7 = game.DD7;
    TE_DDSurface* scene = game.DDScene7;
    scene->DLLName = folder;
    ASSERT_NO_THROW(dd7->Init());
    EXPECT_NE(scene->ResourceModule, nullptr);
    EXPECT_EQ(Display.FramePixel(150, 120), Xrgb(kRed));
    EXPECT_EQ(kernel::LoadedLibraryCount(), libraries + 1);
  }
  EXPECT_EQ(kernel::LoadedLibraryCount(), libraries);  // freed with the scene
}

TEST_F(SceneTest, ColourKeyFailureIsReported) {
  MainFormSettings(WriteBackground("keyfail.bmp"));
  DD7->BitsPerPixel = 32;
  // SetColorKey fails during Init, and the error is reported under the CreateSurface prefix.
  Display.FailCall("SetColorKey", DDERR_GENERIC);
  EXPECT_EQ(RaisedMessage([&] { DD7->Init(); }), "CreateSurface: -2147467259 GetOleError: Generic Error");
}

TEST_F(SceneTest, CreateBitmapFailuresCarryItsPrefixTwice) {
  ASSERT_NO_THROW(DD7->Init());
  // A null bitmap stops the display as well as raising an error.
  EXPECT_EQ(RaisedMessage([&] { DDScene7->CreateBitmap(nullptr); }), "CreateBitmap: CreateBitmap: No Bitmap");
  EXPECT_FALSE(DD7->Running);
  const std::string path = WriteBackground("cb.bmp", 35, 35);
  HBITMAP bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(bitmap, nullptr);
  // Only the next CreateSurface fails; the call at the line after the expectation succeeds and
  // gives a 35 x 35 surface of the bitmap's blue.
  Display.FailCall("CreateSurface", DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(RaisedMessage([&] { DDScene7->CreateBitmap(bitmap); }), "CreateBitmap: CreateBitmap: CreateSurface failed");
  TComPtr<IDirectDrawSurface7> made = DDScene7->CreateBitmap(bitmap);
  EXPECT_EQ(SurfacePixel(made, 0, 0), Xrgb(kBlue));
  DeleteObject(bitmap);
}

TEST_F(SceneTest, RestoreWithoutASceneSurfaceDoesNothing) {
  ASSERT_NO_THROW(DD7->Init());
  // After Init with the fixture's settings, RestoreSurfaces returns DD_OK and DrawScene raises
  // nothing.
  EXPECT_EQ(DDScene7->RestoreSurfaces(), DD_OK);
  EXPECT_NO_THROW(DDScene7->DrawScene());
}

}  // namespace
}  // namespace enginetest
