// Input no player should send: garbage, huge lines, huge scripts.
#include <gtest/gtest.h>

#include <random>

#include "game/MainForm.h"
#include "platform/vcl/SysUtils.h"
#include "tests/game/TestBoard.h"

namespace {

std::string Garbage(std::mt19937& random, std::size_t length) {
  std::string bytes(length, '\0');
  // Each byte is the low eight bits of one generator output, so NULs, newlines and '#' all occur.
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

TEST(BadInput, BinaryGarbageGetsRepliesAndLeavesTheFormWorking) {
  TMainForm form(nullptr);
  // The fixed seed makes every run send the same garbage.
  std::mt19937 random(3);
  for (int i = 0; i < 20000; ++i) {
    try {
      // Lengths run from 0 to 299, and the echo flag alternates.
      form.ExecCommand(Garbage(random, random() % 300), (i & 1) != 0);
    } catch (const EConvertError&) {
      // a garbage argument to a numeric command
    }
  }
  // The memo keeps only its newest 30 lines.
  EXPECT_EQ(form.C_Memo->Lines.Count(), 30);
  form.ExecCommand("LEVEL 3", true);
  EXPECT_EQ(form.C_Memo->Lines[0], "Level: 3");
}

TEST(BadInput, HugeLinesAreHandledWhole) {
  TMainForm form(nullptr);
  form.ExecCommand("ECHO " + std::string(1 << 20, 'e'), true);
  // ECHO writes each of word slots 2 to 16 followed by a space, so a single word gains 15 spaces.
  EXPECT_EQ(form.C_Memo->Lines[0].size(), (1u << 20) + 15);
  form.ExecCommand("BIND a " + std::string(1 << 20, 'b'), true);
  EXPECT_NE(form.C_Memo->Lines[0].find("Not bound"), std::string::npos);
  form.ExecCommand(std::string(1 << 20, 'x'), true);
  EXPECT_EQ(form.C_Memo->Lines[0], std::string(1 << 20, 'X') + " is not a valid command");
  // A value this long is outside int, so the conversion error escapes ExecCommand.
  EXPECT_THROW(form.ExecCommand("LEVEL " + std::string(100000, '9'), true), EConvertError);
}

TEST(BadInput, GarbageAndHugeScriptsRunToTheirEnd) {
  test::TWorkFolder folder;
  std::mt19937 random(8);
  std::string garbage = Garbage(random, 1 << 16);
  for (char& c : garbage) {
    if (c == '#') c = ' ';  // would only silence lines
  }
  folder.Write("garbage.bin", garbage + "\nLEVEL 8\n");

  std::string big;
  for (int i = 0; i < 10000; ++i) big += "LEVEL " + std::to_string(i % 10 + 1) + "\nECHO line\n\n";
  folder.Write("big.cfg", big + "SZMAZENAME done\n");

  TMainForm form(nullptr);
  form.ExecCommand("EXEC garbage.bin", true);
  // The line after the garbage still runs.
  EXPECT_EQ(form.iLevel, 8);
  form.ExecCommand("EXEC big.cfg", true);
  // The last LEVEL in big.cfg comes from i = 9999, and 9999 % 10 + 1 = 10.
  EXPECT_EQ(form.iLevel, 10);
  EXPECT_EQ(form.szMazeName, "done");
  // Newest first: only the two EXEC announcements appear, so the script lines wrote nothing to the
  // memo.
  EXPECT_EQ(form.C_Memo->Lines.Lines(), (std::vector<std::string>{"Execing big.cfg", "Execing garbage.bin"}));
}

}  // namespace
