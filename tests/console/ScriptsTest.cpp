/*
 * Runs script files through the EXEC command of a fresh main form and checks the form's fields,
 * the console memo and the exceptions that come out. Each test writes its scripts into the
 * fixture's work folder with Write. It then calls ExecCommand with the echo flag set or clear. The
 * memo shows which lines printed anything, and the thrown EConvertError or EExecError shows how a
 * failing script unwinds.
 */
#include <gtest/gtest.h>

#include "console/ExecError.h"
#include "game/MainForm.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SysUtils.h"
#include "tests/game/TestBoard.h"

namespace {

class ScriptsTest : public ::testing::Test {
 protected:
  // The memo puts new lines above old ones, as the second run below shows by adding Down and Right
  // on top of the first run's four lines.
  std::vector<std::string> Memo() const { return form.C_Memo->Lines.Lines(); }

  test::TWorkFolder folder;
  TMainForm form{nullptr};
};

TEST_F(ScriptsTest, LineEndsEmptyLinesAndAMissingFinalLineFeedRunAlike) {
  // These are the same three settings written with LF endings, with CRLF endings plus an empty and
  // a blank line, and with no final line feed.
  const std::string variants[] = {
      "LEVEL 3\nSZMAZENAME a.maz\n\n  \nSVSHOWMOVES 1\n",
      "LEVEL 3\r\nSZMAZENAME a.maz\r\n\r\n  \r\nSVSHOWMOVES 1\r\n",
      "LEVEL 3\nSZMAZENAME a.maz\nSVSHOWMOVES 1",
  };
  for (const std::string& text : variants) {
    // Each variant gets its own form, so a setting left by an earlier variant cannot make a later
    // one pass.
    TMainForm fresh(nullptr);
    folder.Write("s.cfg", text);
    fresh.ExecCommand("EXEC s.cfg", true);
    EXPECT_EQ(fresh.iLevel, 3);
    EXPECT_EQ(fresh.szMazeName, "a.maz") << "no carriage return kept";
    EXPECT_TRUE(fresh.svShowMoves);
    // Lines run from a script print nothing themselves, so the Execing line is the only entry.
    EXPECT_EQ(fresh.C_Memo->Lines.Lines(), std::vector<std::string>{"Execing s.cfg"});
  }
}

TEST_F(ScriptsTest, ScriptLinesAreSilentButAcceptedTurnsFollowShowMoves) {
  folder.Write("outer.cfg", "ECHO hello\nSVSHOWMOVES 1\n+UP\nEXEC inner.cfg\n+DOWN\n+UP\nfoo\n");
  folder.Write("inner.cfg", "+RIGHT\nECHO inside\n");
  form.ExecCommand("EXEC outer.cfg", true);
  // The inner script's lines run between the outer ones; the refused +UP writes nothing.
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Execing outer.cfg", "Down", "Right", "Up"}));
  // The last accepted turn was +DOWN, so the direction is 1.
  EXPECT_EQ(form.iDirection, 1);

  // Run unechoed while moving down: the first +UP is refused now, and no Execing line.
  form.ExecCommand("EXEC outer.cfg", false);
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Down", "Right", "Execing outer.cfg", "Down", "Right", "Up"}));
}

TEST_F(ScriptsTest, NamesThatCannotBeOpenedWriteNothing) {
  std::filesystem::create_directory(folder.Path() / "folder.cfg");
  // These are no name, a missing file, a directory and the root. The loop only goes on if none of
  // them throws.
  for (const char* line : {"EXEC", "EXEC missing.cfg", "EXEC folder.cfg", "EXEC /"}) {
    form.ExecCommand(line, true);
  }
  EXPECT_TRUE(Memo().empty());
}

TEST_F(ScriptsTest, TheNameIsFoundWhateverItsCase) {
  folder.Write("CONFIG.CFG", "LEVEL 7\n");
  form.ExecCommand("exec config.cfg", true);
  EXPECT_EQ(form.iLevel, 7);
  // The memo repeats the name as it was typed, not as it is stored.
  EXPECT_EQ(Memo()[0], "Execing config.cfg");
}

TEST_F(ScriptsTest, AConversionErrorStopsEveryEnclosingScript) {
  folder.Write("outer.cfg", "SZMAZENAME a\nEXEC inner.cfg\nSZMAZENAME c\n");
  folder.Write("inner.cfg", "LEVEL 2\nLEVEL x\nLEVEL 9\n");
  EXPECT_THROW(form.ExecCommand("EXEC outer.cfg", true), EConvertError);
  // LEVEL 2 ran before LEVEL x threw, and neither LEVEL 9 nor the outer SZMAZENAME c ran
  // afterwards.
  EXPECT_EQ(form.iLevel, 2);
  EXPECT_EQ(form.szMazeName, "a");
  EXPECT_TRUE(Memo().empty());

  // Nothing of the stopped run is left behind: the same script runs again the same way.
  EXPECT_THROW(form.ExecCommand("EXEC outer.cfg", true), EConvertError);
  // A direct command still echoes "Level: 4", so no silence or nesting is left over from the
  // stopped scripts.
  form.ExecCommand("LEVEL 4", true);
  EXPECT_EQ(Memo(), std::vector<std::string>{"Level: 4"});
}

TEST_F(ScriptsTest, AScriptThatRunsItselfIsRefusedWithItsChain) {
  struct Case {
    const char* Start;
    const char* Chain;
  };
  folder.Write("self.cfg", "LEVEL 1\nEXEC self.cfg\nLEVEL 9\n");
  folder.Write("a.cfg", "EXEC b.cfg\n");
  folder.Write("b.cfg", "EXEC ./A.CFG\n");
  // The second chain comes back to a.cfg through a different spelling and case and is still
  // caught. The message shows each name as written.
  const Case cases[] = {{"self.cfg", "self.cfg -> self.cfg"}, {"a.cfg", "a.cfg -> b.cfg -> ./A.CFG"}};
  for (const Case& c : cases) {
    try {
      form.ExecCommand(std::string("EXEC ") + c.Start, true);
      ADD_FAILURE() << c.Start << " ran";
    } catch (const EExecError& e) {
      EXPECT_NE(e.Message().find(c.Chain), std::string::npos) << e.Message();
    }
  }
  // self.cfg's first LEVEL 1 ran before its own EXEC was refused, and a.cfg sets no level.
  EXPECT_EQ(form.iLevel, 1) << "the line after the refused EXEC did not run";
  EXPECT_TRUE(Memo().empty());
  EXPECT_THROW(form.ExecCommand("EXEC a.cfg", false), EExecError) << "refused again the same way";
  // After the refusals the form still takes commands.
  form.ExecCommand("LEVEL 2", false);
  EXPECT_EQ(form.iLevel, 2);
}

TEST_F(ScriptsTest, NestingStopsAtSixteenScripts) {
  // s0 runs s1 ... each runs the next; the last one sets the level.
  auto write = [this](int depth) {
    for (int i = 0; i < depth; ++i) {
      folder.Write("s" + std::to_string(i) + ".cfg",
                   i + 1 < depth ? "EXEC s" + std::to_string(i + 1) + ".cfg\n" : "LEVEL 7\n");
    }
  };
  write(16);
  form.ExecCommand("EXEC s0.cfg", true);
  EXPECT_EQ(form.iLevel, 7);

  form.iLevel = 0;
  // Writing seventeen files also rewrites s15.cfg to run s16.cfg instead of setting the level.
  write(17);
  try {
    form.ExecCommand("EXEC s0.cfg", true);
    ADD_FAILURE() << "seventeen scripts ran";
  } catch (const EExecError& e) {
    EXPECT_NE(e.Message().find("s0.cfg -> s1.cfg"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("s15.cfg -> s16.cfg"), std::string::npos) << e.Message();
  }
  // The level was reset to 0 above, so 0 here shows s16.cfg's LEVEL 7 never ran.
  EXPECT_EQ(form.iLevel, 0);
}

TEST_F(ScriptsTest, QuitDoesNotStopItsScript) {
  // QUIT acts on the global Application, so a local one stands in and the previous one is put back
  // before the checks.
  TApplication app(nullptr);
  TApplication* previous = Application;
  Application = &app;
  folder.Write("q.cfg", "QUIT\nLEVEL 6\n");
  form.ExecCommand("EXEC q.cfg", true);
  Application = previous;
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(form.iLevel, 6);
}

TEST_F(ScriptsTest, LongLinesAreReadWhole) {
  // "SZMAZENAME " is 11 characters, plus 88 makes 99.
  const std::string name99 = "SZMAZENAME " + std::string(88, 'm');  // 99 characters
  const std::string name5000 = "SZMAZENAME " + std::string(5000, 'n');
  folder.Write("long.cfg", name99 + "\nLEVEL 3\n" + name5000 + "\nLEVEL 4\n" + name99);
  form.ExecCommand("EXEC long.cfg", true);
  EXPECT_EQ(form.szMazeName, std::string(88, 'm'));
  // Level 4 shows that the line after the 5000-character name ran. The name ends up as the final
  // 99-character line, which has no line feed.
  EXPECT_EQ(form.iLevel, 4);

  folder.Write("long2.cfg", name5000 + "\n");
  form.ExecCommand("EXEC long2.cfg", true);
  EXPECT_EQ(form.szMazeName, std::string(5000, 'n')) << "never split into a second line";
}

}  // namespace
