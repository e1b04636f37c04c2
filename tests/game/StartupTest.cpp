// Start-up of the main form on the fake display and sound device: its steps
// and their replies, the first game, a start-up stopped by a missing picture,
// and the form's destruction.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/E_DDSurface.h"
#include "engine/E_DDraw.h"
#include "game/MainForm.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeWaveDevice.h"
#include "platform/kernel/Module.h"
#include "platform/vcl/Application.h"
#include "sound/WaveSound2.h"
#include "tests/game/TestBoard.h"

namespace {

namespace fs = std::filesystem;

// The folder of this test program, where the build lays the game's data.
std::string ProgramFolder() { return fs::path(kernel::ProgramFileName()).parent_path().string() + "/"; }

// The start options put back after each test.
class TStartOptionsGuard {
 public:
  TStartOptionsGuard() : fSaved(TMainForm::StartOptions) {}
  ~TStartOptionsGuard() { TMainForm::StartOptions = fSaved; }

 private:
  TStartOptions fSaved;
};

std::vector<std::string> MemoOldestFirst(const TMainForm& form) {
  std::vector<std::string> lines;
  for (int i = form.C_Memo->Lines.Count() - 1; i >= 0; --i) lines.push_back(form.C_Memo->Lines[i]);
  return lines;
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

const std::vector<std::string> kSmallMaze = {"11111111111111111111", "10000000000000000001", "10000000000000000001",
                                             "10000000000000000001", "10000000000000000001", "10000000000000000001",
                                             "10000000000000000001", "10000000000000000001", "10000000000000000001",
                                             "10000000000000000001", "10000000000000000001", "11111111111111111111"};

class StartupTest : public testing::Test {
 protected:
  // An empty script of the test's own, so that the one beside this program is not run.
  StartupTest() { Current.Write("CONFIG.CFG", ""); }

  // The form made as the program makes it; FormCreate runs during creation.
  TMainForm& Create() {
    Application.CreateForm(Form);
    return *Form;
  }

  TStartOptionsGuard Options;
  fake::TFakeDisplayGuard Display;
  fake::TFakeWave Wave;
  fake::TMessageBoxRecorder Boxes;
  test::TWorkFolder Current;  // the current folder, where CONFIG.CFG is looked for
  TApplication Application{nullptr};
  TMainForm* Form = nullptr;
};

TEST_F(StartupTest, BringsEverythingUpAndSetsUpTheFirstGameFromTheScript) {
  Current.Write("CONFIG.CFG", "LEVEL 3\nSZMAZENAME Box.maz\nSVSHOWMOVES 1\n");
  Current.Write("Box.maz", test::MazeText(kSmallMaze));
  TMainForm& form = Create();

  ASSERT_TRUE(Boxes.Texts.empty()) << Boxes.Texts.front();
  const std::vector<std::string> memo = MemoOldestFirst(form);
  ASSERT_EQ(memo.size(), 4u);
  EXPECT_EQ(memo[0], "Location: " + ProgramFolder());
  EXPECT_TRUE(StartsWith(memo[1], "Orvane7: Version 7.2")) << memo[1];
  EXPECT_TRUE(StartsWith(memo[2], "Sound sampling rate: 11025Hz 16bit")) << memo[2];
  EXPECT_EQ(memo[3], "Execing CONFIG.CFG");

  // The display shows the background; the sound device is open as asked.
  EXPECT_TRUE(form.DD7->Running);
  EXPECT_GE(Display.PresentCount, 1);
  EXPECT_EQ(form.DDScene7->BackgroundBitmap, ProgramFolder() + "Graphics\\Back.bmp");
  ASSERT_EQ(Wave.Opened.size(), 1u);
  EXPECT_EQ(Wave.Opened[0].nChannels, 2);
  EXPECT_EQ(Wave.Opened[0].nSamplesPerSec, 11025u);
  EXPECT_EQ(Wave.Opened[0].wBitsPerSample, 16);

  // Every tile is loaded; the geometry is set.
  EXPECT_TRUE(form.sprTile && form.sprFood && form.sprFood2);
  for (const auto& s : form.sprPiece) EXPECT_TRUE(s);
  for (const auto& s : form.sprWall) EXPECT_TRUE(s);
  EXPECT_EQ(form.rcTile, (RECT{0, 0, 35, 35}));

  // The first game is set up on the script's maze and level, and waits.
  EXPECT_EQ(form.iLevel, 3);
  EXPECT_TRUE(form.svShowMoves);
  EXPECT_TRUE(form.bPlaying);
  EXPECT_EQ(form.Board[6][4], 7);
  EXPECT_EQ(form.Board[0][0], kCellWall);
  EXPECT_EQ(test::CountCode(form, kCellFood), 1);
  EXPECT_FALSE(form.Clock->Enabled());
  EXPECT_TRUE(form.MenuP->Visible());
}

TEST_F(StartupTest, AScriptThatStartsTheGameLeavesTheClockRunning) {
  Current.Write("CONFIG.CFG", "SZMAZENAME Box.maz\nNEW_GAME\n");
  Current.Write("Box.maz", test::MazeText(kSmallMaze));
  TMainForm& form = Create();
  EXPECT_TRUE(form.Clock->Enabled());
  EXPECT_TRUE(form.bPlaying);
}

TEST_F(StartupTest, TheSeedOfTheStartOptionsReplacesTheClock) {
  Current.Write("CONFIG.CFG", "SZMAZENAME Box.maz\n");
  Current.Write("Box.maz", test::MazeText(kSmallMaze));
  TMainForm::StartOptions.Seed = 7;
  TMainForm& first = Create();
  const TBoardGrid board = first.Board;
  const int number = first.Random(1000000);

  TApplication second(nullptr);
  TMainForm* again = nullptr;
  second.CreateForm(again);
  EXPECT_EQ(again->Board, board) << "the same food at the same places";
  EXPECT_EQ(again->Random(1000000), number);
}

TEST_F(StartupTest, NoSoundDeviceLeavesTheGameSilentButRunning) {
  Wave.Devices = 0;
  TMainForm& form = Create();
  EXPECT_TRUE(Boxes.Texts.empty());
  EXPECT_EQ(form.Sound2->LastMessage(), "Sound card not detected");
  EXPECT_TRUE(form.bPlaying);
}

TEST_F(StartupTest, ADisplayThatCannotStartStopsStartUpWithItsError) {
  Display.FailAlways("CreateSurface", DDERR_OUTOFMEMORY);
  TMainForm& form = Create();
  ASSERT_EQ(Boxes.Texts.size(), 1u);
  EXPECT_EQ(MemoOldestFirst(form).size(), 1u) << "only the location was echoed";
  EXPECT_TRUE(Wave.Opened.empty());
  EXPECT_FALSE(form.bPlaying);
  EXPECT_FALSE(form.sprTile);
  EXPECT_FALSE(form.Clock->Enabled());
}

TEST_F(StartupTest, TheFormGoesWithItsSpritesBeforeItsDisplay) {
  TMainForm& form = Create();
  ASSERT_TRUE(form.sprWall[10]);
  // The last reference to a sprite is the form's: releasing it after the
  // display's DirectDraw object would touch freed memory (caught by the sanitizers).
  Application.FreeComponent(&form);
  EXPECT_EQ(Application.MainForm(), nullptr);
  EXPECT_EQ(ActiveDDraw, nullptr);
}

// ---------------------------------------------------------------- own program folder

// Runs the start-up probe from a folder laid out like the game's, without the
// named pictures, with `current` as the current folder; returns its lines,
// those it wrote on standard error among them.
std::vector<std::string> ProbeWithout(const std::vector<std::string>& missing, const fs::path& current,
                                      const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy(fs::path(VIPLA_TEST_DATA_DIR) / "Graphics", folder / "Graphics", fs::copy_options::recursive);
  for (const std::string& name : missing) fs::remove(folder / "Graphics" / name);
  fs::copy_file(ProgramFolder() + "startup_probe", folder / "startup_probe");

  std::vector<std::string> lines;
  const std::string command = "cd '" + current.string() + "' && '" + (folder / "startup_probe").string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  ::pclose(pipe);
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

TEST_F(StartupTest, TheLastWallPictureMissingStopsStartUpBeforeTheSound) {
  Current.Write("CONFIG.CFG", "LEVEL 4\n");
  const fs::path program = Current.Path() / "program";
  const std::vector<std::string> lines = ProbeWithout({"Wall_10.bmp"}, Current.Path(), program);
  ASSERT_FALSE(lines.empty()) << "the probe did not run";

  EXPECT_TRUE(Has(lines, "memo: Location: " + program.string() + "/"));
  EXPECT_TRUE(Has(lines, "box: DDGetImageSize: Unable to load bitmap " + program.string() + "/Graphics\\Wall_10.bmp"));
  EXPECT_TRUE(Has(lines, "sprites: 23")) << "every picture before the missing one is loaded";
  EXPECT_TRUE(Has(lines, "display running: 1"));
  EXPECT_TRUE(Has(lines, "sound outputs: 0"));
  EXPECT_FALSE(Has(lines, "memo: Execing CONFIG.CFG"));
  EXPECT_TRUE(Has(lines, "playing: 0"));
  EXPECT_TRUE(Has(lines, "length: 0")) << "no game set up";
  EXPECT_TRUE(Has(lines, "clock: 0"));
  int memoLines = 0;
  for (const std::string& l : lines) memoLines += StartsWith(l, "memo: ") ? 1 : 0;
  EXPECT_EQ(memoLines, 2) << "the location and the banner";
}

TEST_F(StartupTest, WithoutAScriptTheGameIsSetUpOnAMazeNeverLoaded) {
  fs::remove(Current.Path() / "CONFIG.CFG");
  const std::vector<std::string> lines = ProbeWithout({}, Current.Path(), Current.Path() / "program");
  ASSERT_FALSE(lines.empty()) << "the probe did not run";
  int memoLines = 0;
  for (const std::string& l : lines) memoLines += StartsWith(l, "memo: ") ? 1 : 0;
  EXPECT_EQ(memoLines, 3) << "the location, the banner and the sound format";
  for (const char* fact : {"level: 0", "playing: 1", "length: 7", "corner: 0", "food: 0"}) {
    EXPECT_TRUE(Has(lines, fact)) << fact;
  }
  EXPECT_TRUE(Has(lines, "folder: " + Current.Path().string()));
}

// Started from another folder, the program runs in its own when only that holds the script.
TEST_F(StartupTest, TheScriptIsLookedForInTheProgramsFolderWhenTheCurrentOneHasNone) {
  struct TCase {
    const char* Name;
    bool InCurrent;
    bool InProgram;
    const char* Level;
    bool Moves;  // runs in the program's folder, saying so
  };
  const TCase cases[] = {
      {"only the program's folder", false, true, "level: 4", true},
      {"both", true, true, "level: 3", false},
      {"only the current folder", true, false, "level: 3", false},
      {"neither", false, false, "level: 0", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TTempFolder current("vipla-current");
    const fs::path program = current.Path() / "program";
    fs::create_directories(program);
    if (c.InCurrent) current.Write("CONFIG.CFG", "LEVEL 3\n");
    if (c.InProgram) {
      std::ofstream(program / "CONFIG.CFG") << "LEVEL 4\nSZMAZENAME Box.maz\n";
      std::ofstream(program / "Box.maz") << test::MazeText(kSmallMaze);
    }
    const std::vector<std::string> lines = ProbeWithout({}, current.Path(), program);
    ASSERT_FALSE(lines.empty()) << "the probe did not run";
    EXPECT_TRUE(Has(lines, c.Level));
    EXPECT_EQ(Has(lines, "memo: Execing CONFIG.CFG"), c.InCurrent || c.InProgram);
    EXPECT_TRUE(Has(lines, "folder: " + (c.Moves ? program : current.Path()).string()));
    EXPECT_EQ(Has(lines, "vipla: no CONFIG.CFG in the current folder; running in the program's folder " +
                             program.string() + "/"),
              c.Moves);
    if (c.Moves) {
      EXPECT_TRUE(Has(lines, "corner: " + std::to_string(kCellWall))) << "the maze beside the program was read";
    }
  }
}

}  // namespace
