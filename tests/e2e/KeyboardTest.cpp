// The keyboard alone at the real program with the shipped CONFIG.CFG, with no
// window manager and under openbox: the console takes the typing at once, the
// menu and its pickers work to the end, and F10 or QUIT end the program
// without a word on standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

using namespace std::chrono_literals;

namespace {

class KeyboardE2E : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(std::string(VIPLA_BIN_DIR) + "/vipla")) << "build the vipla target first";
  }

  // The program as a player starts it, once it has run CONFIG.CFG and its own lines.
  void Start() {
    testx::TXServerOptions screen;
    screen.WindowManager = GetParam();
    testx::TXServer& server = testx::TestServer(screen);
    ASSERT_FALSE(server.Display().empty()) << server.Error();
    e2e::TGameOptions options;
    options.Program = std::string(VIPLA_BIN_DIR) + "/vipla";
    options.Args = {"+ECHO", "started"};
    options.Cwd = VIPLA_BIN_DIR;
    options.Env = {{"SDL_AUDIODRIVER", "dummy"}};
    options.Server = &server;
    game = std::make_unique<e2e::TGameProcess>(options);
    ASSERT_TRUE(game->WaitForLine("started", 10s)) << game->ErrorText();
    ASSERT_FALSE(game->WindowId().empty());
  }

  std::string Printed() {
    std::string text;
    for (const std::string& line : game->Lines()) text += line + "\n";
    return text;
  }

  std::unique_ptr<e2e::TGameProcess> game;
};

TEST_P(KeyboardE2E, TheConsoleTheMenuAndThePickersByKeysAloneThenF10Quits) {
  Start();
  // HELP typed at once after the console key: the letters go into the line.
  game->Key("grave");
  game->Type("HELP");
  game->Key("Return");
  ASSERT_TRUE(game->WaitForLine("UNBINDALL  clear every key binding", 10s)) << Printed();
  EXPECT_EQ(game->CountLines("Paused"), 0);
  game->Key("Escape");

  // New Game has the keys again: down to Level, Enter opens the picker and its slider takes the arrows.
  game->Key("Down Return Right Right Return");
  ASSERT_TRUE(game->WaitForLine("Level: 7", 10s)) << Printed();
  // Level has them back: down to Maze, Enter, the list takes the arrows, Escape backs out unapplied.
  game->Key("Down Return Down Escape");
  game->Key("Return Down Down Return");
  ASSERT_TRUE(game->WaitForLine("szMazeName: ", 10s)) << Printed();
  EXPECT_EQ(game->CountLines("szMazeName: "), 1) << Printed();
  EXPECT_EQ(game->CountLines("szMazeName: Gates.maz"), 0) << "the list moved on from Gates.maz\n" << Printed();

  // F1 helps and F10 quits while a menu button holds the keys.
  game->Key("F1");
  ASSERT_TRUE(testx::WaitUntil([&] { return game->CountLines("UNBINDALL  clear every key binding") == 2; }, 10s))
      << Printed();
  game->Key("Escape");
  game->KeyDown("F10");  // nothing is left to take its release
  EXPECT_EQ(game->WaitExit(10s), std::optional<int>(0)) << Printed();
  EXPECT_EQ(game->ErrorText(), "");
}

TEST_P(KeyboardE2E, QuitTypedInTheConsoleEndsTheProgramWithoutAWord) {
  Start();
  game->Key("grave");
  game->Type("QUIT");
  game->KeyDown("Return");
  EXPECT_EQ(game->WaitExit(10s), std::optional<int>(0)) << Printed();
  EXPECT_EQ(game->ErrorText(), "");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, KeyboardE2E, ::testing::Values("", "openbox"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param == '\0' ? "None" : info.param);
                         });

}  // namespace
