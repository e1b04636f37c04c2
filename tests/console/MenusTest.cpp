// The console panel, the keyboard and the menu panel of the main form, driven
// through the message loop with scripted input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/KeyComs.h"
#include "platform/vcl/Keys.h"
#include "tests/console/MenuFixture.h"

namespace fs = std::filesystem;

namespace {

using MenusTest = test::TMenuFixture;
using test::kConsoleKey;

TEST_F(MenusTest, ConsoleKeyOnTheFormOpensWithAnEmptyEditBoxAndLeavesTheFocusOnTheForm) {
  FocusWindow();
  form->C_Edit->Text = "left over";
  Press(kConsoleKey);
  EXPECT_TRUE(form->Console_P->Visible());
  EXPECT_EQ(form->C_Edit->Text, "");
  EXPECT_EQ(form->ActiveControl(), nullptr);

  // Keys still reach the bindings while the console is open but not focused.
  Press('A');
  EXPECT_EQ(Memo().front(), "bound A" + std::string(14, ' '));

  form->C_Edit->Text = "typed";
  Press(kConsoleKey);
  EXPECT_FALSE(form->Console_P->Visible());
  EXPECT_EQ(form->C_Edit->Text, "");
  EXPECT_TRUE(boxes.Texts.empty());
}

TEST_F(MenusTest, ConsoleKeyInTheEditBoxClosesKeepingTheTextAndGivesTheFocusBack) {
  FocusConsole();
  TypeLine("level 3");
  Press(kConsoleKey);
  EXPECT_FALSE(form->Console_P->Visible());
  EXPECT_EQ(form->C_Edit->Text, "level 3");
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // The console key's own character, arriving after the key, types nothing anywhere.
  TypeLine("`");
  EXPECT_EQ(form->C_Edit->Text, "level 3");

  Press('A');  // back on the form: the binding runs
  EXPECT_EQ(Memo().size(), 1u);
}

TEST_F(MenusTest, EnterRunsTheLineWhichStaysForAnotherEnter) {
  FocusConsole();
  TypeLine("LEVEL 7");
  Press(VK_RETURN);
  EXPECT_EQ(form->iLevel, 7);
  EXPECT_EQ(form->C_Edit->Text, "LEVEL 7");
  Press(VK_RETURN);
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Level: 7", "Level: 7"}));
}

TEST_F(MenusTest, KeysTypedInTheEditBoxRunNoBindings) {
  FocusConsole();
  events.PressKey('A');
  events.Type("a");
  events.PressKey(VK_LEFT);
  Pump();
  EXPECT_TRUE(Memo().empty());
  EXPECT_EQ(form->iDirection, 0);
  EXPECT_EQ(form->C_Edit->Text, "a");
}

TEST_F(MenusTest, AnErrorOfATypedLineIsReportedAndTheConsoleGoesOn) {
  FocusConsole();
  TypeLine("LEVEL abc");
  Press(VK_RETURN);
  EXPECT_EQ(boxes.Texts, (std::vector<std::string>{"'abc' is not a valid integer value"}));
  EXPECT_EQ(form->iLevel, 5);
  EXPECT_TRUE(form->C_Edit->Focused());
  Press(VK_UP);  // the failed line is in the history all the same
  EXPECT_EQ(form->C_Edit->Text, "LEVEL abc");
}

TEST_F(MenusTest, HistoryAndCompletionWorkFromTheEditBox) {
  FocusConsole();
  for (const char* line : {"ECHO one", "ECHO two"}) {
    form->C_Edit->Text.clear();
    TypeLine(line);
    Press(VK_RETURN);
  }
  form->C_Edit->Text.clear();
  TypeLine("draft");
  Press(VK_UP);
  EXPECT_EQ(form->C_Edit->Text, "ECHO two");
  Press(VK_UP);
  EXPECT_EQ(form->C_Edit->Text, "ECHO one");
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(form->C_Edit->Text, "draft");

  form->C_Edit->Text.clear();
  TypeLine("svs");
  Press(VK_TAB);
  EXPECT_EQ(form->C_Edit->Text, "SVSHOWMOVES ");
  EXPECT_TRUE(form->C_Edit->Focused()) << "Tab stays in the console";
  TypeLine("1");
  Press(VK_RETURN);
  EXPECT_TRUE(form->svShowMoves);
}

TEST_F(MenusTest, LevelPickerShowsTheLevelAndSendsOnlyAChange) {
  struct Case {
    int Level;
    int Move;  // the position set while open; 0 leaves it
    int Shown;
    std::vector<std::string> Memo;
  };
  const Case cases[] = {
      {5, 0, 5, {}}, {5, 7, 5, {"Level: 7"}}, {12, 0, 10, {"Level: 10"}}, {3, 3, 3, {}}, {0, 0, 1, {"Level: 1"}},
  };
  for (const Case& c : cases) {
    form->C_Memo->Lines.Clear();
    form->iLevel = c.Level;
    ClickOn(form->LevelB);
    ASSERT_TRUE(form->LevelGB->Visible());
    EXPECT_EQ(form->LevelTB->Position(), c.Shown) << c.Level;
    if (c.Move != 0) form->LevelTB->SetPosition(c.Move);
    ClickOn(form->LOkB);
    EXPECT_FALSE(form->LevelGB->Visible());
    EXPECT_EQ(Memo(), c.Memo) << c.Level << " moved to " << c.Move;
  }
  EXPECT_EQ(form->Clock->Interval(), 600u) << "the last change sent was LEVEL 1";
  EXPECT_EQ(form->ActiveControl(), nullptr) << "closing the picker gave the focus back";
}

TEST_F(MenusTest, LevelPickerAsTheKeyboardUsesIt) {
  Press('L', {TShiftFlag::ssAlt});
  ASSERT_TRUE(form->LevelGB->Visible());
  ClickOn(form->LevelTB);  // the middle of the channel
  Press(VK_RIGHT);         // the track bar takes the arrows, the serpent does not turn
  const int chosen = form->LevelTB->Position();
  EXPECT_EQ(form->iDirection, 0);
  Press('L', {TShiftFlag::ssAlt});
  EXPECT_FALSE(form->LevelGB->Visible());
  EXPECT_EQ(form->iLevel, chosen);
  EXPECT_NE(chosen, 5);
}

TEST_F(MenusTest, MazePickerSelectsTheMazeAndSendsTheChosenName) {
  ClickOn(form->MazeB);
  ASSERT_TRUE(form->MazeGB->Visible());
  EXPECT_EQ(form->MazeList->Items(), (std::vector<std::string>{"Alpha.maz", "Beta.maz", "Gamma.maz"}));
  EXPECT_EQ(form->MazeList->FileName(), fs::current_path().string() + "\\Beta.maz");
  ClickRow(form->MazeList, 2, 1);
  ClickOn(form->MOkB);
  EXPECT_FALSE(form->MazeGB->Visible());
  EXPECT_EQ(form->szMazeName, "Gamma.maz");
  EXPECT_EQ(Memo(), (std::vector<std::string>{"szMazeName: Gamma.maz"}));
  EXPECT_EQ(fs::current_path().string() + "/", fs::path(folder.Location()).string()) << "scripts are looked for there";

  // A double click on a name closes and applies, as OK does.
  ClickOn(form->MazeB);
  ClickRow(form->MazeList, 0, 1);
  ClickRow(form->MazeList, 0, 2);
  EXPECT_FALSE(form->MazeGB->Visible());
  EXPECT_EQ(form->szMazeName, "Alpha.maz");
  EXPECT_TRUE(boxes.Texts.empty());
}

TEST_F(MenusTest, MazePickerWithAMissingMazeReportsItAndKeepsTheMaze) {
  form->szMazeName = "Nowhere.maz";
  ClickOn(form->MazeB);
  EXPECT_EQ(boxes.Texts, (std::vector<std::string>{"Invalid file name - " + folder.Location() + "Nowhere.maz"}));
  EXPECT_TRUE(form->MazeGB->Visible());
  EXPECT_EQ(form->MazeList->ItemIndex(), -1);
  ClickOn(form->MOkB);
  EXPECT_FALSE(form->MazeGB->Visible());
  EXPECT_EQ(form->szMazeName, "Nowhere.maz");
  EXPECT_EQ(Memo(), (std::vector<std::string>{"szMazeName: Nowhere.maz"}));
}

TEST_F(MenusTest, NewGameHidesTheMenuAndBothPickersAndTheArrowsSteerAfterwards) {
  ClickOn(form->LevelB);
  ClickOn(form->MazeB);
  ClickOn(form->NewGameB);
  EXPECT_FALSE(form->MenuP->Visible());
  EXPECT_FALSE(form->LevelGB->Visible());
  EXPECT_FALSE(form->MazeGB->Visible());
  EXPECT_TRUE(form->Clock->Enabled());
  EXPECT_EQ(Memo().front(), "Starting New Game...");
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->iLevel, 5) << "the level picker closed by New Game sends nothing";

  form->iDirection = 0;
  Press(VK_LEFT);
  EXPECT_EQ(form->iDirection, 2);
}

TEST_F(MenusTest, ExitQuitsWithoutAMemoLine) {
  ClickOn(form->ExitB);
  EXPECT_TRUE(app.Terminated());
  EXPECT_TRUE(Memo().empty());
  EXPECT_FALSE(form->Clock->Enabled());
}

TEST_F(MenusTest, AcceleratorsWorkOnlyWhileTheirButtonsShow) {
  Press('N', {TShiftFlag::ssAlt});
  EXPECT_FALSE(form->MenuP->Visible());
  Press('M', {TShiftFlag::ssAlt});
  EXPECT_FALSE(form->MazeGB->Visible()) << "the menu is hidden: Alt+M opens nothing";
  form->ExecCommand("SHOW_MENU", true);
  Press('M', {TShiftFlag::ssAlt});
  EXPECT_TRUE(form->MazeGB->Visible());
  Press('X', {TShiftFlag::ssAlt});
  EXPECT_TRUE(app.Terminated());
}

TEST_F(MenusTest, EchoRepliesShowAsNotifyLinesOnlyWhileTheConsoleIsHidden) {
  EXPECT_TRUE(form->ShowNotifyLines);
  form->ExecCommand("ECHO Game Over", true);
  form->ExecCommand("LEVEL 3", true);
  form->ExecCommand("ECHO quiet", false);
  form->ExecCommand("ECHO", true);                // nothing to show
  form->ExecCommand("EXEC last-echo.cfg", true);  // its ECHO runs unechoed, its reply is no ECHO
  EXPECT_EQ(form->NotifyLines.Lines(), (std::vector<std::string>{"Game Over"}));

  FocusWindow();
  Press(kConsoleKey);
  EXPECT_TRUE(form->NotifyLines.Lines().empty()) << "the open console shows them";
  form->ExecCommand("ECHO seen in the memo", true);
  EXPECT_TRUE(form->NotifyLines.Lines().empty());

  Press(kConsoleKey);
  for (const char* word : {"1", "2", "3", "4", "5"}) form->ExecCommand(std::string("ECHO ") + word, true);
  EXPECT_EQ(form->NotifyLines.Lines(), (std::vector<std::string>{"2", "3", "4", "5"}));
  fake::TFakeEvents::SetNow(fake::TFakeEvents::Now() + TNotifyLines::ShowMs);
  Pump();
  EXPECT_TRUE(form->NotifyLines.Lines().empty());
}

}  // namespace

// ---------------------------------------------------------------- the keyboard and the mouse at the menu

namespace {

TEST_F(MenusTest, AtStartNewGameHoldsTheFocusAndEnterOrSpaceStartsAGameThatTheKeysSteer) {
  for (const WORD key : {VK_RETURN, VK_SPACE}) {
    SCOPED_TRACE(key);
    ASSERT_EQ(form->ActiveControl(), form->NewGameB);
    Press(key);
    EXPECT_EQ(Memo().front(), "Starting New Game...");
    EXPECT_FALSE(form->MenuP->Visible());
    EXPECT_EQ(form->ActiveControl(), nullptr);
    form->iDirection = 0;
    Press(VK_LEFT);
    EXPECT_EQ(form->iDirection, 2) << "the bindings have the keys again";

    form->ExecCommand("SHOW_MENU", true);
    EXPECT_EQ(form->ActiveControl(), nullptr) << "showing the menu moves no focus";
    Press(VK_TAB);  // into the menu again
  }
}

TEST_F(MenusTest, AtTheMenuTheBindingsSeeNoKeysButAMarkedLetterPressesItsButton) {
  Press('A');      // bound to an ECHO
  Press(VK_LEFT);  // the arrows move round the menu's buttons instead of steering
  EXPECT_TRUE(Memo().empty());
  EXPECT_EQ(form->iDirection, 0);
  EXPECT_EQ(form->ActiveControl(), form->ExitB);

  // The console key alone is taken from the focused button, which keeps the focus.
  form->C_Edit->Text = "left over";
  Press(kConsoleKey);
  EXPECT_TRUE(form->Console_P->Visible());
  EXPECT_EQ(form->C_Edit->Text, "");
  EXPECT_EQ(form->ActiveControl(), form->ExitB);
  Press(kConsoleKey);
  EXPECT_FALSE(form->Console_P->Visible());
  EXPECT_EQ(form->ActiveControl(), form->ExitB);

  TypeLine("l");
  EXPECT_TRUE(form->LevelGB->Visible());
  TypeLine("m");
  EXPECT_TRUE(form->MazeGB->Visible());
  TypeLine("n");
  EXPECT_EQ(Memo().front(), "Starting New Game...");
  EXPECT_FALSE(form->MenuP->Visible());
  EXPECT_FALSE(form->LevelGB->Visible());
  EXPECT_FALSE(form->MazeGB->Visible());
}

TEST_F(MenusTest, TheKeyboardAloneChoosesALevelAndAMaze) {
  TypeLine("l");
  for (int i = 0; i < 4; ++i) Press(VK_TAB);
  ASSERT_EQ(form->ActiveControl(), form->LevelTB);
  EXPECT_EQ(form->LevelTB->Position(), 5);
  Press(VK_END);
  Press(VK_PRIOR);
  Press(VK_RETURN);  // the picker's OK
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Level: 8"}));
  EXPECT_FALSE(form->LevelGB->Visible());
  EXPECT_EQ(form->ActiveControl(), nullptr);

  Press(VK_TAB);
  TypeLine("m");
  for (int i = 0; i < 4; ++i) Press(VK_TAB);
  ASSERT_EQ(form->ActiveControl(), form->MazeList);
  TypeLine("g");
  Press(VK_RETURN);
  EXPECT_EQ(Memo().front(), "szMazeName: Gamma.maz");
  EXPECT_FALSE(form->MazeGB->Visible());
  EXPECT_TRUE(boxes.Texts.empty());
}

TEST_F(MenusTest, TheMazeListScrollsByItsBarAndWheelWithoutChoosingAMaze) {
  for (const char* name : {"Delta.maz", "Epsilon.maz", "Eta.maz", "Zeta.maz"}) {
    std::ofstream(fs::path(folder.Location()) / name) << std::string(20, '0') << "\r\n";
  }
  ClickOn(form->MazeB);
  ASSERT_EQ(form->MazeList->Items().size(), 7u);
  const int selected = form->MazeList->ItemIndex();
  const POINT list = form->MazeList->ClientOrigin();
  const int barX = list.x + form->MazeList->Width - 1 - TVertScrollBar::Width / 2;
  const int downArrowY = list.y + form->MazeList->Height - 8;
  events.Click(barX, downArrowY, 1);
  events.Click(barX, downArrowY, 2);  // quick enough for a double click: still two clicks on the arrow
  Pump();
  EXPECT_EQ(form->MazeList->TopIndex(), 2);
  EXPECT_EQ(form->MazeList->ItemIndex(), selected);
  EXPECT_TRUE(form->MazeGB->Visible()) << "no maze was applied";
  EXPECT_TRUE(Memo().empty());
  events.Wheel(list.x + 40, list.y + 40, 1);
  Pump();
  EXPECT_EQ(form->MazeList->TopIndex(), 0);
  EXPECT_EQ(form->szMazeName, "Beta.maz");
}

}  // namespace

// ---------------------------------------------------------------- a game controller at the menu

namespace {

TEST_F(MenusTest, AControllerAloneChoosesALevelAndAMazeStartsAGameAndSteers) {
  form->KeyComs->Bind("PadA", "NEW_GAME");
  form->KeyComs->Bind("PadLeft", "+LEFT");
  const auto tap = [this](WORD key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      events.PadButton(key, true);
      events.PadButton(key, false);
    }
    Pump();
  };
  tap(VK_GAMEPAD_DPAD_DOWN);
  ASSERT_EQ(form->ActiveControl(), form->LevelB);
  tap(VK_GAMEPAD_A);  // the focused button, not the binding
  EXPECT_TRUE(form->LevelGB->Visible());
  EXPECT_TRUE(Memo().empty());
  tap(VK_GAMEPAD_RIGHT_SHOULDER, 3);
  ASSERT_EQ(form->ActiveControl(), form->LevelTB);
  tap(VK_GAMEPAD_DPAD_RIGHT, 2);
  tap(VK_GAMEPAD_A);  // the picker's OK
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Level: 7"}));
  EXPECT_EQ(form->ActiveControl(), nullptr);

  const auto openMazes = [&] {
    tap(VK_GAMEPAD_RIGHT_SHOULDER);  // into the menu again, as Tab
    ASSERT_EQ(form->ActiveControl(), form->NewGameB);
    tap(VK_GAMEPAD_LEFT_THUMBSTICK_DOWN, 2);
    tap(VK_GAMEPAD_A);
    ASSERT_TRUE(form->MazeGB->Visible());
    tap(VK_GAMEPAD_RIGHT_SHOULDER, 2);
    ASSERT_EQ(form->ActiveControl(), form->MazeList);
  };
  openMazes();
  tap(VK_GAMEPAD_DPAD_DOWN);
  tap(VK_GAMEPAD_A);
  EXPECT_EQ(Memo().front(), "szMazeName: Gamma.maz");
  EXPECT_EQ(form->ActiveControl(), nullptr);

  // Held in the list, the D-pad repeats as an arrow would.
  openMazes();
  events.PadButton(VK_GAMEPAD_DPAD_UP, true);
  Pump();
  EXPECT_EQ(form->MazeList->ItemIndex(), 1);
  fake::TFakeEvents::SetNow(fake::TFakeEvents::Now() + vcl::TPadKeys::kRepeatDelayMs);
  Pump();
  EXPECT_EQ(form->MazeList->ItemIndex(), 0);
  events.PadButton(VK_GAMEPAD_DPAD_UP, false);
  Pump();
  tap(VK_GAMEPAD_B);  // Escape: the list has no use for it
  EXPECT_TRUE(form->MazeGB->Visible());

  // Out of the menu the controller's keys are bindings.
  form->MenuP->SetVisible(false);
  form->MazeGB->SetVisible(false);
  tap(VK_GAMEPAD_A);
  EXPECT_EQ(Memo().front(), "Starting New Game...");
  form->iDirection = 0;
  tap(VK_GAMEPAD_DPAD_LEFT);
  EXPECT_EQ(form->iDirection, 2);
}

TEST_F(MenusTest, AControllersAInTheConsoleRunsTheLineAsEnterDoes) {
  FocusConsole();
  TypeLine("ECHO pad");
  events.PadButton(VK_GAMEPAD_A, true);
  events.PadButton(VK_GAMEPAD_A, false);
  Pump();
  ASSERT_FALSE(Memo().empty());
  EXPECT_EQ(Memo().front().rfind("pad ", 0), 0u) << Memo().front();
  EXPECT_EQ(form->C_Edit->Text, "ECHO pad");
}

TEST_F(MenusTest, LeavingTheWindowPausesARunningGameOnly) {
  struct Case {
    const char* What;
    bool Playing;
    bool ClockRunning;
    bool RunningAfter;
  };
  const Case cases[] = {
      {"a running game stops", true, true, false},
      {"a paused game stays paused", true, false, false},
      {"no game: the clock is left alone", false, true, true},
  };
  for (const Case& c : cases) {
    form->bPlaying = c.Playing;
    form->Clock->SetEnabled(c.ClockRunning);
    events.Deactivate();
    Pump();
    EXPECT_EQ(form->Clock->Enabled(), c.RunningAfter) << c.What;
  }
  form->Clock->SetEnabled(false);
}

}  // namespace
