// The keyboard on the main form as it is laid out: which control holds the
// focus when the form shows, the form's dialog keys (Tab, the arrows, Enter
// for a default button), accelerator letters, and the keys that reach the
// bindings. The buttons record their presses instead of acting on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/KeyComs.h"
#include "game/MainForm.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Keys.h"
#include "tests/console/MenuFixture.h"

namespace {

// The Shift state sent with Tab to make Shift+Tab.
constexpr TShiftState kShift{TShiftFlag::ssShift};

// The form with every button recording its press by name, and the keys the
// tests send bound to ECHO their codes, so that a key reaching the bindings
// shows in the memo.
struct TFocusForm {
  fake::TMessageBoxRecorder boxes;
  TApplication app{nullptr};
  test::TBareForm* form = nullptr;  // shown by the test when it is ready
  std::vector<std::string> presses;

  TFocusForm() {
    app.CreateForm(form);
    // Each handler is replaced, so a press records the button's Name and starts nothing. The
    // lambda holds the button so that it knows which name to record.
    for (TButton* button : {form->NewGameB, form->LevelB, form->MazeB, form->ExitB, form->LOkB, form->MOkB}) {
      button->OnClick = [this, button](TObject*) { presses.push_back(button->Name); };
    }
    // Each binding echoes "key" and the decimal code, so the memo shows which keys reached the
    // bindings; VK_TAB, for one, appears as key9.
    for (WORD key : {VK_TAB, VK_GAMEPAD_A, VK_GAMEPAD_DPAD_UP, VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, VK_GAMEPAD_MENU,
                     VK_GAMEPAD_RIGHT_SHOULDER, VK_ESCAPE, VK_HOME, static_cast<WORD>('A')}) {
      form->KeyComs->Bind(key, "ECHO key" + std::to_string(key));
    }
  }

  // The level and maze pickers up, as their buttons bring them.
  void OpenPickers() {
    form->LevelGB->SetVisible(true);
    form->MazeGB->SetVisible(true);
  }
  // The menu and both pickers away, as once a game runs.
  void HideMenu() {
    // The element type is spelled out so that the braced list does not need its three members to
    // share one type.
    for (TControl* panel : std::initializer_list<TControl*>{form->MenuP, form->LevelGB, form->MazeGB}) {
      panel->SetVisible(false);
    }
  }

  // "form" stands for no focused control, the state the tests set with SetActiveControl(nullptr).
  std::string Focused() const { return form->ActiveControl() != nullptr ? form->ActiveControl()->Name : "form"; }
  // Searches the form's components by Name and returns null when none matches. The letter test
  // relies on this for "form", which leaves nothing focused.
  TControl* Named(const std::string& name) const {
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TControl*>(form->Components(i));
      if (control != nullptr && control->Name == name) return control;
    }
    return nullptr;
  }
  // The keys the bindings saw, oldest first.
  std::vector<std::string> Bound() const {
    std::vector<std::string> seen;
    for (std::string line : form->C_Memo->Lines.Lines()) {
      // Strips trailing spaces. An all-space line becomes empty, because npos + 1 wraps to 0.
      line.erase(line.find_last_not_of(' ') + 1);
      seen.push_back(line);
    }
    // The memo holds its newest line first, so reversing it gives the oldest first.
    std::reverse(seen.begin(), seen.end());
    return seen;
  }
};

}  // namespace

// The first Show focuses the first showing, enabled tab stop (the console's line when the console
// is open) unless a control already has the focus. A second Show does nothing, so the form stays
// unfocused.
TEST(FirstShow, TheFirstTabStopTakesTheFocusOnce) {
  struct Case {
    const char* Name;
    void (*Arrange)(TFocusForm&);
    const char* Focused;
  };
  const Case cases[] = {
      {"as the game starts", [](TFocusForm&) {}, "NewGameB"},
      {"the console open", [](TFocusForm& f) { f.form->Console_P->SetVisible(true); }, "C_Edit"},
      {"New Game no tab stop", [](TFocusForm& f) { f.form->NewGameB->TabStop = false; }, "LevelB"},
      {"New Game disabled", [](TFocusForm& f) { f.form->NewGameB->SetEnabled(false); }, "LevelB"},
      {"focused before showing", [](TFocusForm& f) { f.form->ExitB->SetFocus(); }, "ExitB"},
      {"the menu hidden", [](TFocusForm& f) { f.HideMenu(); }, "form"},
  };
  for (const Case& c : cases) {
    TFocusForm f;
    c.Arrange(f);
    EXPECT_FALSE(f.form->Shown());
    f.form->Show();
    EXPECT_EQ(f.Focused(), c.Focused) << c.Name;
    f.form->SetActiveControl(nullptr);
    f.form->Show();  // once only
    EXPECT_EQ(f.Focused(), "form") << c.Name;
  }
}

TEST(TabOrder, TabAndShiftTabVisitEveryShowingTabStopRoundTheEnds) {
  TFocusForm f;
  f.OpenPickers();
  // A disabled LevelB drops out of the order, and the last stop wraps round to NewGameB.
  f.form->LevelB->SetEnabled(false);
  std::vector<std::string> forward;
  for (int i = 0; i < 8; ++i) {
    f.form->DispatchKeyDown(VK_TAB, {});  // from the form itself the first time
    forward.push_back(f.Focused());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"NewGameB", "MazeB", "ExitB", "LevelTB", "LOkB", "MazeList", "MOkB",
                                               "NewGameB"}));
  std::vector<std::string> backward;
  f.form->Console_P->SetVisible(true);
  // With the console showing, its memo and line come before NewGameB. Once the focus is in the
  // line, Shift+Tab stays there.
  for (int i = 0; i < 3; ++i) {
    f.form->DispatchKeyDown(VK_TAB, kShift);
    backward.push_back(f.Focused());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"C_Memo", "C_Edit", "C_Edit"}))
      << "into the console, where Tab completes the line instead";
  f.form->SetActiveControl(nullptr);
  f.form->DispatchKeyDown(VK_TAB, kShift);
  EXPECT_EQ(f.Focused(), "MOkB") << "Shift+Tab from the form goes to the last";
  EXPECT_TRUE(f.Bound().empty()) << "Tab is no key for the bindings while it leads somewhere";
}

TEST(TabOrder, WithNothingToFocusTabIsTheBindingsKey) {
  TFocusForm f;
  f.HideMenu();
  // With nothing focusable, Tab runs its binding and the focus stays on the form.
  f.form->DispatchKeyDown(VK_TAB, {});
  EXPECT_EQ(f.Focused(), "form");
  EXPECT_EQ(f.Bound(), (std::vector<std::string>{"key9"}));
}

TEST(DialogKeys, ArrowsMoveAmongTheControlsOfOneParent) {
  struct Case {
    const char* From;
    WORD Key;
    const char* To;
  };
  // Arrows step among the controls of one parent and wrap at its ends: Up from NewGameB reaches
  // ExitB, and Down from ExitB returns to NewGameB.
  const Case cases[] = {
      {"NewGameB", VK_DOWN, "LevelB"}, {"NewGameB", VK_RIGHT, "LevelB"}, {"LevelB", VK_UP, "NewGameB"},
      {"LevelB", VK_LEFT, "NewGameB"}, {"NewGameB", VK_UP, "ExitB"},     {"ExitB", VK_DOWN, "NewGameB"},
      {"LOkB", VK_UP, "LevelTB"},      {"MOkB", VK_DOWN, "MazeList"},
  };
  for (const Case& c : cases) {
    TFocusForm f;
    f.OpenPickers();
    f.Named(c.From)->SetFocus();
    f.form->DispatchKeyDown(c.Key, {});
    EXPECT_EQ(f.Focused(), c.To) << c.From << " key " << c.Key;
    EXPECT_TRUE(f.presses.empty());
  }
  // The track bar keeps its arrows for itself.
  TFocusForm f;
  f.OpenPickers();
  f.form->LevelTB->SetFocus();
  const int position = f.form->LevelTB->Position();
  f.form->DispatchKeyDown(VK_RIGHT, {});
  EXPECT_EQ(f.Focused(), "LevelTB");
  // The track bar uses Right to step its own position by one and keeps the focus.
  EXPECT_EQ(f.form->LevelTB->Position(), position + 1);
}

TEST(DialogKeys, EnterAndSpacePressTheFocusedButtonEnterElsewhereItsParentsDefault) {
  struct Case {
    const char* Focused;
    WORD Key;
    std::vector<std::string> Presses;
  };
  // Enter on a control that is not a button presses its parent's default: LOkB for the level track
  // bar and MOkB for the maze list. Space presses only a focused button, and the console memo has
  // no default.
  const Case cases[] = {
      {"NewGameB", VK_RETURN, {"NewGameB"}},
      {"NewGameB", VK_SPACE, {"NewGameB"}},
      {"LOkB", VK_RETURN, {"LOkB"}},
      {"LevelTB", VK_RETURN, {"LOkB"}},
      {"MazeList", VK_RETURN, {"MOkB"}},
      {"LevelTB", VK_SPACE, {}},
      {"C_Memo", VK_RETURN, {}},
  };
  for (const Case& c : cases) {
    TFocusForm f;
    f.OpenPickers();
    // The console is shown in every case so that C_Memo can take the focus.
    f.form->Console_P->SetVisible(true);
    f.Named(c.Focused)->SetFocus();
    f.form->DispatchKeyDown(c.Key, {});
    EXPECT_EQ(f.presses, c.Presses) << c.Focused << " key " << c.Key;
  }
  // A hidden default button is pressed by nothing.
  TFocusForm f;
  f.OpenPickers();
  f.form->MazeList->SetFocus();
  f.form->MOkB->SetVisible(false);
  f.form->DispatchKeyDown(VK_RETURN, {});
  EXPECT_TRUE(f.presses.empty());
}

TEST(DialogKeys, AControllerMovesAndPressesAtTheControlsAsTheKeysItStandsFor) {
  struct Case {
    const char* Focused;
    WORD Key;
    const char* Then;  // the focus afterwards
    std::vector<std::string> Presses;
  };
  // The D-pad and left stick act as arrows, A as Enter, and the right and left shoulders as Tab
  // and Shift+Tab (the left shoulder from NewGameB wraps to MOkB). B acts as Escape. X, the right
  // stick and Menu do nothing at a focused button.
  const Case cases[] = {
      {"NewGameB", VK_GAMEPAD_DPAD_DOWN, "LevelB", {}},
      {"LevelB", VK_GAMEPAD_DPAD_UP, "NewGameB", {}},
      {"LevelB", VK_GAMEPAD_DPAD_LEFT, "NewGameB", {}},
      {"ExitB", VK_GAMEPAD_DPAD_RIGHT, "NewGameB", {}},
      {"NewGameB", VK_GAMEPAD_LEFT_THUMBSTICK_DOWN, "LevelB", {}},
      {"LevelB", VK_GAMEPAD_LEFT_THUMBSTICK_UP, "NewGameB", {}},
      {"NewGameB", VK_GAMEPAD_A, "NewGameB", {"NewGameB"}},
      {"LevelTB", VK_GAMEPAD_A, "LevelTB", {"LOkB"}},
      {"MazeList", VK_GAMEPAD_A, "MazeList", {"MOkB"}},
      {"NewGameB", VK_GAMEPAD_RIGHT_SHOULDER, "LevelB", {}},
      {"NewGameB", VK_GAMEPAD_LEFT_SHOULDER, "MOkB", {}},
      {"NewGameB", VK_GAMEPAD_B, "NewGameB", {}},  // Escape: a button has no use for it
      {"NewGameB", VK_GAMEPAD_X, "NewGameB", {}},
      {"NewGameB", VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN, "NewGameB", {}},  // the right stick is no arrow
      {"NewGameB", VK_GAMEPAD_MENU, "NewGameB", {}},
  };
  for (const Case& c : cases) {
    TFocusForm f;
    f.OpenPickers();
    f.Named(c.Focused)->SetFocus();
    f.form->DispatchKeyDown(c.Key, {});
    EXPECT_EQ(f.Focused(), c.Then) << c.Focused << " key " << c.Key;
    EXPECT_EQ(f.presses, c.Presses) << c.Focused << " key " << c.Key;
    // A, the D-pad's up, the stick's left and Menu are bound, yet at a focused control none of
    // them reaches the bindings.
    EXPECT_TRUE(f.Bound().empty()) << c.Focused << " key " << c.Key;
  }
  // The track bar takes the D-pad as its arrows.
  TFocusForm f;
  f.OpenPickers();
  f.form->LevelTB->SetFocus();
  const int position = f.form->LevelTB->Position();
  f.form->DispatchKeyDown(VK_GAMEPAD_DPAD_RIGHT, {});
  f.form->DispatchKeyDown(VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT, {});
  // One step from the D-pad and one from the stick raise the position by two.
  EXPECT_EQ(f.form->LevelTB->Position(), position + 2);
}

TEST(DialogKeys, WithNoControlFocusedAControllersKeysAreTheBindingsButTheShouldersLeadIn) {
  TFocusForm f;
  f.OpenPickers();
  for (WORD key : {VK_GAMEPAD_A, VK_GAMEPAD_DPAD_UP, VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, VK_GAMEPAD_MENU}) {
    f.form->DispatchKeyDown(key, {});
  }
  // These are the four codes in dispatch order: with no control focused, these keys run their
  // bindings instead of moving among the controls.
  EXPECT_EQ(f.Bound(), (std::vector<std::string>{"key195", "key203", "key214", "key207"}));
  // Cleared so that the shoulder checks see only what they add.
  f.form->C_Memo->Lines.Clear();
  f.form->DispatchKeyDown(VK_GAMEPAD_RIGHT_SHOULDER, {});
  EXPECT_EQ(f.Focused(), "NewGameB");
  f.form->SetActiveControl(nullptr);
  // The left shoulder from the form goes to the last stop, as Shift+Tab does.
  f.form->DispatchKeyDown(VK_GAMEPAD_LEFT_SHOULDER, {});
  EXPECT_EQ(f.Focused(), "MOkB");
  EXPECT_TRUE(f.Bound().empty());
  // With nothing to lead into, a shoulder is the bindings' key, as Tab is.
  f.form->SetActiveControl(nullptr);
  f.HideMenu();
  f.form->DispatchKeyDown(VK_GAMEPAD_RIGHT_SHOULDER, {});
  EXPECT_EQ(f.Bound(), (std::vector<std::string>{"key199"}));
}

TEST(DialogKeys, KeysAFocusedButtonHasNoUseForReachNothingButTheConsoleKeyOpensTheConsole) {
  TFocusForm f;
  f.form->Show();
  ASSERT_EQ(f.Focused(), "NewGameB");
  // Escape, A and Home are bound and the key after F1 is not. At a focused button none of them
  // presses, runs a binding or moves the focus.
  for (WORD key : {VK_ESCAPE, static_cast<WORD>('A'), static_cast<WORD>(VK_F1 + 1), VK_HOME}) {
    f.form->DispatchKeyDown(key, {});
  }
  EXPECT_TRUE(f.presses.empty());
  EXPECT_TRUE(f.Bound().empty());
  EXPECT_EQ(f.Focused(), "NewGameB");
  EXPECT_FALSE(f.form->Console_P->Visible());

  // VK_OEM_8 shows the console without taking the focus from the button.
  f.form->DispatchKeyDown(VK_OEM_8, {});
  EXPECT_TRUE(f.form->Console_P->Visible());
  EXPECT_EQ(f.Focused(), "NewGameB");
}

TEST(DialogKeys, ALetterPressesTheButtonItMarksOnlyWhileTheFocusedControlTakesNoTyping) {
  struct Case {
    const char* Focused;
    char Typed;
    std::vector<std::string> Presses;
    const char* EditText;
  };
  // A letter presses the button it marks, in either case, from a button or the track bar, and an
  // unmarked letter presses nothing. The console line types the letter, the maze list and memo
  // press nothing, and with nothing focused the character is not handled.
  const Case cases[] = {
      {"NewGameB", 'l', {"LevelB"}, ""}, {"LOkB", 'X', {"ExitB"}, ""}, {"LevelTB", 'n', {"NewGameB"}, ""},
      {"NewGameB", 'q', {}, ""},         {"C_Edit", 'l', {}, "l"},     {"MazeList", 'x', {}, ""},
      {"C_Memo", 'x', {}, ""},           {"form", 'n', {}, ""},  // the form takes no characters: its keys come as keys
  };
  for (const Case& c : cases) {
    TFocusForm f;
    f.OpenPickers();
    f.form->Console_P->SetVisible(true);
    // Named finds no control called "form", so that case leaves nothing focused.
    if (TControl* control = f.Named(c.Focused)) control->SetFocus();
    f.form->DispatchKeyPress(c.Typed);
    EXPECT_EQ(f.presses, c.Presses) << f.Focused() << " typed " << c.Typed;
    // Only the console line's case changes its text.
    EXPECT_EQ(f.form->C_Edit->Text, c.EditText);
  }
}
