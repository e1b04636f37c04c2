// README.md against the code it describes: the table of the console's
// commands is made from the command table.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/CommandTable.h"

namespace {

TEST(Readme, ListsEveryCommandWordAsTheCommandTableDescribesIt) {
  std::ifstream in(std::string(VIPLA_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md";
  std::vector<std::string> listed;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## The console";
    if (inSection && line.rfind("| `", 0) == 0) listed.push_back(line);
  }
  std::vector<std::string> expected;
  for (const TCommandWord& word : CommandTable()) {
    expected.push_back("| `" + CommandUsage(word) + "` | " + std::string(word.Description) + " |");
  }
  EXPECT_EQ(listed, expected) << "README's table under \"## The console\" is made from the command table";
}

}  // namespace
