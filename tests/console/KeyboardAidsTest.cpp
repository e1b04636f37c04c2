// The keyboard's player aids: the console taking the keyboard and holding the
// game (svConsoleFocus), and bound keys, Escape and the pickers at the menu (svMenuKeys).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>

#include "platform/vcl/Keys.h"
#include "platform/vcl/SysUtils.h"
#include "tests/console/MenuFixture.h"

namespace {

using test::kConsoleKey;

// The bare word reports a setting. A number sets it: any nonzero value (7, -1) gives 1, and 0
// gives 0. One form runs every case, so the settings carry over: the third line reports svMenuKeys
// 0 while svConsoleFocus is still 1 from the second.
TEST(KeyboardAidsWords, RepliesAndTheConversionError) {
  struct Case {
    const char* Line;
    const char* Reply;
    bool ConsoleFocus;
    bool MenuKeys;
  };
  const Case cases[] = {
      {"SVCONSOLEFOCUS", "svConsoleFocus: 0", false, false},  {"svconsolefocus 1", "svConsoleFocus: 1", true, false},
      {"SVMENUKEYS", "svMenuKeys: 0", true, false},           {"SVMENUKEYS 7", "svMenuKeys: 1", true, true},
      {"SVCONSOLEFOCUS 0", "svConsoleFocus: 0", false, true}, {"svmenukeys -1", "svMenuKeys: 1", false, true},
  };
  TMainForm form(nullptr);
  for (const Case& c : cases) {
    form.ExecCommand(c.Line, true);
    // The reply is the newest memo line, at index 0.
    EXPECT_EQ(form.C_Memo->Lines[0], c.Reply) << c.Line;
    EXPECT_EQ(form.svConsoleFocus, c.ConsoleFocus) << c.Line;
    EXPECT_EQ(form.svMenuKeys, c.MenuKeys) << c.Line;
  }
  // A word that is not an integer, or a number beyond the integer range, raises EConvertError
  // quoting the argument. Both settings keep the values the last case left.
  for (const char* line : {"SVCONSOLEFOCUS on", "SVMENUKEYS 99999999999"}) {
    try {
      form.ExecCommand(line, true);
      ADD_FAILURE() << line << " raised nothing";
    } catch (const EConvertError& e) {
      // The quoted part is everything after the first space.
      EXPECT_EQ(e.Message(),
                "'" + std::string(line).substr(std::string(line).find(' ') + 1) + "' is not a valid integer value");
    }
  }
  EXPECT_FALSE(form.svConsoleFocus);
  EXPECT_TRUE(form.svMenuKeys);
}

class KeyboardAidsTest : public test::TMenuFixture {
 protected:
  KeyboardAidsTest() {
    std::filesystem::current_path(folder.Path());  // where NEW_GAME finds the maze
    form->svConsoleFocus = true;
    form->svMenuKeys = true;
    form->svOverlays = true;
    // Wraps the real timer handler so that each tick is counted before the game sees it.
    form->Clock->OnTimer = [this](TObject* sender) {
      ++ticks;
      form->ClockTimer(sender);
    };
    // Each binding echoes its own key's name, so the memo shows which key ran.
    for (const char* key : {"F10", "F1", "P", "N", "Up", "Tab", "Enter", "Space", "Home", "End", "PageUp", "PageDown",
                            "Delete", "PadStart", "PadA", "PadRB", "L", "1"}) {
      form->KeyComs->Bind(key, std::string("ECHO ") + key);  // 14 characters at most
    }
    // Binding F1 again replaces its ECHO, so F1 runs HELP, and Escape runs SHOW_MENU.
    form->KeyComs->Bind("F1", "HELP");
    form->KeyComs->Bind("Escape", "SHOW_MENU");
  }

  // A key as a keyboard gives it: the key, then the character it types.
  void Key(WORD key, char typed) {
    // Both events are queued before one Pump, so the form handles the key and its character in the
    // same turn.
    events.PressKey(key);
    events.Type(std::string(1, typed));
    Pump();
  }
  void PressConsoleKey() { Key(kConsoleKey, '`'); }
  void TypeKeys(const std::string& text) {
    for (char c : text) {
      // The key code is the uppercase letter, which is how letter keys are numbered; a space stays
      // 32, the code of VK_SPACE.
      events.PressKey(static_cast<WORD>(std::toupper(static_cast<unsigned char>(c))));
      events.Type(std::string(1, c));
    }
    Pump();
  }
  // The clock moves on by ms and the loop fires what is due.
  void Wait(std::uint64_t ms) {
    fake::TFakeEvents::SetNow(fake::TFakeEvents::Now() + ms);
    Pump();
  }
  // A game under way, the menu put away and the keyboard on the window.
  void StartGame() {
    form->ExecCommand("NEW_GAME", false);
    form->MenuP->SetVisible(false);
    FocusWindow();
    // An ASSERT here returns only from StartGame, and the calling test goes on.
    ASSERT_TRUE(form->Clock->Running());
  }
  // The newest memo line is the ECHO the key is bound to.
  bool Ran(const std::string& key) const { return !Memo().empty() && Memo().front().rfind(key + " ", 0) == 0; }

  int ticks = 0;
};

TEST_F(KeyboardAidsTest, TheOpenConsoleTakesTheTypingAndEscapeGivesTheKeyboardBack) {
  StartGame();
  PressConsoleKey();
  ASSERT_TRUE(form->Console_P->Visible());
  EXPECT_TRUE(form->C_Edit->Focused());
  EXPECT_EQ(form->C_Edit->Text, "") << "the console key's character types nothing";

  TypeKeys("echo up p");  // P and the letters of UP are bound: none of them runs
  EXPECT_EQ(form->C_Edit->Text, "echo up p");
  EXPECT_TRUE(Memo().empty());
  Press(VK_RETURN);
  // The line ran as typed: ECHO printed "up p", padded with spaces.
  EXPECT_EQ(Memo(), (std::vector<std::string>{"up p" + std::string(14, ' ')}));
  EXPECT_EQ(form->C_Edit->Text, "") << "Enter empties the line";
  Press(VK_UP);
  EXPECT_EQ(form->C_Edit->Text, "echo up p") << "Up brings it back";

  Press(VK_ESCAPE);
  EXPECT_FALSE(form->Console_P->Visible());
  // Escape closes the console and leaves no control focused while the game runs, so the next key
  // goes to the bindings.
  EXPECT_EQ(form->ActiveControl(), nullptr);
  Key('P', 'p');
  // Ran checks that the newest line starts with "P ", which the echo of P does and the echo of
  // PadStart or PageUp would not.
  EXPECT_TRUE(Ran("P")) << "the keys reach the bindings again";
}

TEST_F(KeyboardAidsTest, ClosingTheConsoleGivesTheKeyboardBackToTheControlThatHadIt) {
  Press(VK_DOWN);
  ASSERT_EQ(form->ActiveControl(), form->LevelB);
  Press(VK_F1);  // HELP shows the console
  ASSERT_TRUE(form->Console_P->Visible());
  EXPECT_TRUE(form->C_Edit->Focused());
  Press(VK_ESCAPE);
  // Escape only closes the console and returns the focus it took from LevelB; it does not run its
  // SHOW_MENU binding.
  EXPECT_EQ(form->ActiveControl(), form->LevelB);
  EXPECT_TRUE(form->MenuP->Visible()) << "Escape closed the console and ran nothing else";

  PressConsoleKey();
  EXPECT_TRUE(form->C_Edit->Focused());
  // The console key toggles: a second press closes the console and restores the same control.
  PressConsoleKey();
  EXPECT_FALSE(form->Console_P->Visible());
  EXPECT_EQ(form->ActiveControl(), form->LevelB);

  // A menu shown from the console gets the keyboard once the console closes.
  StartGame();
  PressConsoleKey();
  TypeLine("SHOW_MENU");
  Press(VK_RETURN);
  ASSERT_TRUE(form->MenuP->Visible());
  EXPECT_TRUE(form->C_Edit->Focused()) << "the line keeps the keyboard while the console is open";
  Press(VK_ESCAPE);
  // Closing the console after SHOW_MENU focuses the menu's first button, not what was focused
  // before the console opened.
  EXPECT_EQ(form->ActiveControl(), form->NewGameB);
}

TEST_F(KeyboardAidsTest, TheGameWaitsWhileTheConsoleIsOpenAndAPausedGameStaysPaused) {
  StartGame();
  const unsigned interval = form->Clock->Interval();
  Wait(interval);
  ASSERT_EQ(ticks, 1);

  PressConsoleKey();
  // The open console holds the game while the clock stays enabled, unlike PAUSE below, and the
  // overlay reads Paused.
  EXPECT_TRUE(form->Clock->Enabled());
  EXPECT_FALSE(form->Clock->Running());
  EXPECT_EQ(form->Overlays.Panel().Title, "Paused");
  Wait(10 * interval);
  EXPECT_EQ(ticks, 1) << "held while the console is open";
  Press(VK_ESCAPE);
  EXPECT_TRUE(form->Clock->Running());
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::None);
  Wait(interval);
  EXPECT_EQ(ticks, 2) << "the clock goes on a full interval after the console closed";

  // PAUSE typed in the console pauses the game it holds; a new game waits for the console to close.
  PressConsoleKey();
  TypeLine("PAUSE");
  Press(VK_RETURN);
  PressConsoleKey();
  // PAUSE disables the clock, and closing the console must not turn it back on.
  EXPECT_FALSE(form->Clock->Enabled());
  Wait(10 * interval);
  EXPECT_EQ(ticks, 2);
  PressConsoleKey();
  PressConsoleKey();
  EXPECT_FALSE(form->Clock->Enabled()) << "a paused game stays paused";

  // The game is paused here. NEW_GAME starts a new game, but its clock does not tick until the
  // console closes.
  PressConsoleKey();
  TypeLine("NEW_GAME");
  Press(VK_RETURN);
  Wait(10 * interval);
  EXPECT_EQ(ticks, 2);
  PressConsoleKey();
  Wait(interval);
  EXPECT_EQ(ticks, 3);
}

TEST_F(KeyboardAidsTest, AtAFocusedControlTheKeysItHasNoUseForRunTheirBindings) {
  struct Case {
    WORD Key;
    const char* Name;  // as bound
    bool Binding;      // runs its binding, else the control keeps it
  };
  // F10 and Delete run their bindings at any focused control. The navigation keys stay with the
  // control, Tab and Enter included.
  const Case keys[] = {
      {VK_F10, "F10", true},       {VK_DELETE, "Delete", true},  {VK_UP, "Up", false},     {VK_TAB, "Tab", false},
      {VK_RETURN, "Enter", false}, {VK_SPACE, "Space", false},   {VK_HOME, "Home", false}, {VK_END, "End", false},
      {VK_PRIOR, "PageUp", false}, {VK_NEXT, "PageDown", false},
  };
  struct Where {
    const char* Name;
    TButton* Opener;  // the picker's button; null for the menu
    TControl* Focused;
  };
  const Where places[] = {
      {"a menu button", nullptr, form->NewGameB},
      {"the level picker", form->LevelB, form->LevelTB},
      {"the maze list", form->MazeB, form->MazeList},
  };
  for (const Where& place : places) {
    for (const Case& c : keys) {
      SCOPED_TRACE(std::string(place.Name) + ", " + c.Name);
      // Each case resets the menu and pickers. A picker is opened by Enter on its button, so that
      // its own control takes the focus.
      form->MenuP->SetVisible(true);
      form->LevelGB->SetVisible(false);
      form->MazeGB->SetVisible(false);
      form->SetActiveControl(place.Opener != nullptr ? static_cast<TControl*>(place.Opener) : place.Focused);
      if (place.Opener != nullptr) Press(VK_RETURN);
      ASSERT_EQ(form->ActiveControl(), place.Focused);
      // Cleared so that Ran sees only this key's effect.
      form->C_Memo->Lines.Clear();
      Press(c.Key);
      EXPECT_EQ(Ran(c.Name), c.Binding);
      // F10 is bound to ECHO here, so it must not quit yet.
      EXPECT_FALSE(app.Terminated());
    }
  }

  // Letters are the control's where they type, search the list or press a button; the rest are bindings.
  struct Letter {
    TControl* Focused;
    WORD Key;
    bool Binding;
  };
  // At ExitB, P and 1 run their bindings, but L is Level's accelerator and opens the level picker.
  // The maze list and the console memo keep letters and digits.
  const Letter letters[] = {
      {form->ExitB, 'P', true},     {form->ExitB, '1', true},     {form->ExitB, 'L', false},
      {form->MazeList, 'P', false}, {form->MazeList, '1', false}, {form->C_Memo, 'P', false},
  };
  for (const Letter& l : letters) {
    SCOPED_TRACE(std::string(l.Focused->Name) + ", " + static_cast<char>(l.Key));
    form->MenuP->SetVisible(true);
    form->LevelGB->SetVisible(false);
    // Only the panel that holds the focused control is shown.
    form->MazeGB->SetVisible(l.Focused == form->MazeList);
    form->Console_P->SetVisible(l.Focused == form->C_Memo);
    form->SetActiveControl(l.Focused);
    form->C_Memo->Lines.Clear();
    Key(l.Key, static_cast<char>(std::tolower(l.Key)));
    EXPECT_EQ(Ran(std::string(1, static_cast<char>(l.Key))), l.Binding);
    if (l.Key == 'L') {
      EXPECT_TRUE(form->LevelGB->Visible()) << "L pressed Level";
    }
  }

  // F1 helps and F10 quits from the menu as the program starts.
  form->LevelGB->SetVisible(false);
  form->Console_P->SetVisible(false);
  form->SetActiveControl(form->NewGameB);
  // Rebinding F10 to QUIT replaces its ECHO, so the last press ends the application.
  form->KeyComs->Bind("F10", "QUIT");
  Press(VK_F1);
  EXPECT_TRUE(form->Console_P->Visible());
  Press(VK_ESCAPE);
  ASSERT_EQ(form->ActiveControl(), form->NewGameB);
  Press(VK_F10);
  EXPECT_TRUE(app.Terminated());
}

TEST_F(KeyboardAidsTest, APickerTakesTheKeyboardHowEverItOpensAndEscapeClosesItUnapplied) {
  struct Way {
    const char* Name;
    std::function<void(TButton*)> Open;
  };
  // However the picker buttons are pressed, the picker's control must end up focused.
  const Way ways[] = {
      {"Enter",
       [this](TButton* b) {
         form->SetActiveControl(b);
         Press(VK_RETURN);
       }},
      {"Space",
       [this](TButton* b) {
         form->SetActiveControl(b);
         Press(VK_SPACE);
       }},
      {"a click", [this](TButton* b) { ClickOn(b); }},
      {"the accelerator",
       [this](TButton* b) { Press(static_cast<WORD>(AcceleratorOf(b->Caption)), {TShiftFlag::ssAlt}); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    form->SetActiveControl(form->NewGameB);
    way.Open(form->LevelB);
    ASSERT_TRUE(form->LevelGB->Visible());
    EXPECT_EQ(form->ActiveControl(), form->LevelTB);
    Press(VK_RIGHT);
    // The level starts at 5, as iLevel shows below, so one step gives 6.
    EXPECT_EQ(form->LevelTB->Position(), 6) << "the arrows move the slider, not the menu's focus";
    EXPECT_EQ(form->ActiveControl(), form->LevelTB);
    Press(VK_ESCAPE);
    EXPECT_FALSE(form->LevelGB->Visible());
    EXPECT_EQ(form->iLevel, 5) << "closed without applying";
    EXPECT_EQ(form->ActiveControl(), form->LevelB);

    form->SetActiveControl(form->NewGameB);
    way.Open(form->MazeB);
    ASSERT_TRUE(form->MazeGB->Visible());
    EXPECT_EQ(form->ActiveControl(), form->MazeList);
    Press(VK_DOWN);
    EXPECT_EQ(form->MazeList->Items()[static_cast<std::size_t>(form->MazeList->ItemIndex())], "Gamma.maz");
    Press(VK_ESCAPE);
    EXPECT_FALSE(form->MazeGB->Visible());
    EXPECT_EQ(form->szMazeName, "Beta.maz");
    EXPECT_EQ(form->ActiveControl(), form->MazeB);
    EXPECT_TRUE(form->MenuP->Visible());
    // Enter, Space, Escape and L are all bound, yet none ran while a picker or a button held them.
    EXPECT_TRUE(Memo().empty());
  }

  // Enter applies, and gives the keyboard back to the button too; a controller's B backs out.
  Press(VK_RETURN);
  // The Enter before this reopened the maze picker from MazeB, and Down followed by Enter applies
  // Gamma.maz.
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(form->szMazeName, "Gamma.maz");
  EXPECT_EQ(form->ActiveControl(), form->MazeB);
  // Up moves back to LevelB, Enter opens the level picker, End takes the slider to its maximum,
  // 10, and Enter applies it.
  Press(VK_UP);
  Press(VK_RETURN);
  ASSERT_EQ(form->ActiveControl(), form->LevelTB);
  Press(VK_END);
  Press(VK_RETURN);
  EXPECT_EQ(form->iLevel, 10);
  EXPECT_EQ(form->ActiveControl(), form->LevelB);
  // A controller's B, pressed and released, backs out of the reopened picker as Escape does.
  Press(VK_RETURN);
  events.PadButton(VK_GAMEPAD_B, true);
  events.PadButton(VK_GAMEPAD_B, false);
  Pump();
  EXPECT_FALSE(form->LevelGB->Visible());
  EXPECT_EQ(form->ActiveControl(), form->LevelB);
  EXPECT_TRUE(form->MenuP->Visible());
}

TEST_F(KeyboardAidsTest, EscapeBringsTheMenuWithItsFirstButtonFocusedAndEscapeThereResumes) {
  StartGame();
  Press(VK_ESCAPE);
  ASSERT_TRUE(form->MenuP->Visible());
  EXPECT_EQ(form->ActiveControl(), form->NewGameB);
  // The menu brought by Escape disables the clock rather than holding it as the console does, and
  // its hint offers resume.
  EXPECT_FALSE(form->Clock->Enabled());
  EXPECT_NE(form->Overlays.Hints().Text.find("Esc  resume"), std::string::npos) << form->Overlays.Hints().Text;
  Press(VK_DOWN);
  EXPECT_EQ(form->ActiveControl(), form->LevelB) << "the arrows work the menu at once";

  Press(VK_ESCAPE);
  EXPECT_FALSE(form->MenuP->Visible());
  EXPECT_TRUE(form->Clock->Running()) << "the game goes on";
  EXPECT_EQ(form->ActiveControl(), nullptr);

  // A controller: Start brings the menu, B at the menu stands for Escape.
  form->KeyComs->Bind("PadStart", "SHOW_MENU");
  // PadStart is rebound from its ECHO to SHOW_MENU. Start opens the menu and B resumes, so the
  // menu ends hidden and the game running.
  for (const WORD button : {VK_GAMEPAD_MENU, VK_GAMEPAD_B}) {
    events.PadButton(button, true);
    events.PadButton(button, false);
    Pump();
  }
  EXPECT_FALSE(form->MenuP->Visible());
  EXPECT_TRUE(form->Clock->Running());

  // Over an ended game there is nothing to resume.
  form->bPlaying = false;
  // With no game playing, the hint offers the menu instead of resume.
  Press(VK_ESCAPE);
  EXPECT_NE(form->Overlays.Hints().Text.find("Esc  menu"), std::string::npos) << form->Overlays.Hints().Text;
}

}  // namespace
