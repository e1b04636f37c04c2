// The keyboard under other layouts: the real program on the test's own X
// server, set to French and to German with setxkbmap. The keys labelled
// A, Q, W, Y and Z run their own letters' bindings, the keys of the top row
// give the digits, and the key left of 1 opens the console.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// X key codes (evdev) of keys by position: the top row 1..0, and the key left of 1.
constexpr int kTopRow[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
constexpr int kLeftOfOne = 49;

constexpr std::uint32_t kButtonFace = 0xF0F0F0;

class LayoutsE2E : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(VIPLA_BIN_DIR) / "vipla")) FAIL() << "the program is not built";
    if (e2e::Run("command -v setxkbmap") != 0) FAIL() << "needs setxkbmap (x11-xkb-utils)";
    // The test's own server, so the layout reaches no other test; it becomes this process's DISPLAY.
    const testx::TXServer& server = testx::TestServer();
    ASSERT_FALSE(server.Display().empty()) << server.Error();
    ASSERT_EQ(e2e::Run(std::string("setxkbmap -display ") + server.Display() + " " + GetParam()), 0);
  }

  std::string Printed() {
    std::string text;
    for (const std::string& line : game->Lines()) text += line + "\n";
    return text;
  }
  // The lines printed since the start, as far as they answer the keys.
  std::vector<std::string> Answers() {
    std::vector<std::string> answers;
    for (const std::string& line : game->Lines()) {
      if (line.find(" is not a valid command") != std::string::npos) answers.push_back(line.substr(0, line.find(' ')));
    }
    return answers;
  }
  bool WaitForAnswers(std::size_t count) {
    return testx::WaitUntil([&] { return Answers().size() >= count || !game->Running(); }, 10s) &&
           Answers().size() >= count;
  }
  // The console's memo, in button-face grey, covers this point of the picture when open.
  bool ConsoleOpen(const e2e::TShot& shot) const {
    const e2e::TPicturePlace picture(shot.Width, shot.Height);
    return (shot.At(picture.X(400), picture.Y(520)) & 0xFFFFFF) == kButtonFace;
  }
  std::optional<e2e::TShot> ShotWhen(bool open) {
    return game->ShotWhen([&](const e2e::TShot& shot) { return ConsoleOpen(shot) == open; }, 5s);
  }

  std::unique_ptr<e2e::TGameProcess> game;
};

TEST_P(LayoutsE2E, LettersFollowTheLabelsDigitsAndTheConsoleKeyThePlaces) {
  // Each key bound to a word of its own, which the console answers by name.
  const std::vector<std::string> keys{"A", "Q", "W", "Y", "Z", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  std::vector<std::string> args{"+SHOW_MENU"};  // no button takes the keys
  for (const std::string& key : keys) args.insert(args.end(), {"+BIND", key, "Key" + key});
  args.insert(args.end(), {"+ECHO", "ready"});
  game = std::make_unique<e2e::TGameProcess>(std::string(VIPLA_BIN_DIR) + "/vipla", args, VIPLA_BIN_DIR,
                                             std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(game->WaitForLine("ready", 10s)) << Printed();
  ASSERT_FALSE(game->WindowId().empty());

  // The letters by their labels: xdotool finds each where this layout puts it.
  game->Key("a q w y z");
  std::string row;
  for (int code : kTopRow) row += std::to_string(code) + " ";
  game->Key(row);
  ASSERT_TRUE(WaitForAnswers(keys.size())) << Printed();
  std::vector<std::string> expected;
  for (const std::string& key : keys) expected.push_back("KEY" + key);
  EXPECT_EQ(Answers(), expected);

  // The layout is in force: the key in the place of the US Q is A in French,
  // the one in the place of the US Y is Z in German.
  const bool french = std::string(GetParam()) == "fr";
  game->Key(french ? "24" : "29");
  ASSERT_TRUE(WaitForAnswers(keys.size() + 1)) << Printed();
  EXPECT_EQ(Answers().back(), french ? "KEYA" : "KEYZ");

  // The key left of 1 opens the console and closes it again.
  ASSERT_TRUE(ShotWhen(false));
  game->Key(std::to_string(kLeftOfOne));
  const auto open = ShotWhen(true);
  ASSERT_TRUE(open) << "the console did not open";
  game->Key(std::to_string(kLeftOfOne));
  EXPECT_TRUE(ShotWhen(false)) << "the console did not close";
  const fs::path folder = fs::current_path() / "layouts-shots";
  fs::create_directories(folder);
  open->SavePng((folder / (std::string("console-") + GetParam() + ".png")).string());
}

INSTANTIATE_TEST_SUITE_P(FrenchAndGerman, LayoutsE2E, ::testing::Values("fr", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
