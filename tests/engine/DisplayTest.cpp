/*
 * Tests drive the display component (TE_DDraw) and its scene (TE_DDSurface) against a fake
 * display. They check which modes Init requests, how it steps down through sizes and colour depths
 * when modes are refused, how Flip presents, waits and recovers from lost surfaces, and which
 * message each failure raises. Most tests use the EngineTest fixture's form, whose fake display
 * records mode requests, call counts and presented frames. A few build their own form so each case
 * starts with a fresh component. A failure in Init or Flip clears Running, and after that Flip
 * presents nothing.
 */
#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using ddraw::TDisplayMode;

// With the main form's settings, Init makes one mode request at the picture's size and 32 bits,
// creates a clipper and a back surface of that size, and makes itself ActiveDDraw.
TEST_F(EngineTest, MainFormSettingsShowTheBackground) {
  MainFormSettings(WriteBackground("back.bmp"));
  ASSERT_NO_THROW(DD7->Init());
  ASSERT_EQ(Display.ModeRequests.size(), 1u);
  EXPECT_EQ(Display.ModeRequests[0], (TDisplayMode{kPictureWidth, kPictureHeight, 32}));
  EXPECT_TRUE(DD7->Running);
  EXPECT_TRUE(DD7->Clipper);
  EXPECT_EQ(DD7->ScreenRect, (RECT{0, 0, kPictureWidth, kPictureHeight}));
  DDSURFACEDESC2 desc;
  ASSERT_EQ(DD7->BackSurface->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, static_cast<DWORD>(kPictureWidth));
  EXPECT_EQ(desc.dwHeight, static_cast<DWORD>(kPictureHeight));
  EXPECT_EQ(ActiveDDraw, DD7);
  // Init shows the first frame.
  ASSERT_EQ(Display.PresentCount, 1);
  EXPECT_EQ(Display.FrameWidth, kPictureWidth);
  // (0, 0) lies outside the red block (100, 100)-(200, 150) that WriteBackground paints, and (150,
  // 120) lies inside it, so both colours of the background are checked.
  EXPECT_EQ(Display.FramePixel(0, 0), Xrgb(kBlue));
  EXPECT_EQ(Display.FramePixel(150, 120), Xrgb(kRed));
  EXPECT_EQ(DD7->GetVersion(), "Orvane7: Version 7.2");
}

// With no modes offered, every request is refused and the size steps down 800x600, 640x480,
// 512x384, 400x300, 320x240. 320x240 is asked once more before Init raises, and Resolution goes
// back to trNormal.
TEST_F(EngineTest, RefusedSizesStepDownToTheSmallestThenGiveUp) {
  Display.OfferedModes.clear();
  DD7->BitsPerPixel = 32;
  DD7->Resolution = tr800x600;
  EXPECT_EQ(RaisedMessage([&] { DD7->Init(); }), "Can't set display mode");
  const std::vector<TDisplayMode> expected = {{800, 600, 32}, {640, 480, 32}, {512, 384, 32},
                                              {400, 300, 32}, {320, 240, 32}, {320, 240, 32}};
  EXPECT_EQ(Display.ModeRequests, expected);
  EXPECT_EQ(DD7->Resolution, trNormal);
  EXPECT_FALSE(DD7->Running);
}

// The ladder starts at 800x600 and stops at 512x384, the first size offered. Resolution,
// ScreenRect and the presented frame's width all follow the accepted size.
TEST_F(EngineTest, ALadderStopsAtTheFirstOfferedSize) {
  Display.OfferedModes = {{512, 384, 32}};
  DD7->BitsPerPixel = 32;
  DD7->Resolution = tr800x600;
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_EQ(DD7->Resolution, tr512x384);
  EXPECT_EQ(DD7->ScreenRect, (RECT{0, 0, 512, 384}));
  EXPECT_EQ(Display.FrameWidth, 512);
}

// With RefuseWith set to DDERR_NOEXCLUSIVEMODE, a refusal changes the depth instead of the size:
// 24 is followed by 32, 16 and 8, all at 800x600. When 8 is refused too, the loop ends with the
// error and the size never steps down.
TEST_F(EngineTest, ModeLoopEndsWhenNoDepthIsAccepted) {
  Display.OfferedModes.clear();
  Display.RefuseWith = DDERR_NOEXCLUSIVEMODE;
  DD7->BitsPerPixel = 24;
  DD7->Resolution = tr800x600;
  EXPECT_EQ(RaisedMessage([&] { DD7->Init(); }), "Can't set display mode");
  const std::vector<TDisplayMode> expected = {{800, 600, 24}, {800, 600, 32}, {800, 600, 16}, {800, 600, 8}};
  EXPECT_EQ(Display.ModeRequests, expected);
  EXPECT_FALSE(DD7->Running);
}

// The same refusal code with 16 bits offered: 32 is refused and 16 is accepted. BitsPerPixel and
// the back surface's pixel format both end at 16.
TEST_F(EngineTest, ARefusedDepthStepsDown) {
  Display.OfferedModes = {{800, 600, 16}};
  Display.RefuseWith = DDERR_NOEXCLUSIVEMODE;
  DD7->BitsPerPixel = 32;
  DD7->Resolution = tr800x600;
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_EQ(DD7->BitsPerPixel, 16);
  DDSURFACEDESC2 desc;
  ASSERT_EQ(DD7->BackSurface->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
}

TEST_F(EngineTest, ChoseColourDepth) {
  // 32 goes to 16, 16 goes to 8 and 8 stays 8, while 24, 15 and 0 all go to 32. This is the depth
  // order 24, 32, 16, 8 seen in the refused-depth test.
  for (auto [in, out] : {std::pair{32, 16}, {16, 8}, {8, 8}, {24, 32}, {15, 32}, {0, 32}}) {
    EXPECT_EQ(DD7->ChoseColourDepth(in), out) << in;
  }
}

// trNormal keeps the desktop mode: with a 1024x768x16 desktop, the 32 bits asked for are replaced
// by 16, and the single request is the desktop mode itself.
TEST_F(EngineTest, NormalResolutionTakesTheCurrentMode) {
  Display.SetDesktop({1024, 768, 16});
  DD7->BitsPerPixel = 32;
  ASSERT_EQ(DD7->Resolution, trNormal);
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_EQ(DD7->BitsPerPixel, 16);
  EXPECT_EQ(DD7->ScreenRect, (RECT{0, 0, 1024, 768}));
  EXPECT_EQ(Display.ModeRequests, (std::vector<TDisplayMode>{{1024, 768, 16}}));
}

// Flip before Init presents nothing, and BitsPerPixel and NeedCreate keep their starting values.
TEST_F(EngineTest, FlipDoesNothingBeforeInit) {
  DD7->Flip();
  EXPECT_EQ(Display.PresentCount, 0);
  EXPECT_EQ(DD7->BitsPerPixel, 16);
  EXPECT_TRUE(DD7->NeedCreate);
}

// Exclusive mode creates no clipper. A surface lost at Flip skips that frame without raising and
// rebuilds the scene surface with its picture. A flip that is busy twice is retried until it
// presents.
TEST_F(EngineTest, ExclusiveFlipRestoresALostSurfaceAndSkipsTheFrame) {
  MainFormSettings(WriteBackground("back-x.bmp"));
  DD7->Exclusive = true;
  int processed = 0;
  DD7->ProcessMessages = [&] { ++processed; };
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_FALSE(DD7->Clipper);
  ASSERT_EQ(Display.PresentCount, 1);
  EXPECT_EQ(Display.FramePixel(150, 120), Xrgb(kRed));

  Display.LoseSurfacesAt("Flip");
  ASSERT_NO_THROW(DD7->Flip());
  EXPECT_EQ(Display.PresentCount, 1);  // skipped
  EXPECT_TRUE(DD7->Running);
  // The scene came back with its picture.
  EXPECT_EQ(SurfacePixel(DDScene7->SceneSurface, 150, 120), Xrgb(kRed));

  // Two busy results are followed by success. PresentCount rises by exactly one, so the retry loop
  // presents the frame once.
  Display.FailCall("Flip", DDERR_WASSTILLDRAWING, 2);
  ASSERT_NO_THROW(DD7->Flip());
  EXPECT_EQ(Display.PresentCount, 2);
  EXPECT_EQ(Display.FramePixel(150, 120), Xrgb(kRed));
  EXPECT_EQ(Display.FramePixel(0, 0), Xrgb(kBlue));
  // Init's flip, the lost flip, and the three attempts of the busy flip (two refusals and the
  // success) account for at least five calls.
  EXPECT_GE(processed, 5);  // once before each flip attempt

  // Other flip failures are not reported.
  Display.FailCall("Flip", DDERR_GENERIC);
  EXPECT_NO_THROW(DD7->Flip());
  EXPECT_TRUE(DD7->Running);
}

// A 400x300 background is smaller than the picture size the scene copy needs, so the exclusive
// Init fails. The raised message is only "Flipping", without the underlying text, and a second
// SetCooperativeLevel call returns to the normal level.
TEST_F(EngineTest, ExclusiveFailureDropsTheCaughtMessage) {
  MainFormSettings(WriteBackground("back-xs.bmp", 400, 300));  // too small for the copy
  DD7->Exclusive = true;
  EXPECT_EQ(RaisedMessage([&] { DD7->Init(); }), "Flipping");
  EXPECT_FALSE(DD7->Running);
  EXPECT_EQ(Display.Calls["SetCooperativeLevel"], 2);  // back to normal level
}

// In normal mode Flip does not restore a lost surface. It raises "Flipping" followed by the DDTest
// text for Flip, with the code as a signed decimal, and clears Running. After that, Flip presents
// nothing until the surfaces are restored and Init runs again.
TEST_F(EngineTest, NormalModeLossIsReportedAndStopsTheDisplay) {
  DD7->BitsPerPixel = 32;
  DD7->Resolution = tr800x600;
  ASSERT_NO_THROW(DD7->Init());
  Display.LoseSurfaces();
  EXPECT_EQ(RaisedMessage([&] { DD7->Flip(); }), "FlippingDDTest Error: Flip :-2005532222 GetOleError: Surface Lost");
  EXPECT_FALSE(DD7->Running);
  const int presented = Display.PresentCount;
  DD7->Flip();
  EXPECT_EQ(Display.PresentCount, presented);
  // A further Init starts presenting again without a new DirectDraw object.
  ASSERT_EQ(DD7->PrimarySurface->Restore(), DD_OK);
  ASSERT_EQ(DD7->BackSurface->Restore(), DD_OK);
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_TRUE(DD7->Running);
  EXPECT_EQ(Display.PresentCount, presented + 1);
  EXPECT_EQ(Display.Calls["DirectDrawCreateEx"], 1);
}

// With a scene attached, the same loss is reported through the scene copy's message: the code, its
// GetOleError text and the size hint, separated by "\r".
TEST_F(EngineTest, NormalModeLossWithASceneNamesTheSceneCopy) {
  MainFormSettings(WriteBackground("back-l.bmp"));
  ASSERT_NO_THROW(DD7->Init());
  Display.LoseSurfaces();
  EXPECT_EQ(RaisedMessage([&] { DD7->Flip(); }),
            "FlippingDrawScene: -2005532222 \r GetOleError: Surface Lost \r DrawScene: Bitmap incorect size?");
  EXPECT_FALSE(DD7->Running);
}

// In normal mode the frame reaches the screen through Blt. Three busy results are waited out, and
// the frame is presented once.
TEST_F(EngineTest, NormalPresentWaitsForABusyBlitter) {
  MainFormSettings(WriteBackground("back-w.bmp"));
  ASSERT_NO_THROW(DD7->Init());
  Display.FailCall("Blt", DDERR_WASSTILLDRAWING, 3);
  ASSERT_NO_THROW(DD7->Flip());
  EXPECT_TRUE(DD7->Running);
  EXPECT_EQ(Display.PresentCount, 2);
}

TEST_F(EngineTest, APresentThatNeverSucceedsEndsInTheDisplaysError) {
  // Busy or lost for good: each retry loop ends, the frame fails with the
  // present's own message and the display stops.
  const std::string stillDrawing =
      "FlippingDDTest Error: Flip :" + std::to_string(DDERR_WASSTILLDRAWING) + " GetOleError: Was Still Drawing";
  // Each case gives the call that fails for ever, its code, whether the surfaces are lost first,
  // and the expected message. Only the normal-mode case includes the DDTest text.
  const struct {
    const char* Name;
    bool Exclusive;
    const char* Call;
    HRESULT Code;
    bool Lose;
    std::string Message;
  } cases[] = {
      {"a blitter busy for ever", false, "Blt", DDERR_WASSTILLDRAWING, false, stillDrawing},
      {"a flip busy for ever", true, "Flip", DDERR_WASSTILLDRAWING, false, "Flipping"},
      {"lost surfaces that never restore", true, "Restore", DDERR_GENERIC, true, "Flipping"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Display.ClearFaults();
    // A fresh form and component for each case keeps one case's stopped display out of the next.
    TForm form(nullptr);
    auto* dd7 = form.Own<TE_DDraw>();
    dd7->BitsPerPixel = 32;
    dd7->Resolution = tr800x600;
    dd7->Exclusive = c.Exclusive;
    ASSERT_NO_THROW(dd7->Init());
    const int presented = Display.PresentCount;
    Display.FailAlways(c.Call, c.Code);
    if (c.Lose) Display.LoseSurfaces();
    EXPECT_EQ(RaisedMessage([&] { dd7->Flip(); }), c.Message);
    EXPECT_FALSE(dd7->Running);
    EXPECT_EQ(Display.PresentCount, presented);
    // The failing call is made at most kBusyTries + 2 times, which bounds every retry loop.
    EXPECT_LE(Display.Calls[c.Call], kBusyTries + 2);
    Display.ClearFaults();
  }
}

// A second Init keeps the same IDirectDraw7 object and makes no new mode request, but it rebuilds
// the scene surface and presents a second frame.
TEST_F(EngineTest, SecondInitKeepsTheObjectAndMakesTheSceneAgain) {
  MainFormSettings(WriteBackground("back-2.bmp"));
  ASSERT_NO_THROW(DD7->Init());
  IDirectDraw7* object = DD7->DDObject;
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_EQ(DD7->DDObject.Get(), object);
  EXPECT_EQ(Display.Calls["DirectDrawCreateEx"], 1);
  EXPECT_EQ(Display.ModeRequests.size(), 1u);
  EXPECT_TRUE(DDScene7->SceneSurface);
  EXPECT_EQ(Display.PresentCount, 2);
}

TEST_F(EngineTest, SettingTheSceneReleasesItsSurfaceAndRemovalClearsIt) {
  MainFormSettings(WriteBackground("back-s.bmp"));
  ASSERT_NO_THROW(DD7->Init());
  ASSERT_TRUE(DDScene7->SceneSurface);
  // Setting the scene again, even the same one, releases its surface. Flip then shows the back
  // surface as it is.
  DD7->SetScene(DDScene7);
  EXPECT_FALSE(DDScene7->SceneSurface);
  EXPECT_EQ(DD7->E_DDSurface(), DDScene7);
  // Without a scene surface the frame shows the back surface as it is.
  ASSERT_NO_THROW(DD7->Flip());
  DD7->SetScene(nullptr);
  EXPECT_EQ(DD7->E_DDSurface(), nullptr);
  DD7->SetScene(DDScene7);
  // Freeing the component through the form clears the display's reference to it, and Flip still
  // presents.
  Form.FreeComponent(DDScene7);
  EXPECT_EQ(DD7->E_DDSurface(), nullptr);
  ASSERT_NO_THROW(DD7->Flip());  // a frame without a scene
  EXPECT_TRUE(DD7->Running);
}

// DDTest passes 0 and 1 without raising. A failure code raises EDDError naming the step, the code
// and its GetOleError text, and clears Running. ErrorEvent raises its text unchanged, even when
// empty, and also clears Running.
TEST_F(EngineTest, DDTestAndErrorEvent) {
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_NO_THROW(DD7->DDTest(0, "CreateDD"));
  EXPECT_NO_THROW(DD7->DDTest(1, "CreateDD"));
  EXPECT_TRUE(DD7->Running);
  try {
    DD7->DDTest(DDERR_INVALIDMODE, "CreateDD");
    FAIL() << "no exception";
  } catch (const EDDError& e) {
    EXPECT_EQ(e.Message(), "DDTest Error: CreateDD :-2005532552 GetOleError: Invalid Mode");
  }
  EXPECT_FALSE(DD7->Running);
  DD7->Running = true;
  try {
    DD7->ErrorEvent("");
    FAIL() << "no exception";
  } catch (const EDDError& e) {
    EXPECT_EQ(e.Message(), "");
  }
  EXPECT_FALSE(DD7->Running);
}

TEST_F(EngineTest, CreationFailuresAndTheirMessages) {
  struct TCase {
    const char* Call;
    HRESULT Code;
    const char* Message;
  };
  // Only DirectDrawCreateEx has a fixed message. The other steps report through DDTest under
  // CreateDD, CreatePrimary or CreateBack, and the clipper calls fall under CreateBack.
  const TCase cases[] = {
      {"DirectDrawCreateEx", DDERR_GENERIC, "Can't Create DirectDraw Object"},
      {"GetDisplayMode", DDERR_GENERIC, "DDTest Error: CreateDD :-2147467259 GetOleError: Generic Error"},
      {"SetCooperativeLevel", DDERR_HWNDALREADYSET,
       "DDTest Error: CreateDD :-2005532101 GetOleError: HWND Already Set"},
      {"SetDisplayMode", DDERR_GENERIC, "DDTest Error: CreateDD :-2147467259 GetOleError: Generic Error"},
      {"CreateSurface", DDERR_OUTOFVIDEOMEMORY,
       "DDTest Error: CreatePrimary :-2005532292 GetOleError: Out Of Video Memory"},
      {"CreateClipper", DDERR_OUTOFMEMORY, "DDTest Error: CreateBack :-2147024882 GetOleError: Out Of Memory"},
      {"SetClipper", DDERR_NOCLIPPERATTACHED, "DDTest Error: CreateBack :-2005532104 GetOleError: No Clipper Attached"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Call);
    TForm form(nullptr);
    auto* display = form.Own<TE_DDraw>();
    Display.ClearFaults();
    Display.FailCall(c.Call, c.Code);
    EXPECT_EQ(RaisedMessage([&] { display->Init(); }), c.Message);
    EXPECT_FALSE(display->Running);
  }
  // The back surface of normal mode.
  TForm form(nullptr);
  auto* display = form.Own<TE_DDraw>();
  Display.ClearFaults();
  // Here the CreateSurface failure is reported by DDCreateSurface's own message rather than under
  // the CreatePrimary step.
  Display.FailCall("CreateSurface", DDERR_OUTOFVIDEOMEMORY, 1, 1);
  EXPECT_EQ(RaisedMessage([&] { display->Init(); }),
            "DDTest Error: DDCreateSurface: Create surface Failed :-2005532292 GetOleError: Out Of Video Memory");
}

// With UseTimer set, Init creates a present timer with TimerInterval, and each tick flips while
// the display is running. EndExclusive stops ticks from presenting, and a later Init reuses the
// same timer.
TEST_F(EngineTest, PresentTimerFlipsWhileRunning) {
  DD7->UseTimer = true;
  DD7->TimerInterval = 40;
  ASSERT_NO_THROW(DD7->Init());
  TTimer* timer = DD7->PresentTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 40u);
  EXPECT_TRUE(timer->Enabled());
  timer->Timer();
  EXPECT_EQ(Display.PresentCount, 2);
  DD7->EndExclusive();
  timer->Timer();
  EXPECT_EQ(Display.PresentCount, 2);
  ASSERT_NO_THROW(DD7->Init());
  EXPECT_EQ(DD7->PresentTimer(), timer);  // one timer, however often Init runs
}

// Uses its own fake display guard instead of the fixture. Once the form leaves scope, every
// DirectDraw and GDI object is released, the timer count returns to its starting value and
// ActiveDDraw is null.
TEST(EngineLifetime, DestructionReleasesEverythingAndStopsTheTimer) {
  fake::TFakeDisplayGuard display;
  const std::size_t timers = TTimer::All().size();
  {
    TForm form(nullptr);
    auto* dd7 = form.Own<TE_DDraw>();
    auto* scene = form.Own<TE_DDSurface>();
    dd7->SetScene(scene);
    dd7->UseTimer = true;
    scene->BackgroundBitmap = testbmp::WriteBmp("life.bmp", Solid(1024, 768, kBlue), 24);
    ASSERT_NO_THROW(dd7->Init());
    EXPECT_TRUE(scene->ScenePalette);
    EXPECT_EQ(TTimer::All().size(), timers + 1);
    EXPECT_GT(ddraw::LiveObjectCount(), 4);
  }
  EXPECT_EQ(ddraw::LiveObjectCount(), 0);
  EXPECT_EQ(TTimer::All().size(), timers);
  EXPECT_EQ(ActiveDDraw, nullptr);
  EXPECT_EQ(gdi::LiveObjectCount(), 0);
}

}  // namespace
}  // namespace enginetest
