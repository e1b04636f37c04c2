// The real program started in a copy of its folder with one thing broken: no
// sound device, a missing or damaged picture, no CONFIG.CFG, a script that runs
// itself, a maze that cannot be read. Each time it says what is wrong, goes on
// and ends cleanly when told to.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBin = VIPLA_BIN_DIR;
const std::string kData = VIPLA_TEST_DATA_DIR;

// The built program and its data copied into a temporary folder of the test's
// own, so that breaking something there leaves the real layout alone.
class TProgramCopy : public test::TTempFolder {
 public:
  TProgramCopy() : TTempFolder("vipla-faults") {
    fs::copy_file(kBin + "/vipla", Path() / "vipla");
    fs::copy(kData, Path(), fs::copy_options::recursive);
  }
};

// A bitmap file header and info header for a 32-bit picture of the given size,
// with no pixels behind it.
std::string BitmapHeader(std::int32_t width, std::int32_t height) {
  std::string bytes(54, '\0');
  auto put = [&bytes](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, 54, 4);   // file size
  put(10, 54, 4);  // offset of the pixels
  put(14, 40, 4);  // info header size
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);   // planes
  put(28, 32, 2);  // bits per pixel
  return bytes;
}

class FaultsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(kBin + "/vipla")) << "build the vipla target first"; }

  std::unique_ptr<e2e::TGameProcess> Start(const std::vector<std::string>& commands,
                                           std::map<std::string, std::string> env = {}) {
    std::vector<std::string> args{"--seed", "1"};
    args.insert(args.end(), commands.begin(), commands.end());
    env.emplace("SDL_AUDIODRIVER", "dummy");
    return std::make_unique<e2e::TGameProcess>((Copy.Path() / "vipla").string(), args, Copy.Path().string(), env);
  }

  // The error comes up in the program's message box, which is closed with a
  // key; its text is read from this run's standard error alone.
  void ExpectErrorBox(e2e::TGameProcess& game, const std::string& text) {
    if (game.CloseMessageBox(text, 15s)) return;
    ADD_FAILURE() << "no message box came up about " << text << "; standard error:\n" << game.ErrorText();
  }

  // Still running, then closed from outside as a user closes the window: the
  // loop ends and the program returns 0 (a sanitizer report would change that).
  // With SDL's ALSA driver the process ends only once its hot-plug thread,
  // at nice 19, has had the processor: seconds on a machine that is busy.
  static void CloseAndExpectCleanEnd(e2e::TGameProcess& game) {
    ASSERT_TRUE(game.Running()) << "the program ended on its own";
    ::kill(game.Pid(), SIGTERM);
    EXPECT_EQ(game.WaitExit(30s), std::optional<int>(0));
  }

  // The console lines printed before the line holding `marker`.
  static std::vector<std::string> LinesBefore(e2e::TGameProcess& game, const std::string& marker) {
    std::vector<std::string> before;
    for (const std::string& line : game.Lines()) {
      if (line.find(marker) != std::string::npos) break;
      before.push_back(line);
    }
    return before;
  }

  TProgramCopy Copy;
};

// Walls everywhere but row 6, where the serpent starts: with seed 1 at level 5
// the food lies five moves ahead.
void WriteRowMaze(const TProgramCopy& copy) {
  std::string maze;
  for (int row = 0; row < 12; ++row) maze += std::string(20, row == 6 ? '0' : '1') + "\n";
  copy.Write("Row.maz", maze);
}

// ---------------------------------------------------------------- no sound device

TEST_F(FaultsTest, WithoutASoundDeviceTheGamePlaysSilentlyAndSaysSo) {
  WriteRowMaze(Copy);
  // ALSA with no card, and a driver that does not exist.
  for (const std::string driver : {"alsa", "nosuchdriver"}) {
    SCOPED_TRACE(driver);
    auto game = Start({"+SZMAZENAME", "Row.maz", "+LEVEL", "5", "+SVREADYSTART", "0", "+NEW_GAME", "+SHOW_MENU"},
                      {{"SDL_AUDIODRIVER", driver}});
    ASSERT_TRUE(game->WaitForLine("Starting New Game...", 10s));
    EXPECT_EQ(game->CountLines("Sound sampling rate: 0Hz 0bit"), 1) << "the format line is still echoed";
    EXPECT_EQ(game->CountLines("Execing CONFIG.CFG"), 1);
    // The serpent eats and the rules ask for the sound: the reply says why none plays.
    EXPECT_TRUE(game->WaitForLine("Sound not initialized", 8s));
    CloseAndExpectCleanEnd(*game);
  }
}

// ---------------------------------------------------------------- pictures

TEST_F(FaultsTest, AMissingWallPictureStopsStartUpWithABoxAndTheProgramGoesOn) {
  fs::remove(Copy.Path() / "Graphics" / "Wall_10.bmp");
  auto game = Start({"+ECHO after start-up"});
  ExpectErrorBox(*game, "Wall_10.bmp");
  ASSERT_TRUE(game->WaitForLine("after start-up", 10s));
  // Start-up ended at the last wall: no sound format, no script.
  const std::vector<std::string> startUp = LinesBefore(*game, "after start-up");
  ASSERT_EQ(startUp.size(), 2u);
  EXPECT_EQ(startUp[0].rfind("Location: ", 0), 0u) << startUp[0];
  EXPECT_EQ(startUp[1].rfind("Orvane7: Version 7.2", 0), 0u) << startUp[1];
  CloseAndExpectCleanEnd(*game);
}

TEST_F(FaultsTest, ADamagedPictureGivesABoxAndNoCrash) {
  const std::string real = Copy.Read("Graphics/Tile.bmp");
  ASSERT_GT(real.size(), 200u);
  // The first tile, and the background that the display loads before any tile.
  const struct {
    const char* Name;
    const char* Picture;
    std::string Bytes;
  } cases[] = {
      {"garbage", "Tile", std::string(4000, '\x5A')},
      {"empty", "Tile", ""},
      {"truncated pixels", "Tile", real.substr(0, 120)},
      {"truncated header", "Tile", real.substr(0, 20)},
      {"absurd size", "Tile", BitmapHeader(0x7FFFFFFF, 0x7FFFFFFF)},
      {"large size without pixels", "Tile", BitmapHeader(40000, 40000)},
      {"negative width", "Tile", BitmapHeader(-35, 35)},
      {"zero size", "Tile", BitmapHeader(0, 0)},
      {"background garbage", "Back", std::string(4000, '\x5A')},
      {"background absurd size", "Back", BitmapHeader(0x7FFFFFFF, -0x7FFFFFFF)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = std::string("Graphics/") + c.Picture + ".bmp";
    const std::string before = Copy.Read(file);
    Copy.Write(file, c.Bytes);
    auto game = Start({"+ECHO after start-up"});
    ExpectErrorBox(*game, std::string(c.Picture) + ".bmp");
    ASSERT_TRUE(game->WaitForLine("after start-up", 10s));
    EXPECT_EQ(game->CountLines("Sound sampling rate"), 0) << "start-up went on past the pictures";
    CloseAndExpectCleanEnd(*game);
    Copy.Write(file, before);
  }
}

// ---------------------------------------------------------------- the script

TEST_F(FaultsTest, WithoutConfigTheStartUpShowsThreeLinesAndTheGameRuns) {
  fs::remove(Copy.Path() / "CONFIG.CFG");
  auto game = Start({"+ECHO after start-up", "+NEW_GAME", "+SHOW_MENU"});
  ASSERT_TRUE(game->WaitForLine("Starting New Game...", 10s));
  const std::vector<std::string> startUp = LinesBefore(*game, "after start-up");
  ASSERT_EQ(startUp.size(), 3u);
  EXPECT_EQ(startUp[0].rfind("Location: ", 0), 0u) << startUp[0];
  EXPECT_EQ(startUp[1].rfind("Orvane7: Version 7.2", 0), 0u) << startUp[1];
  EXPECT_EQ(startUp[2].rfind("Sound sampling rate: 11025Hz 16bit", 0), 0u) << startUp[2];
  // The first game runs on the grid no maze was read into, at level 0: its
  // first move meets the grid's zeros.
  EXPECT_TRUE(game->WaitForLine("Game Over", 5s));
  CloseAndExpectCleanEnd(*game);
}

TEST_F(FaultsTest, AConfigThatRunsItselfGivesABoxAndTheProgramGoesOn) {
  for (const std::string script : {"EXEC CONFIG.CFG\n", "LEVEL 3\nEXEC Other.cfg\n"}) {
    SCOPED_TRACE(script);
    Copy.Write("CONFIG.CFG", script);
    Copy.Write("Other.cfg", "EXEC CONFIG.CFG\n");
    auto game = Start({"+ECHO after start-up", "+LEVEL"});
    ExpectErrorBox(*game, "CONFIG.CFG");
    ASSERT_TRUE(game->WaitForLine("after start-up", 10s));
    EXPECT_EQ(game->CountLines("Execing"), 0);
    // The commands after start-up still run.
    EXPECT_TRUE(game->WaitForLine("Level", 5s));
    CloseAndExpectCleanEnd(*game);
  }
}

// ---------------------------------------------------------------- mazes

TEST_F(FaultsTest, AMazeNameThatCannotBeReadKeepsThePreviousMaze) {
  fs::create_directory(Copy.Path() / "Mazes");
  ASSERT_EQ(::mkfifo((Copy.Path() / "Pipe.maz").c_str(), 0600), 0);
  const struct {
    const char* Name;
    std::string Maze;
  } cases[] = {
      {"a folder", "Mazes"},
      {"a path through a file", "CONFIG.CFG\\Gates.maz"},
      {"a pipe, which would block an open", "Pipe.maz"},
      {"a folder that does not exist", "Gone\\Gates.maz"},
  };
  WriteRowMaze(Copy);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto game = Start({"+SZMAZENAME", "Row.maz", "+NEW_GAME", "+SZMAZENAME", c.Maze, "+LEVEL", "5", "+SVREADYSTART",
                       "0", "+NEW_GAME", "+SHOW_MENU"});
    ASSERT_TRUE(game->WaitForLine("szMazeName: " + c.Maze, 10s));
    // Still on the row maze: its only floor is the serpent's row, which wraps,
    // so the serpent reaches the food within one lap (19 moves of 290 ms).
    EXPECT_TRUE(game->WaitForLine("Sound\\Food.wav is being played", 10s));
    EXPECT_EQ(game->CountLines("Starting New Game..."), 2);
    CloseAndExpectCleanEnd(*game);
  }
}

TEST_F(FaultsTest, TheMazePickerOnAFolderThatIsGoneGivesABoxAndTheGameGoesOn) {
  fs::create_directory(Copy.Path() / "Mazes");
  fs::copy_file(Copy.Path() / "Open.maz", Copy.Path() / "Mazes" / "Open.maz");
  auto game = Start({"+SZMAZENAME", "Mazes\\Open.maz", "+ECHO after start-up"});
  ASSERT_TRUE(game->WaitForLine("after start-up", 10s));
  ASSERT_FALSE(game->WindowId().empty());
  fs::remove_all(Copy.Path() / "Mazes");

  game->Key("alt+m");  // the Maze button opens the picker on the maze's folder
  ExpectErrorBox(*game, "Invalid file name - ");
  game->Key("alt+m");  // and closes it again: nothing chosen, the maze stays
  EXPECT_TRUE(game->WaitForLine("szMazeName: Mazes\\Open.maz", 5s));
  game->Key("alt+n");  // New Game
  EXPECT_TRUE(game->WaitForLine("Starting New Game...", 5s));
  // The game goes on: the serpent moves on the board.
  const std::optional<e2e::TShot> started = game->Screenshot();
  ASSERT_TRUE(started);
  EXPECT_TRUE(testx::WaitUntil(
      [&] {
        const std::optional<e2e::TShot> now = game->Screenshot();
        return now && now->Pixels != started->Pixels;
      },
      5s, 50ms))
      << "the picture never changed";
  CloseAndExpectCleanEnd(*game);
}

}  // namespace
