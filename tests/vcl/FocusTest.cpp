// The keyboard on a form laid out like the game's: which control holds the
// focus when the form shows, the form's dialog keys (Tab, the arrows, Enter
// for a default button), accelerator letters, and what reaches the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Shift held, for stepping the tab order backwards.
constexpr TShiftState kShift{TShiftFlag::ssShift};

// The console (hidden), the menu with its title and four buttons, and the two
// pickers, each with its default OK button.
struct TMenuForm {
  // The form has no owner; every control below is made by the form's Own, so the form holds them
  // all.
  TForm form{nullptr};
  // The console is hidden in the constructor, so its edit and memo take no focus until a test
  // shows it.
  TPanel* console = Place<TPanel>(&form, 0, 448, 799, 132);
  TEdit* edit = Place<TEdit>(console, 4, 4, 790, 24);
  TMemo* memo = Place<TMemo>(console, 4, 32, 790, 97);
  TPanel* menu = Place<TPanel>(&form, 240, 88, 241, 265);
  TLabel* title = Place<TLabel>(menu, 80, 16, 81, 33);
  TButton* newGame = Button(menu, 72, "&New Game");
  TButton* level = Button(menu, 120, "&Level");
  TButton* maze = Button(menu, 168, "&Maze");
  TButton* exit = Button(menu, 216, "E&xit");
  TGroupBox* levels = Place<TGroupBox>(&form, 504, 72, 201, 113);
  TTrackBar* track = Place<TTrackBar>(levels, 24, 24, 150, 45);
  TButton* levelOk = Button(levels, 72, "OK");
  TGroupBox* mazes = Place<TGroupBox>(&form, 504, 192, 201, 169);
  TFileListBox* list = Place<TFileListBox>(mazes, 24, 24, 153, 89);
  TButton* mazeOk = Button(mazes, 128, "OK");
  std::vector<std::string> log;  // clicks by caption, keys the form saw

  // With the console hidden, New Game is the first tab stop that shows. Each OK button is the
  // default of its own group box. The form's handlers log only what reaches the form, so an empty
  // log means a control or a dialog key took it.
  TMenuForm() {
    console->SetVisible(false);
    track->SetRange(1, 10);
    levelOk->Default = true;
    mazeOk->Default = true;
    form.OnKeyDown = [this](TObject*, WORD& key, TShiftState) { log.push_back("form " + std::to_string(key)); };
    form.OnKeyPress = [this](TObject*, char& key) { log.push_back(std::string("form '") + key + "'"); };
  }

  // Makes a control the form owns, hangs it on the given parent and places it; each control of the
  // fixture is built this way, in the order of the members.
  template <class T>
  T* Place(TControl* parent, int left, int top, int width, int height) {
    T* control = form.Own<T>();
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
  }
  // A click logs the caption with its accelerator marker taken out, so E&xit logs Exit and both OK
  // buttons log the same OK.
  TButton* Button(TControl* parent, int top, const char* caption) {
    TButton* button = Place<TButton>(parent, 64, top, 113, 25);
    button->Caption = caption;
    button->OnClick = [this, button](TObject*) { log.push_back(StripAccelerator(button->Caption)); };
    return button;
  }
  // Every control that can take the focus, with the name the tests use.
  std::vector<std::pair<TControl*, std::string>> Names() const {
    return {{edit, "edit"}, {memo, "memo"},   {newGame, "New Game"}, {level, "Level"}, {maze, "Maze"},
            {exit, "Exit"}, {track, "track"}, {levelOk, "level OK"}, {list, "list"},   {mazeOk, "maze OK"}};
  }
  std::string NameOf(const TControl* control) const {
    for (const auto& [c, name] : Names()) {
      if (c == control) return name;
    }
    // A null control is the form itself holding the focus, which the tests write as form; a
    // control missing from the list reads as ?.
    return control == nullptr ? "form" : "?";
  }
  // The control of that name; null for "form".
  TControl* Named(const std::string& name) const {
    for (const auto& [c, n] : Names()) {
      if (n == name) return c;
    }
    return nullptr;
  }
  std::string Focused() const { return NameOf(form.ActiveControl()); }
};

}  // namespace

// Each case builds a fresh form, arranges it and shows it twice. The first Show focuses the first
// showing, enabled tab stop, unless a control already holds the focus; the second Show, after the
// focus is cleared, must not move it again. With every panel hidden, nothing can take the focus.
TEST(FirstShow, TheFirstTabStopTakesTheFocusOnce) {
  struct Case {
    const char* Name;
    void (*Arrange)(TMenuForm&);
    const char* Focused;
  };
  const Case cases[] = {
      {"as the game starts", [](TMenuForm&) {}, "New Game"},
      {"the console open", [](TMenuForm& f) { f.console->SetVisible(true); }, "edit"},
      {"New Game no tab stop", [](TMenuForm& f) { f.newGame->TabStop = false; }, "Level"},
      {"New Game disabled", [](TMenuForm& f) { f.newGame->SetEnabled(false); }, "Level"},
      {"focused before showing", [](TMenuForm& f) { f.exit->SetFocus(); }, "Exit"},
      {"the menu hidden",
       [](TMenuForm& f) {
         f.menu->SetVisible(false);
         f.levels->SetVisible(false);
         f.mazes->SetVisible(false);
       },
       "form"},
  };
  for (const Case& c : cases) {
    TMenuForm f;
    c.Arrange(f);
    EXPECT_FALSE(f.form.Shown());
    f.form.Show();
    EXPECT_EQ(f.Focused(), c.Focused) << c.Name;
    f.form.SetActiveControl(nullptr);
    f.form.Show();  // once only
    EXPECT_EQ(f.Focused(), "form") << c.Name;
  }
}

// With Level disabled there are seven stops, so the first Tab, from the form, lands on New Game
// and the eighth wraps from maze OK back to New Game.
TEST(TabOrder, TabAndShiftTabVisitEveryShowingTabStopRoundTheEnds) {
  TMenuForm f;
  f.level->SetEnabled(false);
  std::vector<std::string> forward;
  for (int i = 0; i < 8; ++i) {
    f.form.DispatchKeyDown(VK_TAB, {});  // from the form itself the first time
    forward.push_back(f.Focused());
  }
  EXPECT_EQ(forward,
            (std::vector<std::string>{"New Game", "Maze", "Exit", "track", "level OK", "list", "maze OK", "New Game"}));
  std::vector<std::string> backward;
  // Showing the console puts edit and memo ahead of New Game, so Shift+Tab goes to memo, then
  // edit, then wraps to maze OK.
  f.console->SetVisible(true);
  for (int i = 0; i < 3; ++i) {
    f.form.DispatchKeyDown(VK_TAB, kShift);
    backward.push_back(f.Focused());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"memo", "edit", "maze OK"}));
  f.form.SetActiveControl(nullptr);
  f.form.DispatchKeyDown(VK_TAB, kShift);
  EXPECT_EQ(f.Focused(), "maze OK") << "Shift+Tab from the form goes to the last";
  EXPECT_TRUE(f.log.empty()) << "Tab is no key for the form while it leads somewhere";
}

// With the console and all three panels hidden there is no stop, so Tab reaches the form's
// OnKeyDown as key 9.
TEST(TabOrder, WithNothingToFocusTabIsTheFormsOwnKey) {
  TMenuForm f;
  for (TControl* panel : std::initializer_list<TControl*>{f.menu, f.levels, f.mazes}) panel->SetVisible(false);
  f.form.DispatchKeyDown(VK_TAB, {});
  EXPECT_EQ(f.Focused(), "form");
  EXPECT_EQ(f.log, (std::vector<std::string>{"form 9"}));
}

// Down and Right step forward, Up and Left back, only among the focused control's siblings and
// wrapping round: Up from New Game gives Exit, Up from level OK the track bar.
TEST(DialogKeys, ArrowsMoveAmongTheControlsOfOneParent) {
  struct Case {
    const char* From;
    WORD Key;
    const char* To;
  };
  const Case cases[] = {
      {"New Game", VK_DOWN, "Level"}, {"New Game", VK_RIGHT, "Level"}, {"Level", VK_UP, "New Game"},
      {"Level", VK_LEFT, "New Game"}, {"New Game", VK_UP, "Exit"},     {"Exit", VK_DOWN, "New Game"},
      {"level OK", VK_UP, "track"},   {"maze OK", VK_DOWN, "list"},
  };
  for (const Case& c : cases) {
    TMenuForm f;
    f.Named(c.From)->SetFocus();
    f.form.DispatchKeyDown(c.Key, {});
    EXPECT_EQ(f.Focused(), c.To) << c.From << " key " << c.Key;
    EXPECT_TRUE(f.log.empty());
  }
  // The track bar keeps its arrows for itself.
  TMenuForm f;
  f.track->SetFocus();
  f.form.DispatchKeyDown(VK_RIGHT, {});
  EXPECT_EQ(f.Focused(), "track");
  EXPECT_EQ(f.track->Position(), 2);
}

// Enter and Space press a focused button; Enter on any other control presses the default button of
// that control's parent. Space on the track bar and Enter in the memo press nothing.
TEST(DialogKeys, EnterAndSpacePressTheFocusedButtonEnterElsewhereItsParentsDefault) {
  struct Case {
    const char* Focused;
    WORD Key;
    std::vector<std::string> Log;
  };
  const Case cases[] = {
      {"New Game", VK_RETURN, {"New Game"}},
      {"New Game", VK_SPACE, {"New Game"}},
      {"level OK", VK_RETURN, {"OK"}},
      {"track", VK_RETURN, {"OK"}},
      {"list", VK_RETURN, {"OK"}},
      {"track", VK_SPACE, {}},
      {"memo", VK_RETURN, {}},
  };
  for (const Case& c : cases) {
    TMenuForm f;
    // Shown so that the memo case can focus the memo.
    f.console->SetVisible(true);
    f.Named(c.Focused)->SetFocus();
    f.form.DispatchKeyDown(c.Key, {});
    EXPECT_EQ(f.log, c.Log) << c.Focused << " key " << c.Key;
  }
  // Enter on the track bar presses the level picker's OK, not the maze picker's.
  TMenuForm f;
  std::vector<TObject*> senders;
  // Both OK buttons log the same caption, so one handler records the sender instead, telling them
  // apart.
  f.levelOk->OnClick = f.mazeOk->OnClick = [&senders](TObject* sender) { senders.push_back(sender); };
  f.track->SetFocus();
  f.form.DispatchKeyDown(VK_RETURN, {});
  EXPECT_EQ(senders, (std::vector<TObject*>{f.levelOk}));
  // A hidden default button is pressed by nothing.
  f.list->SetFocus();
  f.mazeOk->SetVisible(false);
  f.form.DispatchKeyDown(VK_RETURN, {});
  EXPECT_EQ(senders.size(), 1u);
}

// The D-pad and the left stick act as arrows, A as Enter, the right shoulder as Tab and the left
// as Shift+Tab, so the left shoulder from New Game wraps to maze OK. B, X, the right stick and the
// menu button neither act on a focused button nor reach the form.
TEST(DialogKeys, AControllerMovesAndPressesAtTheControlsAsTheKeysItStandsFor) {
  struct Case {
    const char* Focused;
    WORD Key;
    const char* Then;  // the focus afterwards
    std::vector<std::string> Log;
  };
  const Case cases[] = {
      {"New Game", VK_GAMEPAD_DPAD_DOWN, "Level", {}},
      {"Level", VK_GAMEPAD_DPAD_UP, "New Game", {}},
      {"Level", VK_GAMEPAD_DPAD_LEFT, "New Game", {}},
      {"Exit", VK_GAMEPAD_DPAD_RIGHT, "New Game", {}},
      {"New Game", VK_GAMEPAD_LEFT_THUMBSTICK_DOWN, "Level", {}},
      {"Level", VK_GAMEPAD_LEFT_THUMBSTICK_UP, "New Game", {}},
      {"New Game", VK_GAMEPAD_A, "New Game", {"New Game"}},
      {"track", VK_GAMEPAD_A, "track", {"OK"}},
      {"list", VK_GAMEPAD_A, "list", {"OK"}},
      {"New Game", VK_GAMEPAD_RIGHT_SHOULDER, "Level", {}},
      {"New Game", VK_GAMEPAD_LEFT_SHOULDER, "maze OK", {}},
      {"New Game", VK_GAMEPAD_B, "New Game", {}},  // Escape: a button has no use for it
      {"New Game", VK_GAMEPAD_X, "New Game", {}},
      {"New Game", VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN, "New Game", {}},  // the right stick is no arrow
      {"New Game", VK_GAMEPAD_MENU, "New Game", {}},
  };
  for (const Case& c : cases) {
    TMenuForm f;
    f.Named(c.Focused)->SetFocus();
    f.form.DispatchKeyDown(c.Key, {});
    EXPECT_EQ(f.Focused(), c.Then) << c.Focused << " key " << c.Key;
    EXPECT_EQ(f.log, c.Log) << c.Focused << " key " << c.Key;
  }
  // The track bar takes the D-pad as its arrows.
  TMenuForm f;
  f.track->SetFocus();
  f.form.DispatchKeyDown(VK_GAMEPAD_DPAD_RIGHT, {});
  f.form.DispatchKeyDown(VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT, {});
  EXPECT_EQ(f.track->Position(), 3);
}

// With nothing focused, A, the D-pad, the left stick and the menu button reach the form's
// OnKeyDown under their own codes, while the shoulders lead into the tab order, right to the first
// stop and left to the last.
TEST(DialogKeys, WithNoControlFocusedAControllersKeysAreTheFormsButTheShouldersLeadIn) {
  TMenuForm f;
  for (WORD key : {VK_GAMEPAD_A, VK_GAMEPAD_DPAD_UP, VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, VK_GAMEPAD_MENU}) {
    f.form.DispatchKeyDown(key, {});
  }
  EXPECT_EQ(f.log, (std::vector<std::string>{"form 195", "form 203", "form 214", "form 207"}));
  f.log.clear();
  f.form.DispatchKeyDown(VK_GAMEPAD_RIGHT_SHOULDER, {});
  EXPECT_EQ(f.Focused(), "New Game");
  f.form.SetActiveControl(nullptr);
  f.form.DispatchKeyDown(VK_GAMEPAD_LEFT_SHOULDER, {});
  EXPECT_EQ(f.Focused(), "maze OK");
  EXPECT_TRUE(f.log.empty());
  // With nothing to lead into, a shoulder is the form's own key, as Tab is.
  f.form.SetActiveControl(nullptr);
  for (TControl* panel : std::initializer_list<TControl*>{f.menu, f.levels, f.mazes}) panel->SetVisible(false);
  f.form.DispatchKeyDown(VK_GAMEPAD_RIGHT_SHOULDER, {});
  EXPECT_EQ(f.log, (std::vector<std::string>{"form 199"}));
}

// Show focuses New Game; none of these keys acts on it, moves the focus, reaches the form or shows
// the console.
TEST(DialogKeys, KeysAFocusedButtonHasNoUseForReachNothing) {
  TMenuForm f;
  f.form.Show();
  ASSERT_EQ(f.Focused(), "New Game");
  for (WORD key : {VK_ESCAPE, VK_OEM_8, static_cast<WORD>('A'), static_cast<WORD>(VK_F1 + 1), VK_HOME}) {
    f.form.DispatchKeyDown(key, {});
  }
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(f.Focused(), "New Game");
  EXPECT_FALSE(f.console->Visible());
}

// A typed letter matches an accelerator without regard to case, even in another group box, while a
// button or the track bar holds the focus. The edit takes it as text, the list and memo swallow
// it, an unmarked letter does nothing, and a focused form gets it in OnKeyPress.
TEST(DialogKeys, ALetterPressesTheButtonItMarksOnlyWhileTheFocusedControlTakesNoTyping) {
  struct Case {
    const char* Focused;
    char Typed;
    std::vector<std::string> Log;
    const char* EditText;
  };
  const Case cases[] = {
      {"New Game", 'l', {"Level"}, ""},
      {"level OK", 'X', {"Exit"}, ""},
      {"track", 'n', {"New Game"}, ""},
      {"New Game", 'q', {}, ""},
      {"edit", 'l', {}, "l"},
      {"list", 'x', {}, ""},
      {"memo", 'x', {}, ""},
      {"form", 'n', {"form 'n'"}, ""},
  };
  for (const Case& c : cases) {
    TMenuForm f;
    f.console->SetVisible(true);
    if (TControl* control = f.Named(c.Focused)) control->SetFocus();
    f.form.DispatchKeyPress(c.Typed);
    EXPECT_EQ(f.log, c.Log) << f.Focused() << " typed " << c.Typed;
    EXPECT_EQ(f.edit->Text, c.EditText);
  }
}
