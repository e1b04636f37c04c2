// The form's overlays and notify lines as the real SDL backend draws them over
// the picture: where they land, and that nothing is drawn while none is shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <imgui.h>
#include "tests/support/OnScreen.h"
#include "tests/support/XServer.h"

#include <chrono>
#include <memory>

#include "platform/sdl/SdlApp.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

constexpr std::uint32_t kPicture = 0x203060;  // XRGB: a dark blue

// Every test starts with the form created and a plain picture already settled on screen, so any
// pixel that differs from kPicture was drawn by an overlay.
struct TOverlaysOnScreen : ::testing::Test {
  TApplication app{nullptr};
  std::unique_ptr<sdl::TSdlPlatform> platform;
  TForm* form = nullptr;

  TOverlaysOnScreen() {
    platform = test::OpenTestPlatform(820, 0);  // beside the other tests' windows
    app.CreateForm(form);
    test::ShowPlainPicture(platform->Window(), kPicture);
    Settle();
  }

  // Lets the loop draw what changed: passes until three in a row leave the
  // same picture on screen.
  void Settle() {
    // last starts empty, so the first read never counts as a match.
    std::vector<std::uint32_t> last;
    int same = 0;
    ASSERT_TRUE(testx::WaitUntil(
        [&] {
          app.ProcessMessages();
          std::vector<std::uint32_t> now = Screen();
          // Any change resets the run, so the wait only ends once the loop has stopped redrawing.
          same = now == last ? same + 1 : 0;
          last = std::move(now);
          return same >= 2;
        },
        std::chrono::seconds(5), std::chrono::milliseconds(5)))
        << "the screen never settled";
  }

  // The top byte is masked off so pixels compare equal to kPicture whatever that byte holds.
  std::vector<std::uint32_t> Screen() {
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels = platform->Window().ReadPixels(&w, &h);
    // Changed assumes rows 800 pixels wide, so a window of another width would make its indexing
    // wrong.
    EXPECT_EQ(w, 800);
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }
  // Pixels of the rectangle that differ from the plain picture.
  static int Changed(const std::vector<std::uint32_t>& pixels, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pixels[static_cast<std::size_t>(y) * 800 + x] != kPicture;
    }
    return n;
  }
};

TEST_F(TOverlaysOnScreen, DrawnWhereTheModelSaysAndNothingWhileNoneIsShown) {
  // ImGui's frame count shows whether the controls drew at all: an invalidate with no overlay must
  // not start a frame.
  const int frames = ImGui::GetFrameCount();
  form->Invalidate();
  Settle();
  EXPECT_EQ(ImGui::GetFrameCount(), frames) << "no controls frame while nothing is over the picture";
  EXPECT_EQ(Changed(Screen(), 0, 0, 800, 600), 0);

  // The panel's area is 50..750 by 270..480, and the box checked below lies inside it. The second
  // check covers the band above the area.
  form->Overlays.SetPanel({TOverlayKind::GameOver, "Game Over", {"Score: 12", "N  new game"}, RECT{50, 270, 750, 480}});
  // The frame is checked in a strip across the mark's top edge (y 56..62), while the cell's inside
  // (162..182 by 68..88) must stay untouched.
  form->Overlays.SetMark(RECT{155, 60, 190, 95});
  form->Overlays.SetHints({"P  pause", 360, 361});
  Settle();
  EXPECT_GT(ImGui::GetFrameCount(), frames);
  std::vector<std::uint32_t> shown = Screen();
  EXPECT_GT(Changed(shown, 300, 340, 500, 410), 5000) << "the panel, centred in its area";
  EXPECT_EQ(Changed(shown, 50, 100, 750, 260), 0) << "nothing in the other half";
  EXPECT_GT(Changed(shown, 150, 56, 195, 62), 100) << "the mark's frame around the cell";
  EXPECT_EQ(Changed(shown, 162, 68, 182, 88), 0) << "the cell itself stays visible";
  EXPECT_GT(Changed(shown, 320, 361, 400, 379), 200) << "the hints";
  EXPECT_EQ(Changed(shown, 0, 0, 800, 50), 0) << "the title art's band";

  // Clearing each overlay must bring back the plain picture. Invalidating afterwards must again
  // cost no ImGui frame.
  form->Overlays.SetPanel({});
  form->Overlays.SetMark(std::nullopt);
  form->Overlays.SetHints({});
  Settle();
  EXPECT_EQ(Changed(Screen(), 0, 0, 800, 600), 0);
  const int after = ImGui::GetFrameCount();
  form->Invalidate();
  Settle();
  EXPECT_EQ(ImGui::GetFrameCount(), after);
}

// The text is too wide for one line. It must stay between x 80 and 720 and wrap into a second row
// that starts 22 pixels below the first.
TEST_F(TOverlaysOnScreen, HintsTooWideForTheBoardTakeTwoLinesWithinIt) {
  form->Overlays.SetHints(
      {"Arrows or WASD or D-pad or left stick  steer   P  pause   Esc  menu   `~  console   F1  help", 360, 361});
  Settle();
  const std::vector<std::uint32_t> shown = Screen();
  EXPECT_EQ(Changed(shown, 0, 355, 80, 410), 0) << "nothing over the wall on the left";
  EXPECT_EQ(Changed(shown, 720, 355, 800, 410), 0) << "nor on the right";
  EXPECT_GT(Changed(shown, 200, 361, 520, 379), 500) << "the first line";
  EXPECT_GT(Changed(shown, 200, 383, 520, 401), 500) << "the second line";
}

TEST_F(TOverlaysOnScreen, TheArrowPointsOutOfItsCellAndThePointsRiseFromTheirs) {
  // The head cell is 190..225 by 270..305. Its inside, 200..215 by 280..295, must stay unchanged
  // for both directions.
  const RECT head{190, 270, 225, 305};
  // Direction 0 must draw only above the cell, and direction 3 only to its right. Each checks that
  // the opposite neighbour stays clear.
  for (const int direction : {0, 3}) {
    form->Overlays.SetArrow(TOverlayArrow{head, direction});
    Settle();
    const std::vector<std::uint32_t> shown = Screen();
    EXPECT_EQ(Changed(shown, 200, 280, 215, 295), 0) << "the head itself stays visible";
    if (direction == 0) {
      EXPECT_GT(Changed(shown, 195, 250, 220, 270), 60) << "up: over the cell above";
      EXPECT_EQ(Changed(shown, 226, 270, 260, 305), 0);
    } else {
      EXPECT_GT(Changed(shown, 225, 275, 245, 300), 60) << "right: over the cell to the right";
      EXPECT_EQ(Changed(shown, 190, 240, 225, 269), 0);
    }
  }
  form->Overlays.SetArrow(std::nullopt);

  // Points that appear later than now stand still at their cell's top, at full strength.
  form->Overlays.SetPoints(TOverlayPoints{"+28", RECT{400, 200, 435, 235}, vcl::NowMs() + 60000});
  Settle();
  const std::vector<std::uint32_t> shown = Screen();
  // Only the band from y 180 to 240 around the cell may change.
  EXPECT_GT(Changed(shown, 395, 195, 440, 230), 100) << "the points over their cell";
  EXPECT_EQ(Changed(shown, 0, 0, 800, 180), 0);
  EXPECT_EQ(Changed(shown, 0, 240, 800, 600), 0);

  // With a time of now, the form must drop the points on its own as time passes, so the wait polls
  // Points() until it is empty.
  form->Overlays.SetPoints(TOverlayPoints{"+28", RECT{400, 200, 435, 235}, vcl::NowMs()});
  ASSERT_TRUE(testx::WaitUntil(
      [&] {
        app.ProcessMessages();
        return !form->Overlays.Points();
      },
      std::chrono::seconds(5)))
      << "the points never went";
  Settle();
  EXPECT_EQ(Changed(Screen(), 0, 0, 800, 600), 0);
}

TEST_F(TOverlaysOnScreen, NotifyLinesStandRightOfTheStatusBoxClearOfTheTitleArt) {
  // The notify lines may only change pixels at or below y 488 and at or right of x 340. The box
  // from x 335 to 340 is left unchecked.
  form->ShowNotifyLines = true;
  for (const char* line :
       {"Orvane7: Version 7.2", "Sound sampling rate: 11025Hz 16bit", "Game Over", "Execing CONFIG.CFG"}) {
    form->NotifyLines.Add(line);
  }
  Settle();
  const std::vector<std::uint32_t> shown = Screen();
  EXPECT_EQ(Changed(shown, 0, 0, 800, 488), 0) << "nothing over the title art or the board";
  EXPECT_EQ(Changed(shown, 0, 488, 335, 600), 0) << "nor over the status box";
  EXPECT_GT(Changed(shown, 340, 488, 800, 600), 3000);
}

}  // namespace
