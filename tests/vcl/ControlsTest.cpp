/*
 * Tests of how a form routes focus, keys and clicks to its controls, and of the edit box,
 * accelerators, track bar and memo. The fixture builds a form laid out like the game's, and its
 * handlers append "form", "edit" or "click" entries to log. The tests drive the form through
 * DispatchKeyDown, DispatchKeyPress and DispatchMouseDown. They then compare log and ActiveControl
 * with the expected results. Key codes appear in the log as numbers, for example VK_LEFT as 37 and
 * 'A' as 65.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakeMessageBoxes.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr TShiftState kAlt{TShiftFlag::ssAlt};

// A form like the game's: a console panel with an edit box, a menu panel with
// a button, and a track bar straight on the form.
struct TFormFixture : ::testing::Test {
  // Members are initialised in declaration order, so the form exists before the Own calls below
  // use it.
  TForm form{nullptr};
  TPanel* console = form.Own<TPanel>();
  TEdit* edit = form.Own<TEdit>();
  TPanel* menu = form.Own<TPanel>();
  TButton* newGame = form.Own<TButton>();
  TLabel* title = form.Own<TLabel>();
  TTrackBar* track = form.Own<TTrackBar>();
  std::vector<std::string> log;

  TFormFixture() {
    console->SetParent(&form);
    // The edit box sits at (4, 4) inside the console, which covers form x 4 to 794 and y 452 to
    // 476. A click at (10, 460) therefore lands in it.
    console->SetBounds(0, 448, 799, 132);
    edit->SetParent(console);
    edit->SetBounds(4, 4, 790, 24);
    menu->SetParent(&form);
    // Offsets are relative to the menu at (240, 88). The button covers form x 304 to 417 and y 160
    // to 185, and the label covers x 320 to 401 and y 104 to 137.
    menu->SetBounds(240, 88, 241, 265);
    newGame->SetParent(menu);
    newGame->SetBounds(64, 72, 113, 25);
    // The ampersand makes N the button's Alt letter.
    newGame->Caption = "&New Game";
    title->SetParent(menu);
    title->SetBounds(80, 16, 81, 33);
    track->SetParent(&form);
    track->SetBounds(504, 72, 150, 45);
    form.OnKeyDown = [this](TObject* sender, WORD& key, TShiftState) {
      log.push_back("form " + std::to_string(key));
      EXPECT_EQ(sender, &form);  // after the log: the analyzer takes the comparison to mean the form may be null
    };
    edit->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState) {
      EXPECT_EQ(sender, edit);
      log.push_back("edit " + std::to_string(key));
    };
    newGame->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, newGame);
      log.push_back("click");
    };
  }
};

}  // namespace

// With no focus, Left goes to the form (37). With the edit box focused, Left and 'A' go to the
// edit box (37, 65). After the focus is cleared, Right goes to the form again (39).
TEST_F(TFormFixture, KeysReachTheFormOnlyWhileNoControlHoldsTheFocus) {
  form.DispatchKeyDown(VK_LEFT, {});
  edit->SetFocus();
  form.DispatchKeyDown(VK_LEFT, {});
  form.DispatchKeyDown('A', {});
  form.SetActiveControl(nullptr);
  form.DispatchKeyDown(VK_RIGHT, {});
  EXPECT_EQ(log, (std::vector<std::string>{"form 37", "edit 37", "edit 65", "form 39"}));
}

TEST_F(TFormFixture, HidingThePanelThatHoldsTheFocusGivesItBackToTheForm) {
  edit->SetFocus();
  menu->SetVisible(false);  // another panel: the focus stays
  EXPECT_EQ(form.ActiveControl(), edit);
  // Hiding the edit box's own parent panel drops the focus, and the next key goes to the form as
  // 223.
  console->SetVisible(false);
  EXPECT_EQ(form.ActiveControl(), nullptr);
  form.DispatchKeyDown(VK_OEM_8, {});
  EXPECT_EQ(log, (std::vector<std::string>{"form 223"}));
}

TEST_F(TFormFixture, FocusLeavesAControlThatIsDisabledOrDestroyed) {
  track->SetFocus();
  track->SetEnabled(false);
  // Disabling the focused track bar leaves no control active.
  EXPECT_EQ(form.ActiveControl(), nullptr);
  edit->SetFocus();
  form.FreeComponent(edit);
  EXPECT_EQ(form.ActiveControl(), nullptr);
}

TEST_F(TFormFixture, AHiddenOrPlainControlCannotTakeTheFocus) {
  console->SetVisible(false);
  // A control inside a hidden panel cannot take the focus and throws instead.
  EXPECT_THROW(edit->SetFocus(), Exception);
  EXPECT_THROW(menu->SetFocus(), Exception);  // panels never hold it
  EXPECT_EQ(form.ActiveControl(), nullptr);
}

TEST_F(TFormFixture, ClickingFocusesTheControlUnderTheMouse) {
  form.DispatchMouseDown(10, 460, 1);  // inside the edit box
  EXPECT_EQ(form.ActiveControl(), edit);
  // (330, 110) falls on the label, which never takes the focus.
  form.DispatchMouseDown(330, 110, 1);  // the label: focus stays where it was
  EXPECT_EQ(form.ActiveControl(), edit);
  form.DispatchMouseDown(310, 170, 1);  // the button: focused and clicked
  EXPECT_EQ(form.ActiveControl(), newGame);
  form.DispatchMouseDown(10, 10, 1);  // the bare form
  EXPECT_EQ(form.ActiveControl(), newGame);
  EXPECT_EQ(log, (std::vector<std::string>{"click"}));
}

// Both the hidden menu and the disabled menu let the click at the button's point fall through. No
// click is logged and no control gets the focus.
TEST_F(TFormFixture, ClicksMissHiddenAndDisabledControls) {
  menu->SetVisible(false);
  form.DispatchMouseDown(310, 170, 1);
  menu->SetVisible(true);
  menu->SetEnabled(false);
  form.DispatchMouseDown(310, 170, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(form.ActiveControl(), nullptr);
}

// The order is edit box, button, track bar, then back to the edit box. Panels and the label are
// skipped, and Shift+Tab goes backwards from the edit box to the track bar.
TEST_F(TFormFixture, TabMovesTheFocusAmongControlsThatCanTakeIt) {
  edit->SetFocus();
  form.DispatchKeyDown(VK_TAB, {});
  EXPECT_EQ(form.ActiveControl(), newGame);
  form.DispatchKeyDown(VK_TAB, {});
  EXPECT_EQ(form.ActiveControl(), track);
  form.DispatchKeyDown(VK_TAB, {});
  EXPECT_EQ(form.ActiveControl(), edit);
  form.DispatchKeyDown(VK_TAB, TShiftState{TShiftFlag::ssShift});
  EXPECT_EQ(form.ActiveControl(), track);
}

// Trace: typing LEVL and pressing Left puts the caret before the last L, so E gives LEVEL. Home
// then Delete gives EVEL, and End then Backspace gives EVE with the caret at 3.
TEST_F(TFormFixture, TheEditBoxTypesAndEditsAtTheCaret) {
  edit->SetFocus();
  for (char c : std::string("LEVL")) form.DispatchKeyPress(c);
  form.DispatchKeyDown(VK_LEFT, {});
  form.DispatchKeyPress('E');
  EXPECT_EQ(edit->Text, "LEVEL");
  form.DispatchKeyDown(VK_HOME, {});
  form.DispatchKeyDown(VK_DELETE, {});
  form.DispatchKeyDown(VK_END, {});
  form.DispatchKeyPress('\b');
  form.DispatchKeyPress('\r');  // one line: Enter and Escape type nothing
  form.DispatchKeyPress('\x1b');
  EXPECT_EQ(edit->Text, "EVE");
  EXPECT_EQ(edit->SelStart(), 3);
  edit->Text = "LEVEL";  // text changed from outside: the caret goes to its end
  EXPECT_EQ(edit->SelStart(), 5);
  form.DispatchKeyPress('7');
  // After the text is cleared from outside, the next key still lands in the now empty text.
  edit->Text.clear();
  form.DispatchKeyPress('x');
  EXPECT_EQ(edit->Text, "x");
}

// Setting the key to 0 stops both Delete and Enter from editing. Changing 'q' to 'Q' types the
// changed letter at the caret, which End has moved to the end.
TEST_F(TFormFixture, EditHandlersSwallowKeysBySettingThemToZero) {
  std::string ran;
  edit->Text = "LEVEL 7";
  edit->SetSelStart(0);
  edit->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
    if (key == VK_DELETE) key = 0;
  };
  edit->OnKeyPress = [&](TObject*, char& key) {
    if (key == '\r') {
      key = 0;
      ran = edit->Text;
    }
    if (key == 'q') key = 'Q';
  };
  edit->SetFocus();
  form.DispatchKeyDown(VK_DELETE, {});
  form.DispatchKeyDown(VK_END, {});
  form.DispatchKeyPress('\r');
  form.DispatchKeyPress('q');
  EXPECT_EQ(ran, "LEVEL 7");
  EXPECT_EQ(edit->Text, "LEVEL 7Q");
}

// Alt+N clicks the button with no focus and again from the edit box. Plain N goes to the edit box
// (78). With no focus, Alt+G goes to the form (71). Once the menu is hidden, Alt+N goes to the
// form as 78.
TEST_F(TFormFixture, AltWithTheMarkedLetterClicksAShowingButton) {
  form.DispatchKeyDown('N', kAlt);
  edit->SetFocus();
  form.DispatchKeyDown('N', kAlt);  // from inside the edit box too
  form.DispatchKeyDown('N', {});    // without Alt it is a plain key
  form.SetActiveControl(nullptr);
  form.DispatchKeyDown('G', kAlt);  // an unmarked letter goes on to the form
  menu->SetVisible(false);
  form.DispatchKeyDown('N', kAlt);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "click", "edit 78", "form 71", "form 78"}));
}

TEST(Accelerator, TheLetterAfterASingleAmpersand) {
  struct Case {
    const char* caption;
    char letter;
    const char* shown;
  };
  // A doubled ampersand shows as one and marks nothing, as does a trailing ampersand. The marked
  // letter is returned in upper case, so 'x' gives 'X'.
  const Case cases[] = {{"&New Game", 'N', "New Game"}, {"E&xit", 'X', "Exit"},  {"OK", 0, "OK"},
                        {"A && B", 0, "A & B"},         {"&&x &y", 'Y', "&x y"}, {"end&", 0, "end&"}};
  for (const Case& c : cases) {
    EXPECT_EQ(AcceleratorOf(c.caption), c.letter) << c.caption;
    EXPECT_EQ(StripAccelerator(c.caption), c.shown) << c.caption;
  }
}

// Left on the focused button neither clicks nor reaches the form's handler.
TEST_F(TFormFixture, AFocusedButtonClicksOnSpaceAndEnter) {
  newGame->SetFocus();
  form.DispatchKeyDown(VK_SPACE, {});
  form.DispatchKeyDown(VK_RETURN, {});
  form.DispatchKeyDown(VK_LEFT, {});
  EXPECT_EQ(log, (std::vector<std::string>{"click", "click"}));
}

TEST(TTrackBar, HoldsThePositionWithinItsRange) {
  TTrackBar track(nullptr);
  track.SetRange(1, 10);
  EXPECT_EQ(track.Position(), 1);  // pulled up from 0
  struct Case {
    int set;
    int held;
  };
  for (const Case c : {Case{7, 7}, Case{0, 1}, Case{-5, 1}, Case{11, 10}, Case{10, 10}}) {
    track.SetPosition(c.set);
    EXPECT_EQ(track.Position(), c.held) << c.set;
  }
  // Narrowing the range pulls the position of 10 down to the new max of 4.
  track.SetRange(1, 4);
  EXPECT_EQ(track.Position(), 4);
  track.SetRange(5, 2);  // a max below min is raised to it
  EXPECT_EQ(track.Max(), 5);
  EXPECT_EQ(track.Position(), 5);
  track.SetMax(0);  // a new max below min takes min down with it
  EXPECT_EQ(track.Min(), 0);
  EXPECT_EQ(track.Position(), 0);
}

TEST(TTrackBar, KeysAndClicksMoveTheThumbWithinTheRange) {
  TTrackBar track(nullptr);
  track.SetBounds(24, 24, 150, 45);
  track.SetRange(1, 10);
  int changes = 0;
  track.OnChange = [&](TObject*) { ++changes; };
  struct Case {
    WORD key;
    int position;
  };
  // Page Down moves two steps here, from 1 to 3. End and Home jump to the ends of the range, and a
  // key at a limit does not move the thumb.
  const Case cases[] = {{VK_RIGHT, 2}, {VK_DOWN, 3}, {VK_LEFT, 2},   {VK_UP, 1},   {VK_UP, 1},
                        {VK_NEXT, 3},  {VK_END, 10}, {VK_RIGHT, 10}, {VK_HOME, 1}, {VK_PRIOR, 1}};
  for (const Case& c : cases) {
    WORD key = c.key;
    track.KeyDown(key, {});
    EXPECT_EQ(track.Position(), c.position) << c.key;
  }
  // Seven keys moved the position, so seven changes. The second Up, the Right at 10 and the Prior
  // at 1 moved nothing.
  EXPECT_EQ(changes, 7);  // only real moves
  track.MouseDown(track.ChannelRight(), 20, 1);
  EXPECT_EQ(track.Position(), 10);
  // The middle of the channel gives 6, halfway between 1 and 10 rounded up. A click left of the
  // control clamps to 1.
  track.MouseDown((track.ChannelLeft() + track.ChannelRight()) / 2, 20, 1);
  EXPECT_EQ(track.Position(), 6);
  track.MouseDown(-50, 20, 1);
  EXPECT_EQ(track.Position(), 1);
}

TEST(TMemo, ScrollsWithinItsLines) {
  TMemo memo(nullptr);
  memo.SetBounds(4, 32, 790, 97);
  for (int i = 0; i < 30; ++i) memo.Lines.Add("line " + std::to_string(i));
  WORD key = VK_END;
  memo.KeyDown(key, {});
  // End puts the last line at the bottom of the visible lines.
  EXPECT_EQ(memo.TopLine(), 30 - memo.VisibleLines(memo.LineHeight));
  // A direct top line is clamped to 29, the last line's index, which is further down than where
  // End leaves it.
  memo.SetTopLine(100);
  EXPECT_EQ(memo.TopLine(), 29);
  memo.Lines.Clear();
  EXPECT_EQ(memo.TopLine(), 0);
}
