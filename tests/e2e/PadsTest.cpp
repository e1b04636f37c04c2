// A game controller in the real program: an SDL virtual controller, plugged in
// and worked through the program's test hook (VIPLA_TEST_PAD), with the
// shipped CONFIG.CFG. Read back from the program's standard output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class PadsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(VIPLA_BIN_DIR) / "vipla")) FAIL() << "the program is not built";
    std::ofstream(fPad, std::ios::trunc).flush();
  }
  void TearDown() override {
    game.reset();
    std::error_code ignored;
    fs::remove(fPad, ignored);
  }

  // The program from its folder, so with the shipped CONFIG.CFG; waits for the last argument's reply.
  void Start(const std::vector<std::string>& args, const std::string& lastReply) {
    std::vector<std::string> all{"--seed", "5"};
    all.insert(all.end(), args.begin(), args.end());
    game = std::make_unique<e2e::TGameProcess>(
        std::string(VIPLA_BIN_DIR) + "/vipla", all, VIPLA_BIN_DIR,
        std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}, {"VIPLA_TEST_PAD", fPad.string()}});
    ASSERT_TRUE(game->WaitForLine(lastReply, 10s)) << Printed();
    ASSERT_FALSE(game->WindowId().empty());
  }

  // Lines for the program's virtual controller.
  void Pad(const std::string& line) { std::ofstream(fPad, std::ios::app) << line << "\n"; }
  void Tap(const std::string& button) {
    Pad("button " + button + " 1");
    Pad("button " + button + " 0");
  }

  // Waits until `count` printed lines hold `text`.
  bool WaitForCount(const std::string& text, int count, std::chrono::milliseconds timeout = 10s) {
    return testx::WaitUntil([&] { return game->CountLines(text) >= count || !game->Running(); }, timeout) &&
           game->CountLines(text) >= count;
  }

  std::string Printed() {
    std::string text;
    if (game) {
      for (const std::string& line : game->Lines()) text += line + "\n";
    }
    return text;
  }

  fs::path fPad = fs::temp_directory_path() / ("vipla-pad-" + std::to_string(::getpid()) + ".txt");
  std::unique_ptr<e2e::TGameProcess> game;
};

TEST_F(PadsE2E, AControllerPluggedInAfterStartWorksTheMenuThePickerAndTheGame) {
  Start({"+SVSHOWMOVES", "1"}, "svShowMoves: 1");
  Pad("attach");
  // At the menu the controller moves and presses: down to Level, A opens the
  // picker, whose slider takes the keys: right twice, A applies.
  Pad("button dpdown 1");
  Pad("button dpdown 0");
  Tap("a");
  Tap("dpright");
  Pad("axis leftx 32767");  // the stick too
  Pad("axis leftx 0");
  Tap("a");
  ASSERT_TRUE(game->WaitForLine("Level: 7", 10s)) << Printed();

  // Level has the keys again: up to New Game, A; the game waits for its first turn.
  Tap("dpup");
  Tap("a");
  ASSERT_TRUE(game->WaitForLine("Starting New Game...", 10s)) << Printed();
  Tap("dpup");
  ASSERT_TRUE(game->WaitForLine("Up", 10s)) << Printed();
  Pad("axis lefty 0");
  Pad("axis leftx -32768");
  Pad("axis leftx -200");
  ASSERT_TRUE(game->WaitForLine("Left", 10s)) << Printed();
  Tap("start");
  ASSERT_TRUE(game->WaitForLine("----------", 10s)) << "Start shows the menu\n" << Printed();
  EXPECT_TRUE(game->Running());
}

TEST_F(PadsE2E, AHeldButtonRepeatsAndTheControllerComesAndGoesAtAnyTime) {
  Start({"+BIND", "PadY", "RANDOM", "+BIND", "PadX", "LEVEL", "+SHOW_MENU"}, "-------");
  // Before any controller is there the hook's lines go nowhere.
  Tap("x");
  Pad("attach");
  Pad("button y 1");
  ASSERT_TRUE(WaitForCount("Number: ", 4)) << "a held button repeats\n" << Printed();
  Pad("button y 0");
  Tap("x");
  ASSERT_TRUE(game->WaitForLine("Level: ", 10s)) << Printed();
  EXPECT_EQ(game->CountLines("Level: "), 1);

  // Unplugged while a button is held, plugged in again: it works as before.
  Pad("button y 1");
  ASSERT_TRUE(WaitForCount("Number: ", game->CountLines("Number: ") + 1)) << Printed();
  Pad("detach");
  Pad("attach");
  Tap("x");
  ASSERT_TRUE(WaitForCount("Level: ", 2)) << Printed();
  Pad("detach");
  Pad("attach");
  Tap("x");
  ASSERT_TRUE(WaitForCount("Level: ", 3)) << Printed();
  EXPECT_TRUE(game->Running());
}

}  // namespace
