// The program's command line: "+" command lines, the seed, help and version, mistakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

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
  EXPECT_EQ(*ParseLaunchArguments({"--seed", "4294967295"}).Seed, 4294967295u);
  EXPECT_TRUE(ParseLaunchArguments({"--help"}).Help);
  EXPECT_TRUE(ParseLaunchArguments({"--version"}).Version);
}

TEST(LaunchArguments, TheHelpsExamplesNameMazesThatShipWithTheGame) {
  const std::string usage = LaunchUsage("vipla");
  const std::regex maze(R"(([A-Za-z0-9_]+\.maz)\b)");
  int named = 0;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), maze); it != std::sregex_iterator(); ++it) {
    ++named;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VIPLA_TEST_DATA_DIR) / (*it)[1].str())) << (*it)[1];
  }
  EXPECT_GT(named, 0) << usage;
}

}  // namespace
