/*
 * Checks TConsoleLine's Tab completion of the first word against the command table, its cycling
 * among several matches, and its Up/Down history with a saved draft and a size cap. Each case
 * builds a fresh line, so no completion round or history carries over from another case.
 */
#include <gtest/gtest.h>

#include "console/CommandTable.h"
#include "console/ConsoleLine.h"

namespace {

// A unique prefix match comes back uppercased with a space added, and leading blanks are kept.
// Several matches give the first in table order with no space, so "s" gives SHOW_MENU although
// SVSHOWMOVES also matches. No match, blank input, or text past the first word comes back
// unchanged.
TEST(TConsoleLine, CompletesTheCommandWord) {
  struct Case {
    const char* Typed;
    const char* Completed;
  };
  const Case cases[] = {
      {"svs", "SVSHOWMOVES "},
      {"NEW", "NEW_GAME "},
      {"level", "LEVEL "},
      {"  un", "  UNBINDALL "},
      {"+l", "+LEFT "},
      {"ge", "GET_LOCATION "},
      {"x", "x"},
      {"", ""},
      {"level 5", "level 5"},
      {"SH", "SHOW_MENU "},
      {"sz", "SZMAZENAME "},
      {"   ", "   "},
      {"s", "SHOW_MENU"},
      {"e", "ECHO"},
      {"he", "HELP "},
      {"svt", "SVTURNQUEUE "},
      {"svr", "SVREADYSTART "},
      {"svc", "SVCONSOLEFOCUS "},
      {"sv", "SVCONSOLEFOCUS"},
  };
  for (const Case& c : cases) {
    TConsoleLine line(nullptr);
    EXPECT_EQ(line.Complete(c.Typed), c.Completed) << '"' << c.Typed << '"';
  }
  // Every word of the interpreter's table, in its order.
  std::vector<std::string_view> names;
  for (const TCommandWord& word : CommandTable()) names.push_back(word.Name);
  EXPECT_EQ(TConsoleLine::CommandWords(), names);
}

TEST(TConsoleLine, TabAgainGoesRoundTheMatches) {
  TConsoleLine line(nullptr);
  std::string text = "+";
  std::vector<std::string> seen;
  // Feeding each result back in keeps the round going, so the fifth Tab wraps to the first match.
  for (int i = 0; i < 5; ++i) seen.push_back(text = line.Complete(text));
  EXPECT_EQ(seen, (std::vector<std::string>{"+LEFT", "+RIGHT", "+UP", "+DOWN", "+LEFT"}));
  // Typing on ends the round: the next Tab completes what is there now.
  EXPECT_EQ(line.Complete("+UP"), "+UP ");
}

TEST(TConsoleLine, UpAndDownWalkTheLinesRunWithTheDraftAtTheEnd) {
  TConsoleLine line(nullptr);
  EXPECT_EQ(line.Older("typed"), "typed") << "no history yet";
  // A repeat of the previous line and a blank line are not kept, so these five calls leave three
  // entries, oldest first.
  for (const char* run : {"ECHO a", "ECHO a", "  ", "LEVEL 3", "PAUSE"}) line.Remember(run);
  EXPECT_EQ(line.History(), (std::deque<std::string>{"ECHO a", "LEVEL 3", "PAUSE"}));

  std::string text = "draft";
  std::vector<std::string> seen;
  // Older stops at the oldest entry. Past the newest, Newer returns the draft that the first Older
  // set aside, and it keeps returning it.
  for (int i = 0; i < 4; ++i) seen.push_back(text = line.Older(text));
  for (int i = 0; i < 4; ++i) seen.push_back(text = line.Newer(text));
  EXPECT_EQ(seen,
            (std::vector<std::string>{"PAUSE", "LEVEL 3", "ECHO a", "ECHO a", "LEVEL 3", "PAUSE", "draft", "draft"}));

  // Editing a recalled line and going up starts again from the newest.
  text = line.Older("x");
  text = line.Older(text);
  EXPECT_EQ(text, "LEVEL 3");
  // The edited text no longer matches the recalled line, so it becomes the new draft and the walk
  // restarts at the newest entry.
  EXPECT_EQ(line.Older("LEVEL 35"), "PAUSE");
  EXPECT_EQ(line.Newer("PAUSE"), "LEVEL 35");
}

TEST(TConsoleLine, KeepsTheNewestLines) {
  TConsoleLine line(nullptr);
  for (std::size_t i = 0; i < TConsoleLine::MaxHistory + 10; ++i) line.Remember("ECHO " + std::to_string(i));
  ASSERT_EQ(line.History().size(), TConsoleLine::MaxHistory);
  EXPECT_EQ(line.History().front(), "ECHO 10");
  EXPECT_EQ(line.History().back(), "ECHO " + std::to_string(TConsoleLine::MaxHistory + 9));
}

}  // namespace
