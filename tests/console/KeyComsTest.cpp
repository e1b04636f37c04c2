/*
 * Checks TKeyComs, which translates between key codes and names case-insensitively with a
 * first-letter fallback, and binds console commands to key slots. Bind answers with a reply
 * string, and an empty command only reports what the slot holds.
 */
#include <gtest/gtest.h>

#include "console/KeyComs.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Names match in any case. An unknown name falls back to the key of its first character, so F13
// gives F (70), Apple gives A and 10 gives 1; an empty name gives 0.
TEST(TKeyComs, KeyNamesBothWays) {
  TKeyComs keys(nullptr);
  struct Case {
    int Code;
    const char* Name;
  };
  const Case named[] = {
      {8, "Backspace"}, {13, "Enter"}, {16, "Shift"},  {17, "Control"},  {18, "Alt"},    {19, "Pause"},
      {27, "Escape"},   {32, "Space"}, {33, "PageUp"}, {34, "PageDown"}, {35, "End"},    {36, "Home"},
      {37, "Left"},     {38, "Up"},    {39, "Right"},  {40, "Down"},     {45, "Insert"}, {46, "Delete"},
      {112, "F1"},      {121, "F10"},  {123, "F12"},   {65, "A"},        {49, "1"},      {90, "Z"},
  };
  for (const Case& c : named) {
    EXPECT_EQ(keys.GetKeyName(c.Code), c.Name);
    EXPECT_EQ(keys.GetKeyNumber(c.Name), c.Code) << c.Name;
  }
  const Case byName[] = {{37, "left"}, {37, "LeFt"},  {123, "f12"}, {70, "F13"},  {49, "10"},
                         {65, "a"},    {65, "Apple"}, {0, ""},      {-23, "\xE9"}};
  for (const Case& c : byName) EXPECT_EQ(keys.GetKeyNumber(c.Name), c.Code) << c.Name;
  // The name uses only the low byte of the code: 256 reads as 0, which has no name, and 256 + 65
  // reads as A.
  EXPECT_EQ(keys.GetKeyName(0), "");
  EXPECT_EQ(keys.GetKeyName(256), "");
  EXPECT_EQ(keys.GetKeyName(256 + 65), "A");
}

TEST(TKeyComs, AControllersKeysHaveNamesOfTheirOwnAndEveryOtherNameFallsBackAsBefore) {
  TKeyComs keys(nullptr);
  const char* const names[] = {
      "PadA",           "PadB",          "PadX",        "PadY",          "PadRB",          "PadLB",
      "PadLT",          "PadRT",         "PadUp",       "PadDown",       "PadLeft",        "PadRight",
      "PadStart",       "PadBack",       "PadLStick",   "PadRStick",     "PadLStickUp",    "PadLStickDown",
      "PadLStickRight", "PadLStickLeft", "PadRStickUp", "PadRStickDown", "PadRStickRight", "PadRStickLeft",
  };
  // The 24 controller names take consecutive codes from 0xC3 in list order, up to 0xC3 + 23.
  int code = 0xC3;
  for (const char* name : names) {
    EXPECT_EQ(keys.GetKeyName(code), name);
    EXPECT_EQ(keys.GetKeyNumber(name), code) << name;
    EXPECT_EQ(keys.GetKeyNumber(UpperCase(name)), code) << name;
    ++code;
  }
  // Only the exact names: the rest still choose the key of their first letter.
  for (const char* name : {"Pad", "PadZ", "PadAA", "PadUpp", "PadStick", "Pa", "Padding", "PadLStickUp2"}) {
    EXPECT_EQ(keys.GetKeyNumber(name), 'P') << name;
  }
  // Names of the codes beside them are unchanged.
  EXPECT_EQ(keys.GetKeyName(0xC2), "\xC2");
  EXPECT_EQ(keys.GetKeyName(0xDB), "\xDB");
  EXPECT_EQ(keys.GetKeyName(0xDF), "\xDF");

  // Bind by name replies with the canonical spelling. PadLStickRight is the nineteenth name, so
  // its slot is 0xC3 + 18 = 0xD5; PadStart, the thirteenth, is 0xCF.
  EXPECT_EQ(keys.Bind(std::string("padlstickright"), "+RIGHT"), "PadLStickRight Bound");
  EXPECT_EQ(keys.GetCommand(0xD5), "+RIGHT");
  // An empty command only asks: the reply is the slot's command, or Not bound.
  EXPECT_EQ(keys.Bind(std::string("PadStart"), ""), "PadStart Not bound");
  EXPECT_EQ(keys.Bind(0xCF, "SHOW_MENU"), "PadStart Bound");
  EXPECT_EQ(keys.Bind(std::string("PADSTART"), ""), "PadStart SHOW_MENU");
  EXPECT_EQ(keys.KeysBoundTo("show_menu"), (std::vector<int>{0xCF}));
}

TEST(TKeyComs, SwipesHaveNamesOfTheirOwnBesideTheControllers) {
  TKeyComs keys(nullptr);
  // Swipes take 0x97 to 0x9A, so SwipeLeft, the third, is 0x99, while the codes on either side
  // keep one-character names.
  int code = 0x97;
  for (const char* name : {"SwipeUp", "SwipeDown", "SwipeLeft", "SwipeRight"}) {
    EXPECT_EQ(keys.GetKeyName(code), name);
    EXPECT_EQ(keys.GetKeyNumber(UpperCase(name)), code) << name;
    ++code;
  }
  for (const char* name : {"Swipe", "SwipeUps", "Swip"}) EXPECT_EQ(keys.GetKeyNumber(name), 'S') << name;
  EXPECT_EQ(keys.GetKeyName(0x96), "\x96");
  EXPECT_EQ(keys.GetKeyName(0x9B), "\x9B");
  EXPECT_EQ(keys.Bind(std::string("swipeleft"), "+LEFT"), "SwipeLeft Bound");
  EXPECT_EQ(keys.KeysBoundTo("+LEFT"), (std::vector<int>{0x99}));
}

TEST(TKeyComs, BindRepliesAndSlots) {
  TKeyComs keys(nullptr);
  struct Case {
    const char* Name;
    const char* Command;
    const char* Reply;
  };
  const Case cases[] = {
      {"", "X", "Incorrect Number"},      {"\xE9", "X", "Incorrect Number"},
      {"q", "", "Q Not bound"},           {"left", "+LEFT", "Left Bound"},
      {"Left", "", "Left +LEFT"},         {"F13", "NEW_GAME", "F Bound"},
      {"PAUSE", "PAUSE", "Pause Bound"},  {"escape", "SHOW_MENU", "Escape Bound"},
      {"Escape", "", "Escape SHOW_MENU"},
  };
  // The cases run in order on one object, so "Left" with no command reports what "left" bound just
  // before. Names that give no valid code, the empty one and the one GetKeyNumber turns negative,
  // are refused.
  for (const Case& c : cases) EXPECT_EQ(keys.Bind(std::string(c.Name), c.Command), c.Reply) << c.Name;
  EXPECT_EQ(keys.GetCommand(70), "NEW_GAME");
  EXPECT_EQ(keys.GetCommand(19), "PAUSE");

  // Slots run from 1 to 255: 0, 256 and -1 are refused, and 255 is accepted.
  EXPECT_EQ(keys.Bind(0, "X"), "Incorrect Number");
  EXPECT_EQ(keys.Bind(256, "X"), "Incorrect Number");
  EXPECT_EQ(keys.Bind(-1, "X"), "Incorrect Number");
  EXPECT_EQ(keys.Bind(255, "LAST"), "\xFF Bound");
  EXPECT_EQ(keys.GetCommand(255), "LAST");
  EXPECT_EQ(keys.GetCommand(0), "");
}

TEST(TKeyComs, CommandsUpToFourteenCharactersFitAndLongerOnesAreRefused) {
  TKeyComs keys(nullptr);
  EXPECT_EQ(keys.Bind(65, "SZMAZENAME a.m"), "A Bound");  // 14 characters
  EXPECT_EQ(keys.GetCommand(65), "SZMAZENAME a.m");
  EXPECT_EQ(keys.Bind(65, "SOUND"), "A Bound");
  EXPECT_EQ(keys.GetCommand(65), "SOUND") << "a shorter command leaves nothing of the longer one";

  // One character over the limit is refused with a reply that names the limit, and the slot keeps
  // SOUND.
  const std::string reply = keys.Bind(65, "SZMAZENAME ab.m");  // 15 characters
  EXPECT_NE(reply.find("A Not bound"), std::string::npos) << reply;
  EXPECT_NE(reply.find("14"), std::string::npos) << reply;
  EXPECT_EQ(keys.GetCommand(65), "SOUND") << "the slot keeps its binding";
  EXPECT_NE(keys.Bind(66, std::string(10000, 'x')).find("Not bound"), std::string::npos);
  EXPECT_EQ(keys.GetCommand(66), "");
}

TEST(TKeyComs, UnBindAllLeavesASpaceInEverySlotButTheFirst) {
  TKeyComs keys(nullptr);
  keys.Bind(37, "+LEFT");
  keys.UnBindAll();
  EXPECT_EQ(keys.GetCommand(0), "");
  // A lone space counts as unbound: querying slot 37 afterwards answers Not bound.
  for (int key = 1; key <= 255; ++key) ASSERT_EQ(keys.GetCommand(key), " ") << key;
  EXPECT_EQ(keys.Bind(37, ""), "Left Not bound");
  // Codes outside 0 to 255 read as empty.
  EXPECT_EQ(keys.GetCommand(-1), "");
  EXPECT_EQ(keys.GetCommand(256), "");
}

}  // namespace
