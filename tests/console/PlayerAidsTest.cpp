// The player's aids: the turn queue, the ready start, the overlays over the
// picture with the session's best scores, and HELP from the table of command words.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/CommandTable.h"
#include "console/KeyComs.h"
#include "game/MainForm.h"
#include "platform/fake/FakeEvents.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/SysUtils.h"
#include "tests/game/TestBoard.h"

namespace {

const std::string kGameOver = "Game Over" + std::string(14, ' ');

// The memo's lines in the order they were written.
std::vector<std::string> Written(const TMainForm& form) {
  std::vector<std::string> lines = form.C_Memo->Lines.Lines();
  return {lines.rbegin(), lines.rend()};
}

// ---------------------------------------------------------------- the turn queue

struct TQueueCase {
  const char* Name;
  int Queue;
  bool ShowMoves;
  // Command lines run with the echo on ("!" first: off), and "tick" for a tick.
  std::vector<std::string> Steps;
  std::vector<std::string> Written;
  bool Alive;
  TCell Head;  // after the steps, when alive
};

TEST(TurnQueue, TurnsBetweenTwoMovesAreKeptJudgedAndEchoed) {
  const TQueueCase cases[] = {
      {"no queue: up then right in one tick runs into the neck",
       0,
       false,
       {"+UP", "+RIGHT", "tick"},
       {kGameOver},
       false,
       {}},
      {"no queue: the latest turn of a tick is the one taken", 0, false, {"+UP", "+LEFT", "tick"}, {}, true, {3, 6}},
      {"two: up then right in one tick is a U-turn", 2, false, {"+UP", "+RIGHT", "tick", "tick"}, {}, true, {5, 5}},
      {"two: the reverse of a queued turn is refused",
       2,
       false,
       {"+UP", "+DOWN", "tick", "tick"},
       {"Invalid"},
       true,
       {4, 4}},
      {"two: the reverse of the last move is refused", 2, false, {"+RIGHT", "tick"}, {"Invalid"}, true, {3, 6}},
      {"two: a third turn would overflow",
       2,
       false,
       {"+UP", "+LEFT", "+DOWN", "tick", "tick", "tick"},
       {"Invalid"},
       true,
       {2, 5}},
      {"one: a second turn would overflow", 1, false, {"+UP", "+RIGHT", "tick", "tick"}, {"Invalid"}, true, {4, 4}},
      {"three: three turns in one tick", 3, false, {"+UP", "+LEFT", "+UP", "tick", "tick", "tick"}, {}, true, {3, 4}},
      {"two: a held key's repeats are dropped",
       2,
       true,
       {"+UP", "+UP", "+UP", "+UP", "tick", "+UP", "+UP", "+LEFT", "tick", "tick"},
       {"Up", "Left"},
       true,
       {2, 5}},
      {"two: a turn the serpent already makes is dropped", 2, true, {"+LEFT", "tick"}, {}, true, {3, 6}},
      {"two: accepted turns follow svShowMoves whoever calls",
       2,
       true,
       {"!+UP", "+RIGHT", "tick", "tick"},
       {"Up", "Right"},
       true,
       {5, 5}},
      {"two: refused turns follow the caller's flag", 2, true, {"!+RIGHT", "+RIGHT"}, {"Invalid"}, true, {4, 6}},
      {"a smaller queue drops the newest turns",
       2,
       false,
       {"+UP", "+LEFT", "SVTURNQUEUE 1", "tick", "tick"},
       {"svTurnQueue: 1"},
       true,
       {4, 4}},
  };
  for (const TQueueCase& c : cases) {
    TMainForm form(nullptr);
    test::EmptyGame(form);
    test::PutSerpent(form, {{4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 6}}, 2);
    form.svTurnQueue = c.Queue;
    form.svShowMoves = c.ShowMoves;
    for (const std::string& step : c.Steps) {
      if (step == "tick") {
        form.ClockTimer(form.Clock);
      } else if (step[0] == '!') {
        form.ExecCommand(step.substr(1), false);
      } else {
        form.ExecCommand(step, true);
      }
    }
    EXPECT_EQ(Written(form), c.Written) << c.Name;
    EXPECT_EQ(form.bPlaying, c.Alive) << c.Name;
    if (c.Alive) {
      EXPECT_EQ(test::HeadOf(form), c.Head) << c.Name;
    }
  }
}

TEST(TurnQueue, ItsCommandWordFollowsSvShowMoves) {
  struct TCase {
    const char* Line;
    const char* Reply;
    int Queue;
    bool ReadyStart;
  };
  const TCase cases[] = {
      {"SVTURNQUEUE", "svTurnQueue: 0", 0, false},    {"svturnqueue 2", "svTurnQueue: 2", 2, false},
      {"SVTURNQUEUE 7", "svTurnQueue: 3", 3, false},  {"SVTURNQUEUE -1", "svTurnQueue: 0", 0, false},
      {"SVTURNQUEUE 1", "svTurnQueue: 1", 1, false},  {"SVREADYSTART", "svReadyStart: 0", 1, false},
      {"SVREADYSTART 5", "svReadyStart: 1", 1, true}, {"svreadystart 0", "svReadyStart: 0", 1, false},
  };
  TMainForm form(nullptr);
  for (const TCase& c : cases) {
    form.ExecCommand(c.Line, true);
    EXPECT_EQ(form.C_Memo->Lines[0], c.Reply) << c.Line;
    EXPECT_EQ(form.svTurnQueue, c.Queue) << c.Line;
    EXPECT_EQ(form.svReadyStart, c.ReadyStart) << c.Line;
  }

  const int lines = form.C_Memo->Lines.Count();
  for (const char* line : {"SVTURNQUEUE two", "SVREADYSTART yes", "SVTURNQUEUE 99999999999"}) {
    try {
      form.ExecCommand(line, true);
      ADD_FAILURE() << line << " raised nothing";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(),
                "'" + std::string(line).substr(std::string(line).find(' ') + 1) + "' is not a valid integer value");
    }
  }
  EXPECT_EQ(form.C_Memo->Lines.Count(), lines);
  EXPECT_EQ(form.svTurnQueue, 1);
  EXPECT_FALSE(form.svReadyStart);
}

// ---------------------------------------------------------------- the game on the message loop

// The main form without its start-up, on a floor maze and the shipped keys.
class TBareForm : public TMainForm {
 public:
  explicit TBareForm(TComponent* owner) : TMainForm(owner) { OnCreate = nullptr; }
};

class PlayerAidsTest : public ::testing::Test {
 protected:
  PlayerAidsTest() {
    events.EndWhenIdle = false;
    const std::string floor = test::MazeText(std::vector<std::string>(12, std::string(20, '0')));
    folder.Write("Open.maz", floor);
    folder.Write("Rooms.maz", floor);
    app.CreateForm(form);
    form->Randomize(3);
    for (const char* line :
         {"BIND Left +LEFT", "BIND Right +RIGHT", "BIND Up +UP", "BIND Down +DOWN", "BIND A +LEFT", "BIND D +RIGHT",
          "BIND W +UP", "BIND S +DOWN", "BIND Escape SHOW_MENU", "BIND Pause PAUSE", "BIND P PAUSE", "BIND N NEW_GAME",
          "BIND F2 NEW_GAME", "BIND F1 HELP", "SZMAZENAME Open.maz", "LEVEL 5", "SVOVERLAYS 1"}) {
      form->ExecCommand(line, false);
    }
  }

  // Lets the loop's clock run on, firing the timers that fall due.
  void Advance(std::uint64_t ms) {
    for (std::uint64_t step = 0; step < ms; step += 10) {
      fake::TFakeEvents::SetNow(fake::TFakeEvents::Now() + 10);
      app.ProcessMessages();
    }
  }
  void Run(const std::string& line) { form->ExecCommand(line, true); }

  // Ends the game in a wall left of the head with this score.
  void CrashWith(float score) {
    ASSERT_TRUE(form->bPlaying);
    const TCell head = test::HeadOf(*form);
    const TCell wall = TMainForm::NextCell(form->iDirection, head.Col, head.Row);
    form->Board[wall.Row][wall.Col] = kCellWall;
    form->fScore = score;
    form->ClockTimer(form->Clock);
    ASSERT_FALSE(form->bPlaying);
  }

  test::TWorkFolder folder;
  fake::TFakeEvents events;
  fake::TMessageBoxRecorder boxes;
  TApplication app{nullptr};
  TBareForm* form = nullptr;
};

TEST_F(PlayerAidsTest, AReadyGameMovesOnlyFromItsFirstTurnOrPause) {
  struct TCase {
    int Queue;
    const char* Start;  // the line that should start the game
    bool Starts;
    TCell Head;  // one move later
  };
  const TCase cases[] = {
      {0, "+UP", true, {4, 5}},    {2, "+UP", true, {4, 5}},    {0, "+LEFT", true, {3, 6}},
      {2, "+LEFT", true, {3, 6}},  {0, "PAUSE", true, {3, 6}},  {2, "PAUSE", true, {3, 6}},
      {0, "+RIGHT", true, {5, 6}}, {2, "+RIGHT", true, {5, 6}}, {2, "SHOW_MENU", false, {4, 6}},
      {0, "+DOWN", true, {4, 7}},  {2, "+DOWN", true, {4, 7}},
  };
  for (const TCase& c : cases) {
    const std::string name = std::to_string(c.Queue) + " " + c.Start;
    Run("SVREADYSTART 1");
    Run("SVTURNQUEUE " + std::to_string(c.Queue));
    if (!form->MenuP->Visible()) Run("SHOW_MENU");
    Run("NEW_GAME");
    EXPECT_TRUE(form->bWaiting) << name;
    EXPECT_FALSE(form->Clock->Enabled()) << name;
    Run("SHOW_MENU");  // the menu goes, the game keeps waiting
    EXPECT_FALSE(form->Clock->Enabled()) << name;
    const TBoardGrid board = form->Board;
    Advance(3000);
    EXPECT_EQ(form->Board, board) << name << ": nothing moves while the game waits";

    Run(c.Start);
    EXPECT_EQ(form->Clock->Enabled(), c.Starts) << name;
    Advance(290);
    EXPECT_EQ(test::HeadOf(*form), c.Head) << name;
  }
}

TEST_F(PlayerAidsTest, TheNewGameButtonHidesTheMenuOverAWaitingGame) {
  Run("SVREADYSTART 1");
  form->NewGameB->Click();
  EXPECT_FALSE(form->MenuP->Visible());
  EXPECT_FALSE(form->Clock->Enabled());
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::Ready);
  Run("+UP");
  EXPECT_TRUE(form->Clock->Enabled());
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::None);
}

TEST_F(PlayerAidsTest, WithoutReadyStartNewGameAndShowMenuRunTheClockAsBefore) {
  Run("NEW_GAME");
  EXPECT_FALSE(form->bWaiting);
  EXPECT_TRUE(form->Clock->Enabled()) << "behind the menu too";
  Run("SHOW_MENU");
  EXPECT_TRUE(form->Clock->Enabled());
  Advance(290);
  EXPECT_EQ(test::HeadOf(*form), (TCell{3, 6}));
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::None);
  EXPECT_TRUE(form->Overlays.Empty()) << "a running game has nothing over it";
}

TEST_F(PlayerAidsTest, OverlaysFollowTheGameAndNameTheBoundKeys) {
  // The menu at start: its hints line.
  EXPECT_EQ(form->Overlays.Hints().Text, "Arrows or WASD  steer   P  pause   Esc  menu   `~  console   F1  help");
  EXPECT_EQ(form->Overlays.Hints().X, 360);
  EXPECT_GT(form->Overlays.Hints().Y, form->MenuP->Top + form->MenuP->Height);
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::None);

  Run("SVREADYSTART 1");
  Run("NEW_GAME");
  Run("SHOW_MENU");
  EXPECT_TRUE(form->Overlays.Hints().Text.empty()) << "no hints without the menu";
  const TOverlayPanel ready = form->Overlays.Panel();
  EXPECT_EQ(ready.Kind, TOverlayKind::Ready);
  EXPECT_EQ(ready.Title, "Ready");
  EXPECT_EQ(ready.Lines,
            (std::vector<std::string>{"Arrows or WASD  steer", "the first turn, any way, starts the game",
                                      "eat the apples; the golden egg is worth more the sooner it is eaten"}));
  ASSERT_TRUE(form->Overlays.Arrow()) << "the way the serpent will go";
  EXPECT_EQ(form->Overlays.Arrow()->Cell, (RECT{190, 270, 225, 305}));
  EXPECT_EQ(form->Overlays.Arrow()->Direction, DirectionCode(TDirection::Left));

  Run("PAUSE");
  EXPECT_TRUE(form->Overlays.Empty());
  Run("PAUSE");
  EXPECT_EQ(form->Overlays.Panel().Title, "Paused");
  EXPECT_EQ(form->Overlays.Panel().Lines, std::vector<std::string>{"P  resume   Esc  menu"});
  Run("SHOW_MENU");
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::None) << "the menu says it all";

  // Other keys, other texts.
  Run("UNBINDALL");
  Run("BIND Left +LEFT");
  Run("BIND Right +RIGHT");
  Run("BIND F5 SHOW_MENU");
  EXPECT_EQ(form->Overlays.Hints().Text, "Left Right  steer   F5  resume   `~  console")
      << "a game waits behind the menu";
  Run("SHOW_MENU");
  Run("PAUSE");
  EXPECT_EQ(form->Overlays.Panel().Lines, std::vector<std::string>{"F5  menu"});
}

TEST_F(PlayerAidsTest, ReadyAndPausedStandClearOfTheFood) {
  Run("SVREADYSTART 1");
  Run("NEW_GAME");
  Run("SHOW_MENU");
  // Only the placed food on an open board: the top four rows, 60 to 200, or the bottom four, 340 to 480.
  struct TCase {
    TCell Food;
    std::int32_t Kind;
    LONG Top;
  };
  for (const TCase c : {TCase{{5, 0}, kCellFood, 340}, TCase{{19, 3}, kCellFood, 340}, TCase{{0, 4}, kCellFood, 60},
                        TCase{{9, 11}, kCellFood, 60}, TCase{{2, 2}, kCellBonus, 340}}) {
    SCOPED_TRACE(testing::Message() << "col " << c.Food.Col << " row " << c.Food.Row);
    for (auto& row : form->Board) {
      std::replace(row.begin(), row.end(), kCellFood, kCellFloor);
      std::replace(row.begin(), row.end(), kCellBonus, kCellFloor);
    }
    form->Board[c.Food.Row][c.Food.Col] = c.Kind;
    form->RefreshOverlays();
    EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::Ready);
    EXPECT_EQ(form->Overlays.Panel().Area.top, c.Top);
    EXPECT_EQ(form->Overlays.Panel().Area.bottom, c.Top + 140);
  }
  Run("+UP");
  Run("PAUSE");
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::Paused);
  EXPECT_EQ(form->Overlays.Panel().Area.top, 340) << "the egg at row 2 is still there";

  // The console opens over the bottom rows: while it is up the panel stands up top.
  form->OpenConsole();
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::Paused);
  EXPECT_EQ(form->Overlays.Panel().Area.top, 60);
  form->CloseConsole();
  EXPECT_EQ(form->Overlays.Panel().Area.top, 340);
  Run("SVCONSOLEFOCUS 1");
  Run("PAUSE");
  form->OpenConsole();
  EXPECT_EQ(form->Overlays.Panel().Lines, std::vector<std::string>{"the game goes on when the console closes"});
  EXPECT_EQ(form->Overlays.Panel().Area.top, 60);
}

TEST_F(PlayerAidsTest, AControllersFourWaysAreNamedAsOneSet) {
  struct Case {
    std::vector<std::string> Bindings;
    const char* Steer;
  };
  const Case cases[] = {
      {{"PadUp +UP", "PadLeft +LEFT", "PadDown +DOWN", "PadRight +RIGHT", "PadLStickUp +UP", "PadLStickLeft +LEFT",
        "PadLStickDown +DOWN", "PadLStickRight +RIGHT"},
       "Arrows or WASD or D-pad or left stick  steer"},
      {{"PadRStickUp +UP", "PadRStickLeft +LEFT", "PadRStickDown +DOWN", "PadRStickRight +RIGHT"},
       "Arrows or WASD or right stick  steer"},
      {{"SwipeUp +UP", "SwipeLeft +LEFT", "SwipeDown +DOWN", "SwipeRight +RIGHT", "PadUp +UP", "PadLeft +LEFT",
        "PadDown +DOWN", "PadRight +RIGHT"},
       "Arrows or WASD or swipes or D-pad  steer"},
      {{"PadUp +UP", "PadDown +DOWN"}, "Arrows or WASD or PadUp PadDown  steer"},  // not a whole set
      // A set taken apart leaves the others whole.
      {{"W ECHO", "A ECHO", "PadUp +UP", "PadLeft +LEFT", "PadDown +DOWN", "PadRight +RIGHT"},
       "Arrows or SD or D-pad  steer"},
      {{"Up ECHO", "PadUp +UP", "PadLeft +LEFT", "PadDown +DOWN", "PadRight +RIGHT"},
       "Left Down Right or WASD or D-pad  steer"},
  };
  for (const Case& c : cases) {
    for (const std::string& binding : c.Bindings) Run("BIND " + binding);
    EXPECT_EQ(form->Overlays.Hints().Text.substr(0, form->Overlays.Hints().Text.find("   ")), c.Steer);
    Run("UNBINDALL");
    for (const char* line : {"BIND Left +LEFT", "BIND Right +RIGHT", "BIND Up +UP", "BIND Down +DOWN", "BIND A +LEFT",
                             "BIND D +RIGHT", "BIND W +UP", "BIND S +DOWN"}) {
      Run(line);
    }
  }
}

TEST_F(PlayerAidsTest, GameOverShowsTheScoreTheSessionsBestAndTheCrashCell) {
  Run("NEW_GAME");
  Run("SHOW_MENU");
  CrashWith(12);
  const TOverlayPanel over = form->Overlays.Panel();
  EXPECT_EQ(over.Kind, TOverlayKind::GameOver);
  EXPECT_EQ(over.Title, "Game Over");
  EXPECT_EQ(over.Lines, (std::vector<std::string>{"Score: 12", "Session best, level 5 on Open.maz: 12",
                                                  "N  new game   Esc  menu"}));
  // The wall left of the start, at column 3 of row 6; the panel keeps to the other half.
  ASSERT_TRUE(form->Overlays.Mark());
  EXPECT_EQ(*form->Overlays.Mark(), (RECT{155, 270, 190, 305}));
  EXPECT_EQ(form->CrashCell, (TCell{3, 6}));
  EXPECT_LE(over.Area.bottom, 270);

  // A lower score keeps the best; NEW_GAME takes the panel away.
  Run("NEW_GAME");
  EXPECT_TRUE(form->Overlays.Empty());
  Run("+UP");
  Advance(290);
  CrashWith(4);
  EXPECT_EQ(form->Overlays.Panel().Lines[0], "Score: 4");
  EXPECT_EQ(form->Overlays.Panel().Lines[1], "Session best, level 5 on Open.maz: 12");
  EXPECT_EQ(form->CrashCell, (TCell{4, 4}));
  EXPECT_GE(form->Overlays.Panel().Area.top, 270) << "a crash high up puts the panel low";

  // Each level and maze has its own best; SHOW_MENU takes the panel away.
  struct TCase {
    const char* Maze;
    int Level;
    float Score;
    const char* Best;
  };
  const TCase cases[] = {
      {"Open.maz", 6, 3, "Session best, level 6 on Open.maz: 3"},
      {"Rooms.maz", 5, 7, "Session best, level 5 on Rooms.maz: 7"},
      {"Open.maz", 5, 20, "Session best, level 5 on Open.maz: 20"},
      {"Missing.maz", 5, 1, "Session best, level 5 on Open.maz: 20"},  // the maze read before is played
  };
  for (const TCase& c : cases) {
    Run(std::string("SZMAZENAME ") + c.Maze);
    Run("LEVEL " + std::to_string(c.Level));
    Run("NEW_GAME");
    CrashWith(c.Score);
    EXPECT_EQ(form->Overlays.Panel().Lines[1], c.Best) << c.Maze << " " << c.Level;
  }
  EXPECT_EQ(form->SessionBest(5, "Open.maz"), 20.0f);
  EXPECT_EQ(form->SessionBest(6, "Open.maz"), 3.0f);
  EXPECT_EQ(form->SessionBest(5, "Rooms.maz"), 7.0f);
  EXPECT_EQ(form->SessionBest(7, "Open.maz"), 0.0f);
  EXPECT_EQ(form->SessionBest(5, "Missing.maz"), 0.0f);

  // What is typed at the Game Over changes the next game, not the panel of this one.
  const TOverlayPanel ended = form->Overlays.Panel();
  Run("LEVEL 7");
  Run("SZMAZENAME Rooms.maz");
  EXPECT_EQ(form->Overlays.Panel(), ended);
  // The menu stands over it for a while; only NEW_GAME takes it away.
  for (int shown = 0; shown < 2; ++shown) {
    Run("SHOW_MENU");
    EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::None) << "the menu says it all";
    EXPECT_TRUE(form->Overlays.Mark());
    Run("SHOW_MENU");
    EXPECT_EQ(form->Overlays.Panel(), ended);
  }
  Run("NEW_GAME");
  EXPECT_EQ(form->Overlays.Panel().Kind, TOverlayKind::None);
  EXPECT_FALSE(form->Overlays.Mark());
}

TEST_F(PlayerAidsTest, TheMenuNamesTheLevelAndTheMazeAsTheyChangeTypedOrPicked) {
  EXPECT_EQ(form->Overlays.Status().Text, "Level 5 \xB7 Open");
  EXPECT_GT(form->Overlays.Status().Y, form->MenuP->Top + form->MenuP->Height);
  EXPECT_GT(form->Overlays.Hints().Y, form->Overlays.Status().Y) << "the key hints under it";
  Run("LEVEL 9");
  EXPECT_EQ(form->Overlays.Status().Text, "Level 9 \xB7 Open");
  Run("SZMAZENAME Rooms.maz");
  EXPECT_EQ(form->Overlays.Status().Text, "Level 9 \xB7 Rooms");

  form->LevelB->Click();
  form->LevelTB->SetPosition(2);
  form->LOkB->Click();
  EXPECT_EQ(form->Overlays.Status().Text, "Level 2 \xB7 Rooms");
  EXPECT_TRUE(form->LevelTB->TickNumbers);
  form->MazeB->Click();
  form->MazeList->SetItemIndex(0);  // Open.maz
  form->MOkB->Click();
  EXPECT_EQ(form->Overlays.Status().Text, "Level 2 \xB7 Open");

  Run("SHOW_MENU");
  EXPECT_TRUE(form->Overlays.Status().Text.empty()) << "only with the menu";
}

TEST_F(PlayerAidsTest, TheGoldenEggsPointsRiseFromItsCellForASecond) {
  Run("NEW_GAME");
  Run("SHOW_MENU");
  const TCell head = test::HeadOf(*form);
  const TCell egg = TMainForm::NextCell(form->iDirection, head.Col, head.Row);
  form->Board[egg.Row][egg.Col] = kCellBonus;
  form->iBonusCol = egg.Col;
  form->iBonusRow = egg.Row;
  form->iTimeLeft = 14;
  form->ClockTimer(form->Clock);
  EXPECT_EQ(form->fScore, 56.0f) << "(level 5 / 2 + 2) points a tick left";
  ASSERT_TRUE(form->Overlays.Points());
  EXPECT_EQ(form->Overlays.Points()->Text, "+56");
  EXPECT_EQ(form->Overlays.Points()->Cell, form->CellRect(egg));
  fake::TFakeEvents::SetNow(fake::TFakeEvents::Now() + TOverlays::kPointsMs - 10);
  app.ProcessMessages();
  EXPECT_TRUE(form->Overlays.Points());
  fake::TFakeEvents::SetNow(fake::TFakeEvents::Now() + 10);
  app.ProcessMessages();
  EXPECT_FALSE(form->Overlays.Points()) << "gone after a second";
}

TEST_F(PlayerAidsTest, WithSvOverlaysAtZeroOnlyThePictureShows) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;  // after a new game with the menu put away
  };
  const TCase cases[] = {
      {"the menu's lines", {"SHOW_MENU"}},
      {"Ready and its arrow", {"SVREADYSTART 1", "NEW_GAME", "SHOW_MENU"}},
      {"Paused", {"SVREADYSTART 0", "NEW_GAME", "SHOW_MENU", "PAUSE"}},
      {"Game Over", {"SVREADYSTART 0", "NEW_GAME", "SHOW_MENU", "crash"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!form->MenuP->Visible()) Run("SHOW_MENU");
    Run("NEW_GAME");
    Run("SHOW_MENU");
    for (const std::string& line : c.Lines) {
      if (line == "crash") {
        CrashWith(3);
      } else {
        Run(line);
      }
    }
    EXPECT_FALSE(form->Overlays.Empty());
    form->ExecCommand("SVOVERLAYS 0", true);
    EXPECT_EQ(form->C_Memo->Lines[0], "svOverlays: 0");
    EXPECT_TRUE(form->Overlays.Empty());
    EXPECT_FALSE(form->LevelTB->TickNumbers);
    Run("SHOW_MENU");
    Run("SHOW_MENU");
    EXPECT_TRUE(form->Overlays.Empty()) << "and stays so";
    form->ExecCommand("SVOVERLAYS 1", true);
    EXPECT_EQ(form->C_Memo->Lines[0], "svOverlays: 1");
    EXPECT_FALSE(form->Overlays.Empty());
  }
  EXPECT_THROW(Run("SVOVERLAYS yes"), EConvertError);
  EXPECT_TRUE(form->svOverlays);
}

// ---------------------------------------------------------------- HELP and the table of command words

TEST_F(PlayerAidsTest, HelpWritesALinePerCommandWordFromTheTable) {
  const std::span<const TCommandWord> table = CommandTable();
  form->ExecCommand("HELP", false);
  EXPECT_EQ(form->C_Memo->Lines.Count(), 0) << "nothing without the echo";
  EXPECT_FALSE(form->Console_P->Visible());

  form->Show();
  form->SetActiveControl(nullptr);  // the keys on the game, as once it runs
  events.PressKey(VK_F1);
  app.ProcessMessages();
  EXPECT_TRUE(form->Console_P->Visible()) << "the lines are shown";
  ASSERT_EQ(form->C_Memo->Lines.Count(), static_cast<int>(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(form->C_Memo->Lines[static_cast<int>(i)], HelpLine(table[i])) << "top to bottom in the table's order";
  }
  EXPECT_EQ(form->C_Memo->Lines[0], "+LEFT  turn the serpent left");

  struct TCase {
    const char* Line;
    std::string Reply;
  };
  const TCase cases[] = {
      {"HELP level", "LEVEL [n]  show or set the level, 1 to 10: the speed and the points per food"},
      {"help SVTURNQUEUE", HelpLine(*FindCommandWord("SVTURNQUEUE"))},
      {"HELP +up", "+UP  turn the serpent up"},
      {"HELP nothing", "NOTHING is not a valid command"},
      {"HELP help", HelpLine(*FindCommandWord("HELP"))},
  };
  for (const TCase& c : cases) {
    Run(c.Line);
    EXPECT_EQ(form->C_Memo->Lines[0], c.Reply) << c.Line;
  }
  for (const TCommandWord& word : table) {
    EXPECT_FALSE(word.Description.empty()) << word.Name;
    EXPECT_EQ(word.Description.find('\n'), std::string_view::npos) << word.Name;
  }
}

}  // namespace
