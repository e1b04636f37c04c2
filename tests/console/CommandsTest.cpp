/*
 * Drives TMainForm's console through ExecCommand and reads each reply from the memo's top line,
 * which holds the newest entry; the memo keeps at most 30 lines. The tests cover the command
 * words, number conversion and its errors, turns, the timer and menu, quitting, key binding, the
 * memo's limit and its copy to standard output, and how ParseCommandLine splits a line. A final
 * test routes SOUND commands to the form's sound component over a fake wave device.
 */
#include <gtest/gtest.h>

#include "console/KeyComs.h"
#include "game/MainForm.h"
#include "platform/fake/FakeWaveDevice.h"
#include "platform/kernel/Module.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SysUtils.h"
#include "sound/WaveSound2.h"
#include "tests/game/TestBoard.h"

namespace {

class CommandsTest : public ::testing::Test {
 protected:
  // A fixed seed makes RANDOM's replies repeatable.
  CommandsTest() { form.Randomize(5); }

  // Runs the line echoed and returns the newest memo line ("<none>" when nothing was written).
  std::string Reply(const std::string& line) {
    const int before = form.C_Memo->Lines.Count();
    form.ExecCommand(line, true);
    // Once the memo holds 30 lines its count stops growing, so from then on the top line is
    // returned even if nothing was written.
    if (form.C_Memo->Lines.Count() == before && before < 30) return "<none>";
    return form.C_Memo->Lines[0];
  }
  int MemoCount() const { return form.C_Memo->Lines.Count(); }

  TMainForm form{nullptr};
};

TEST_F(CommandsTest, RepliesOfTheCommandWords) {
  struct Case {
    const char* Line;
    std::string Reply;
  };
  const Case cases[] = {
      {"foo", "FOO is not a valid command"},
      {"foo bar", "FOO is not a valid command"},
      {"ECHO hello world", "hello world" + std::string(14, ' ')},
      {"echo  two  spaces", " two  spaces" + std::string(12, ' ')},
      {"ECHO", std::string(15, ' ')},
      {"  ECHO keeps Case  ", "keeps Case" + std::string(14, ' ')},
      {"LEVEL", "Level: 0"},
      {"RANDOM 1", "Number: 0"},
      {"RANDOM 0", "Number: 0"},
      {"RANDOM -1", "Number: 0"},
      {"SVSHOWMOVES", "svShowMoves: 0"},
      {"SZMAZENAME", "szMazeName: "},
      {"UNBINDALL", "Keys Unbound"},
      {"BIND", "Incorrect Number"},
      {"BIND q", "Q Not bound"},
      {"SHOW_MENU", std::string(33, '-')},
      {"SOUND", "Sound not initialized"},
      {"SOUND play Food.wav", "Sound not initialized"},
      {"SOUND volume", "Sound not initialized"},
      {"PAUSE", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Reply(c.Line), c.Reply) << c.Line;
}

TEST_F(CommandsTest, RandomWithoutABoundStaysBelowAHundred) {
  for (int i = 0; i < 300; ++i) {
    const std::string reply = Reply("RANDOM");
    ASSERT_EQ(reply.rfind("Number: ", 0), 0u);
    const int n = std::stoi(reply.substr(8));
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 99);
  }
}

TEST_F(CommandsTest, LevelSetsTheLevelAndOnlyExactTextsSetTheInterval) {
  struct Case {
    const char* Word;
    int Level;
    unsigned Interval;
  };
  const Case cases[] = {
      {"5", 5, 290},  {"12", 10, 40}, {"05", 5, 100}, {"0", 0, 100}, {"-2", -2, 100},
      {"+3", 3, 100}, {"1", 1, 600},  {"10", 10, 40}, {"9", 9, 70},  {"2147483647", 10, 40},
  };
  for (const Case& c : cases) {
    TMainForm fresh(nullptr);
    fresh.ExecCommand(std::string("LEVEL ") + c.Word, true);
    EXPECT_EQ(fresh.iLevel, c.Level) << c.Word;
    EXPECT_EQ(fresh.Clock->Interval(), c.Interval) << c.Word;
    EXPECT_EQ(fresh.C_Memo->Lines[0], "Level: " + std::to_string(c.Level)) << c.Word;
  }
}

TEST_F(CommandsTest, ANonNumberRaisesTheConversionErrorAndChangesNothing) {
  form.ExecCommand("LEVEL 4", true);
  form.ExecCommand("SVSHOWMOVES 1", true);
  const int lines = MemoCount();
  struct Case {
    const char* Line;
    const char* Text;
  };
  const Case cases[] = {
      {"LEVEL abc", "'abc' is not a valid integer value"},
      {"RANDOM ten", "'ten' is not a valid integer value"},
      {"SVSHOWMOVES yes", "'yes' is not a valid integer value"},
      {"level 99999999999", "'99999999999' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    try {
      form.ExecCommand(c.Line, true);
      ADD_FAILURE() << c.Line << " raised nothing";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Text);
    }
  }
  // Conversion fails before anything is written or changed. LEVEL 4 earlier set the interval to
  // 350.
  EXPECT_EQ(MemoCount(), lines);
  EXPECT_EQ(form.iLevel, 4);
  EXPECT_EQ(form.Clock->Interval(), 350u);
  EXPECT_TRUE(form.svShowMoves);
}

TEST_F(CommandsTest, TurnsEchoAsTheirCallerAndShowMovesSay) {
  form.iDirection = 3;
  EXPECT_EQ(Reply("+left"), "Invalid");
  form.ExecCommand("+LEFT", false);
  // With the echo flag false, a refused turn writes nothing.
  EXPECT_EQ(MemoCount(), 1) << "a refused turn follows the caller's flag";
  EXPECT_EQ(form.iDirection, 3);

  EXPECT_EQ(Reply("+up"), "<none>") << "accepted and svShowMoves off: nothing written";
  EXPECT_EQ(form.iDirection, 0);

  form.ExecCommand("SVSHOWMOVES 7", true);
  // Any non-zero value turns show-moves on and is reported as 1.
  EXPECT_EQ(form.C_Memo->Lines[0], "svShowMoves: 1");
  form.ExecCommand("+LEFT", false);
  EXPECT_EQ(form.C_Memo->Lines[0], "Left") << "accepted and svShowMoves on: written whoever called";
  EXPECT_EQ(Reply("+DOWN"), "Down");
  EXPECT_EQ(Reply("+right"), "Right");
  EXPECT_EQ(Reply("+UP"), "Up");
  EXPECT_EQ(form.iDirection, 0);
  EXPECT_EQ(Reply("SVSHOWMOVES 0"), "svShowMoves: 0");
  EXPECT_FALSE(form.svShowMoves);
}

TEST_F(CommandsTest, TimerCommands) {
  EXPECT_FALSE(form.Clock->Enabled());
  EXPECT_EQ(form.Clock->Interval(), 100u);

  form.ExecCommand("PAUSE", true);
  EXPECT_TRUE(form.Clock->Enabled());
  EXPECT_EQ(form.C_Memo->Lines[0], "");
  form.ExecCommand("PAUSE", true);
  EXPECT_FALSE(form.Clock->Enabled());

  // SHOW_MENU with no game in progress only toggles the menu.
  EXPECT_TRUE(form.MenuP->Visible());
  form.ExecCommand("SHOW_MENU", true);
  EXPECT_FALSE(form.MenuP->Visible());
  EXPECT_FALSE(form.Clock->Enabled());
  form.ExecCommand("SHOW_MENU", true);
  EXPECT_TRUE(form.MenuP->Visible());

  // NEW_GAME starts behind a visible menu.
  EXPECT_EQ(Reply("NEW_GAME"), "Starting New Game...");
  EXPECT_TRUE(form.bPlaying);
  EXPECT_TRUE(form.Clock->Enabled());
  EXPECT_TRUE(form.MenuP->Visible());
  form.ExecCommand("SHOW_MENU", true);
  EXPECT_FALSE(form.MenuP->Visible());
  EXPECT_TRUE(form.Clock->Enabled());
  form.ExecCommand("SHOW_MENU", true);
  EXPECT_TRUE(form.MenuP->Visible());
  // During a game, showing the menu stops the clock and hiding it starts the clock again.
  EXPECT_FALSE(form.Clock->Enabled());
}

TEST_F(CommandsTest, QuitStopsTheClockAndEndsTheApplication) {
  form.ExecCommand("PAUSE", false);
  form.ExecCommand("QUIT", false);  // no application: nothing to end
  EXPECT_FALSE(form.Clock->Enabled());
  EXPECT_EQ(MemoCount(), 0);

  TApplication app(nullptr);
  // The global Application is swapped for a local one and restored before the checks.
  TApplication* previous = Application;
  Application = &app;
  form.ExecCommand("QUIT", true);
  Application = previous;
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(form.C_Memo->Lines[0], "");
}

TEST_F(CommandsTest, GetLocationIsTheProgramFolderWithItsSeparator) {
  const std::string program = kernel::ProgramFileName();
  // The expected location is the program path up to and including the last '/'.
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  EXPECT_EQ(Reply("get_location"), "Location: " + folder);
  EXPECT_EQ(form.szLocation, folder);
  EXPECT_EQ(form.szLocation.back(), '/');
}

TEST_F(CommandsTest, MazeNameKeepsItsCaseAndLoadsNothingNow) {
  EXPECT_EQ(Reply("szmazename My.Maz"), "szMazeName: My.Maz");
  EXPECT_EQ(form.szMazeName, "My.Maz");
  EXPECT_EQ(Reply("SZMAZENAME"), "szMazeName: My.Maz");
  // Naming a maze leaves the maze grid untouched.
  EXPECT_EQ(form.Maze[0][0], 0);
}

TEST_F(CommandsTest, BindAndUnbindFromTheConsole) {
  EXPECT_EQ(Reply("BIND left +LEFT"), "Left Bound");
  // The key name "left" is stored under code 37, and "PAUSE" under code 19.
  EXPECT_EQ(form.KeyComs->GetCommand(37), "+LEFT");
  EXPECT_EQ(Reply("bind LEFT"), "Left +LEFT");
  EXPECT_EQ(Reply("BIND PAUSE PAUSE"), "Pause Bound");
  EXPECT_EQ(form.KeyComs->GetCommand(19), "PAUSE");
  EXPECT_EQ(Reply("UNBINDALL"), "Keys Unbound");
  EXPECT_EQ(Reply("BIND Left"), "Left Not bound");
}

TEST_F(CommandsTest, MemoKeepsTheNewestThirtyLinesOnTop) {
  for (int i = 1; i <= 31; ++i) form.ExecCommand("ECHO " + std::to_string(i), true);
  ASSERT_EQ(MemoCount(), 30);
  EXPECT_EQ(Trim(form.C_Memo->Lines[0]), "31");
  // Of 31 echoes, the first falls off the bottom.
  EXPECT_EQ(Trim(form.C_Memo->Lines[29]), "2");
  form.ExecCommand("ECHO x", false);
  // An unechoed ECHO writes nothing.
  EXPECT_EQ(Trim(form.C_Memo->Lines[0]), "31");
}

TEST_F(CommandsTest, MemoLinesCanGoToStandardOutput) {
  testing::internal::CaptureStdout();
  form.ExecCommand("ECHO quiet", true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  form.bMemoToStdout = true;
  testing::internal::CaptureStdout();
  form.ExecCommand("LEVEL 3", true);
  form.ExecCommand("LEVEL 4", false);
  form.ExecCommand("PAUSE", true);
  // Only echoed lines reach standard output: "Level: 3" and PAUSE's empty line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Level: 3\n\n");
}

TEST(ParseCommandLine, SplitsAtSingleSpacesOnly) {
  struct Case {
    std::string Line;
    int Result;
    std::vector<std::string> Words;  // slots 1 onwards
  };
  std::string sixteen;
  std::vector<std::string> fifteen;
  for (int i = 1; i <= 16; ++i) {
    sixteen += (i > 1 ? " w" : "w") + std::to_string(i);
    if (i <= 15) fifteen.push_back("w" + std::to_string(i));
  }
  // Runs of spaces leave empty slots, and tabs do not split words. The result is the length of the
  // line trimmed of outer whitespace plus 1: "  \tECHO a\r\n" trims to 6 characters and gives 7.
  // Any '#', or nothing left after trimming, gives -1. Only the first 15 words are kept.
  const Case cases[] = {
      {"LEVEL   3", 10, {"LEVEL", "", "", "3"}},
      {"LEVEL\t3", 8, {"LEVEL\t3"}},
      {"LEVEL \t3", 9, {"LEVEL", "3"}},
      {"  \tECHO a\r\n", 7, {"ECHO", "a"}},
      {"NEW_GAME # start", -1, {}},
      {"#", -1, {}},
      {"BIND a x#y", -1, {}},
      {"", -1, {}},
      {" \t\r\n ", -1, {}},
      {sixteen, static_cast<int>(sixteen.size()) + 1, fifteen},
      {sixteen + " w17 w18", static_cast<int>(sixteen.size()) + 9, fifteen},
  };
  TMainForm form(nullptr);
  for (const Case& c : cases) {
    // Parsing a line first shows that the next call clears the slots left by the previous one.
    form.ParseCommandLine("stale words from before");
    EXPECT_EQ(form.ParseCommandLine(c.Line), c.Result) << c.Line;
    for (int i = 1; i <= 16; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const std::string expected = k <= c.Words.size() ? c.Words[k - 1] : "";
      EXPECT_EQ(form.Words[k], expected) << c.Line << " word " << i;
    }
  }
}

TEST(ParseCommandLine, ACommentedOrEmptyLineRunsNothingAndWritesNothing) {
  TMainForm form(nullptr);
  for (const char* line : {"LEVEL 5 # five", "#", "", "   ", "\t\r"}) {
    form.ExecCommand(line, true);
  }
  EXPECT_EQ(form.C_Memo->Lines.Count(), 0);
  EXPECT_EQ(form.iLevel, 0);
}

TEST(ParseCommandLine, TheSixteenthWordHasNoEffect) {
  TMainForm form(nullptr);
  std::string line = "ECHO";
  for (int i = 2; i <= 16; ++i) line += " w" + std::to_string(i);
  form.ExecCommand(line, true);
  std::string expected;
  for (int i = 2; i <= 15; ++i) expected += "w" + std::to_string(i) + " ";
  // w16 is dropped, so slot 16 adds only its trailing space.
  EXPECT_EQ(form.C_Memo->Lines[0], expected + " ");
}

}  // namespace

namespace {

TEST(SoundCommand, PlaysFromTheSoundFolderAndRepliesTheComponentsText) {
  test::TWorkFolder folder;
  std::filesystem::create_directory(folder.Path() / "Sound");
  fake::TFakeWave wave;
  TMainForm form(nullptr);
  // Init runs against the fake device, so the form's sound is initialized.
  form.Sound2->Init(2, 11025, 16);
  form.szLocation = folder.Path().string() + "/";

  form.ExecCommand("SOUND play Missing.wav", true);
  // The path is built as szLocation + "Sound\" + name, with a backslash.
  EXPECT_EQ(form.C_Memo->Lines[0], "~WARNING; Can't play " + form.szLocation + "Sound\\Missing.wav;");
  // The game's own sound, beside the program.
  form.ExecCommand("GET_LOCATION", false);
  form.ExecCommand("SOUND PLAY Food.wav", true);
  EXPECT_EQ(form.C_Memo->Lines[0], form.szLocation + "Sound\\Food.wav is being played");

  form.ExecCommand("SOUND", true);
  // SOUND without an argument passes an empty word to Exec_Comm.
  EXPECT_EQ(form.C_Memo->Lines[0], " not accepted") << "an empty word goes to the component as it is";
  form.ExecCommand("sound off extra", true);
  EXPECT_EQ(form.C_Memo->Lines[0], form.Sound2->LastMessage());
  EXPECT_NE(form.C_Memo->Lines[0], " not accepted");
}

}  // namespace
