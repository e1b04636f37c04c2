// The mouse on the controls that scroll or slide: the memo's and the file
// list's scroll bars (arrows, track, thumb), the wheel, the track bar's thumb,
// driven through the form as the message loop hands the mouse on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/ScrollBars.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using TPart = TVertScrollBar::TPart;

TEST(TVertScrollBar, PartsAndThumbFollowWhatIsShown) {
  // A bar 87 high: arrows of 17 at both ends, a track of 53 between.
  struct Case {
    int First;
    int Shown;
    int Total;
    int ThumbTop;
    int ThumbHeight;
  };
  const Case cases[] = {
      {0, 5, 20, 18, 13},   // a quarter of the lines: a quarter of the track, at its top
      {15, 5, 20, 58, 13},  // the last page: at the bottom
      {30, 5, 20, 58, 13},  // shown past the end (a memo's keys can): held at the bottom
      {0, 5, 200, 18, 8},   // never thinner than 8
      {0, 5, 5, 18, 0},     // everything shown: no thumb
      {0, 5, 3, 18, 0},
  };
  for (const Case& c : cases) {
    TVertScrollBar bar(100, 1, 87, c.First, c.Shown, c.Total);
    EXPECT_EQ(bar.ThumbTop(), c.ThumbTop) << c.First << "/" << c.Total;
    EXPECT_EQ(bar.ThumbHeight(), c.ThumbHeight) << c.First << "/" << c.Total;
  }
  TVertScrollBar bar(100, 1, 87, 5, 5, 20);  // thumb at 31..44
  const std::pair<int, TPart> parts[] = {{1, TPart::LineUp},    {17, TPart::LineUp},   {18, TPart::PageUp},
                                         {30, TPart::PageUp},   {31, TPart::Thumb},    {43, TPart::Thumb},
                                         {44, TPart::PageDown}, {70, TPart::PageDown}, {71, TPart::LineDown},
                                         {87, TPart::LineDown}, {88, TPart::None}};
  ASSERT_EQ(bar.ThumbTop(), 31);
  for (const auto& [y, part] : parts) EXPECT_EQ(bar.PartAt(108, y), part) << y;
  EXPECT_EQ(bar.PartAt(99, 40), TPart::None);
  EXPECT_EQ(bar.PartAt(117, 40), TPart::None);
  // Dragging the thumb: its top at each end of the track gives the first and last page.
  EXPECT_EQ(bar.FirstForThumb(0), 0);
  EXPECT_EQ(bar.FirstForThumb(58), 15);
  EXPECT_EQ(bar.FirstForThumb(500), 15);
}

// A form with the console's memo and a list of 12 names in the maze picker's place.
struct TScrolling : ::testing::Test {
  test::TTempFolder scratch{"vipla-scroll"};
  fs::path folder = scratch.Path();
  TForm form{nullptr};
  TMemo* memo = form.Own<TMemo>();
  TGroupBox* group = form.Own<TGroupBox>();
  TFileListBox* list = form.Own<TFileListBox>();
  TTrackBar* track = form.Own<TTrackBar>();
  std::vector<std::string> doubleClicks;

  TScrolling() {
    memo->SetParent(&form);
    memo->SetBounds(4, 480, 790, 97);  // 6 lines of 15 fit
    memo->ScrollBars = TScrollStyle::ssVertical;
    memo->LineHeight = 15;
    for (int i = 0; i < 30; ++i) memo->Lines.Add("line " + std::to_string(i));
    for (char c = 'a'; c < 'a' + 12; ++c) std::ofstream(folder / (std::string(1, c) + ".maz")) << "0\n";
    group->SetParent(&form);
    group->SetBounds(504, 192, 201, 169);
    list->SetParent(group);
    list->SetBounds(24, 24, 153, 89);  // 5 rows of 16
    list->SetMask("*.maz");
    list->SetDirectory(folder.string());
    list->OnDblClick = [this](TObject*) { doubleClicks.push_back(list->FileName()); };
    track->SetParent(&form);
    track->SetBounds(504, 72, 150, 45);
    track->SetRange(1, 10);
  }
  // A point of a control, in the form's coordinates.
  static POINT At(const TControl* control, int x, int y) {
    POINT origin = control->ClientOrigin();
    return {origin.x + x, origin.y + y};
  }
  void Click(POINT p, int clicks = 1) {
    form.DispatchMouseDown(p.x, p.y, clicks);
    form.DispatchMouseUp(p.x, p.y);
  }
  // The bar's column of a control, and y measured from the bar's top.
  static POINT OnBar(const TControl* control, const TVertScrollBar& bar, int y) {
    return At(control, bar.Left() + TVertScrollBar::Width / 2, bar.Top() + y);
  }
};

TEST_F(TScrolling, TheMemoScrollsByItsArrowsTrackThumbAndWheel) {
  ASSERT_EQ(memo->VertScrollBar().Shown(), 6);
  struct Step {
    const char* Name;
    int BarY;  // from the bar's top; -1 for the wheel
    int Wheel;
    int TopLine;
  };
  // 30 lines, 6 shown: the bar goes from 0 to 24.
  const Step steps[] = {
      {"down arrow", 90, 0, 1},
      {"down arrow", 90, 0, 2},
      {"up arrow", 5, 0, 1},
      {"track below the thumb", 70, 0, 7},
      {"track above the thumb", 20, 0, 1},
      {"wheel towards the user", -1, -2, 7},
      {"wheel away", -1, 1, 4},
      {"wheel far away", -1, 10, 0},
  };
  for (const Step& s : steps) {
    if (s.BarY >= 0) {
      Click(OnBar(memo, memo->VertScrollBar(), s.BarY));
    } else {
      const POINT p = At(memo, 100, 40);
      form.DispatchMouseWheel(p.x, p.y, s.Wheel);
    }
    EXPECT_EQ(memo->TopLine(), s.TopLine) << s.Name;
  }

  // The thumb dragged to the bottom, past the memo's edge and beyond the form.
  const TVertScrollBar bar = memo->VertScrollBar();
  const POINT grab = OnBar(memo, bar, bar.ThumbTop() - bar.Top() + 2);
  form.DispatchMouseDown(grab.x, grab.y, 1);
  form.DispatchMouseMove(grab.x + 300, grab.y + 20);
  EXPECT_EQ(memo->TopLine(), 10);
  form.DispatchMouseMove(grab.x + 300, grab.y + 60);
  EXPECT_EQ(memo->TopLine(), 24);
  form.DispatchMouseMove(grab.x, 2000);
  EXPECT_EQ(memo->TopLine(), 24);
  form.DispatchMouseMove(grab.x, grab.y);
  EXPECT_EQ(memo->TopLine(), 0);
  form.DispatchMouseUp(grab.x, grab.y + 40);
  form.DispatchMouseMove(grab.x, grab.y + 40);  // let go: moves do nothing
  EXPECT_EQ(memo->TopLine(), 0);
}

TEST_F(TScrolling, ClicksOnTheListsScrollBarNeverSelectOrDoubleClick) {
  list->SetItemIndex(1);
  const POINT down = OnBar(list, list->VertScrollBar(), list->VertScrollBar().Height() - 3);
  Click(down, 1);
  Click(down, 2);  // the second press of a double click on the arrow
  EXPECT_EQ(list->TopIndex(), 2);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_TRUE(doubleClicks.empty());
  // A press on the arrow, then a second one counted as a double click on a name: only a selection.
  Click(down, 1);
  Click(At(list, 20, 2 + 16 / 2), 2);
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_TRUE(doubleClicks.empty());
  // Scrolling to the end by the track, then the wheel back up.
  Click(OnBar(list, list->VertScrollBar(), 60), 1);
  EXPECT_EQ(list->TopIndex(), 7);
  const POINT middle = At(list, 40, 40);
  form.DispatchMouseWheel(middle.x, middle.y, 1);
  EXPECT_EQ(list->TopIndex(), 4);
  form.DispatchMouseWheel(middle.x, middle.y, 5);
  EXPECT_EQ(list->TopIndex(), 0);
  EXPECT_EQ(list->ItemIndex(), 3);
  // Two presses on one name still make a double click.
  Click(At(list, 20, 2 + 16 + 8), 1);
  Click(At(list, 20, 2 + 16 + 8), 2);
  EXPECT_EQ(doubleClicks, (std::vector<std::string>{list->Directory() + "\\b.maz"}));
}

TEST_F(TScrolling, TheListsThumbDragsAndItsKeysKeepTheSelectionInView) {
  const TVertScrollBar bar = list->VertScrollBar();
  const POINT grab = OnBar(list, bar, bar.ThumbTop() - bar.Top() + 1);
  form.DispatchMouseDown(grab.x, grab.y, 1);
  form.DispatchMouseMove(grab.x, grab.y + 200);
  EXPECT_EQ(list->TopIndex(), 7);
  form.DispatchMouseUp(grab.x, grab.y + 200);
  EXPECT_EQ(list->ItemIndex(), -1);

  list->SetFocus();
  struct Step {
    WORD Key;
    char Typed;
    const char* Selected;
  };
  const Step steps[] = {{VK_HOME, 0, "a.maz"},  {0, 'g', "g.maz"},     {0, 'G', "g.maz"},     {VK_END, 0, "l.maz"},
                        {VK_UP, 0, "k.maz"},    {0, 'b', "b.maz"},     {VK_NEXT, 0, "g.maz"}, {0, 'z', "g.maz"},
                        {VK_PRIOR, 0, "b.maz"}, {VK_RIGHT, 0, "c.maz"}};
  for (const Step& s : steps) {
    if (s.Key != 0) form.DispatchKeyDown(s.Key, {});
    if (s.Typed != 0) form.DispatchKeyPress(s.Typed);
    ASSERT_GE(list->ItemIndex(), 0);
    EXPECT_EQ(list->Items()[static_cast<std::size_t>(list->ItemIndex())], s.Selected) << s.Key << s.Typed;
    EXPECT_GE(list->ItemIndex(), list->TopIndex());
    EXPECT_LT(list->ItemIndex(), list->TopIndex() + list->VisibleRows());
  }
}

TEST_F(TScrolling, TheTrackBarsThumbFollowsADragUntilLetGo) {
  std::vector<int> positions;
  track->OnChange = [&](TObject*) { positions.push_back(track->Position()); };
  const POINT start = At(track, track->ChannelLeft(), 16);
  form.DispatchMouseDown(start.x, start.y, 1);
  const POINT middle = At(track, (track->ChannelLeft() + track->ChannelRight()) / 2, 40);
  form.DispatchMouseMove(middle.x, middle.y);
  form.DispatchMouseMove(middle.x + 1000, -500);  // far outside: held at the end
  form.DispatchMouseUp(middle.x, middle.y);
  form.DispatchMouseMove(start.x, start.y);  // let go: moves do nothing
  EXPECT_EQ(positions, (std::vector<int>{6, 10}));
  EXPECT_EQ(track->Position(), 10);
  EXPECT_EQ(form.ActiveControl(), track);
}

TEST_F(TScrolling, ADragEndsWhenItsControlHides) {
  const TVertScrollBar bar = list->VertScrollBar();
  const POINT grab = OnBar(list, bar, bar.ThumbTop() - bar.Top() + 1);
  form.DispatchMouseDown(grab.x, grab.y, 1);
  group->SetVisible(false);
  form.DispatchMouseMove(grab.x, grab.y + 200);
  EXPECT_EQ(list->TopIndex(), 0);
  group->SetVisible(true);
  form.DispatchMouseMove(grab.x, grab.y + 200);
  EXPECT_EQ(list->TopIndex(), 0) << "a new press is needed";
}

}  // namespace
