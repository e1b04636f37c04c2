// The program's command line: "+" command lines, the seed, help and version, mistakes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "game/LaunchArguments.h"

namespace {

TEST(LaunchArguments, PlusWordsBeginCommandLinesThatTakeTheWordsAfterThem) {
  const TLaunchArguments a =
      ParseLaunchArguments({"--seed", "7", "+SZMAZENAME", "Open.maz", "+LEVEL", "1", "+NEW_GAME"});
  EXPECT_TRUE(a.Error.empty()) << a.Error;
  ASSERT_TRUE(a.Seed.has_value());
  EXPECT_EQ(*a.Seed, 7u);
  EXPECT_EQ(a.CommandLines, (std::vector<std::string>{"SZMAZENAME Open.maz", "LEVEL 1", "NEW_GAME"}));
  // After the first "+", everything belongs to the command lines, options included.
  EXPECT_EQ(ParseLaunchArguments({"+ECHO", "--help"}).CommandLines, std::vector<std::string>{"ECHO --help"});
  EXPECT_FALSE(ParseLaunchArguments({"+ECHO", "--help"}).Help);
}

TEST(LaunchArguments, MistakesAreNamed) {
  struct TCase {
    std::vector<std::string> Args;
    std::string ErrorPart;
  };
  // Each case pairs the arguments with a piece of the expected error; a bad seed is quoted as
  // given, so an empty seed shows as ''.
  const TCase cases[] = {
      {{"--seed"}, "--seed needs a number"},
      {{"--seed", "-1"}, "'-1'"},
      {{"--seed", "4294967296"}, "'4294967296'"},
      {{"--seed", "12x"}, "'12x'"},
      {{"--seed", ""}, "''"},
      {{"LEVEL"}, "unknown argument 'LEVEL'"},
      {{"--fullscreen"}, "unknown argument '--fullscreen'"},
  };
  for (const TCase& c : cases) {
    const TLaunchArguments a = ParseLaunchArguments(c.Args);
    EXPECT_NE(a.Error.find(c.ErrorPart), std::string::npos) << a.Error;
  }
  // 4294967295, the largest 32-bit unsigned value, is still accepted, one below the rejected
  // 4294967296.
  EXPECT_EQ(*ParseLaunchArguments({"--seed", "4294967295"}).Seed, 4294967295u);
  EXPECT_TRUE(ParseLaunchArguments({"--help"}).Help);
  EXPECT_TRUE(ParseLaunchArguments({"--version"}).Version);
}

TEST(LaunchArguments, TheHelpsExamplesNameMazesThatShipWithTheGame) {
  const std::string usage = LaunchUsage("vipla");
  int named = 0;
  // Each pass finds the next ".maz" after the previous one, so every example in the usage text is
  // checked.
  for (size_t end = usage.find(".maz"); end != std::string::npos; end = usage.find(".maz", end + 1)) {
    size_t start = end;
    // Walk back over letters, digits and underscores to the name's first character; for
    // "Open.maz", start stops on the 'O'. The cast keeps isalnum defined for bytes above 127.
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(usage[start - 1])) || usage[start - 1] == '_')) {
      --start;
    }
    if (start == end) continue;  // ".maz" on its own, not a file's name
    // end + 4 takes in the four characters of ".maz".
    const std::string name = usage.substr(start, end + 4 - start);
    ++named;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VIPLA_TEST_DATA_DIR) / name)) << name;
  }
  // With no names found the loop would check nothing, so at least one name is required.
  EXPECT_GT(named, 0) << usage;
}

}  // namespace
