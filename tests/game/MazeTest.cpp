/*
 * Checks how maze files become the 12-by-20 grid and how a new game is built from that grid. The
 * MazeTest fixture writes text into a work folder, points the form's maze name at it and calls
 * LoadMaze, then Picture turns the grid back into rows of '0', '1' and '?' so expected layouts
 * read like the files themselves. The cases cover ragged, binary and unreadable input, NewGame's
 * start position and reset values, a wall frame that stops the serpent against gaps that let it
 * wrap, and the room the shipped mazes leave around the start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/MainForm.h"
#include "tests/game/TestBoard.h"

namespace {

// A maze line is 20 cells, and twelve lines make the grid the tests compare.
const std::string kFloorRow(20, '0');
const std::string kWallRow(20, '1');

// Each test gets a fresh work folder and form. Load always writes to t.maz, so each call replaces
// the previous text.
class MazeTest : public ::testing::Test {
 protected:
  // Loads the text as a maze file and returns the grid.
  const TBoardGrid& Load(const std::string& text) {
    folder.Write("t.maz", text);
    form.szMazeName = "t.maz";
    form.LoadMaze();
    return form.Maze;
  }
  // The grid as rows of '0', '1' and '?' for anything else.
  static std::vector<std::string> Picture(const TBoardGrid& grid) {
    std::vector<std::string> rows;
    for (const auto& row : grid) {
      std::string line;
      // Any code other than floor or wall shows as '?', so an undefined cell stands out in the
      // comparison.
      for (std::int32_t v : row) line += v == kCellFloor ? '0' : v == kCellWall ? '1' : '?';
      rows.push_back(line);
    }
    return rows;
  }

  test::TWorkFolder folder;
  TMainForm form{nullptr};
};

TEST_F(MazeTest, ReadsWallsAndFloorRowByRow) {
  // Twelve floor rows, then a wall row on top, alternating cells on the bottom and a single wall
  // at the end of row 6.
  std::vector<std::string> rows(12, kFloorRow);
  rows[0] = kWallRow;
  rows[11] = "10101010101010101010";
  rows[6] = "00000000000000000001";
  EXPECT_EQ(Picture(Load(test::MazeText(rows))), rows);
}

TEST_F(MazeTest, IrregularLinesGetDefinedCells) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Expected;
  };
  std::vector<std::string> floor(12, kFloorRow);
  auto with = [](std::vector<std::string> rows, int r, const std::string& row) {
    rows[static_cast<std::size_t>(r)] = row;
    return rows;
  };
  // For example, in "00001xx0x..." each x copies the cell to its left: the two after the 1 become
  // 1, and the one after a 0 becomes 0.
  const Case cases[] = {
      {"characters 21 to 29 are ignored", test::MazeText(with(floor, 0, kFloorRow + "111111111")), floor},
      {"a line past 29 characters does not stop the next lines",
       test::MazeText(with(with(floor, 0, kFloorRow + std::string(200, '1')), 1, kWallRow)), with(floor, 1, kWallRow)},
      {"another character repeats the cell before it", test::MazeText(with(floor, 3, "00001xx0x00000000000")),
       with(floor, 3, "00001110000000000000")},
      {"at column 0 it repeats the end of the line above",
       test::MazeText(with(with(floor, 2, "00000000000000000001"), 3, "x0000000000000000000")),
       with(with(floor, 2, "00000000000000000001"), 3, "10000000000000000000")},
      {"a short line repeats its last cell", test::MazeText(with(floor, 5, "0001")),
       with(floor, 5, "00011111111111111111")},
      {"missing lines repeat the last cell read", "1111\n" + std::string(19, '0') + "1\n",
       [&] {
         // The first line "1111" leaves a wall as the last cell read; that wall fills the rest of
         // row 0 and rows 2 to 11, and row 1 ends in its own 1.
         std::vector<std::string> rows(12, kWallRow);
         rows[1] = std::string(19, '0') + "1";
         return rows;
       }()},
      {"the very first cell with nothing before it is floor", "x1\n",
       [&] {
         // The leading 'x' has no cell to copy and becomes floor; the '1' after it then fills the
         // rest of the grid.
         std::vector<std::string> rows(12, kWallRow);
         rows[0] = "0" + std::string(19, '1');
         return rows;
       }()},
      {"an empty file is all floor", "", floor},
      {"carriage returns before line feeds",
       [&] {
         std::string text;
         for (int r = 0; r < 12; ++r) text += (r == 4 ? kWallRow : kFloorRow) + "\r\n";
         return text;
       }(),
       with(floor, 4, kWallRow)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Picture(Load(c.Text)), c.Expected) << c.Name;
  }
}

TEST_F(MazeTest, BinaryGarbageGivesOnlyWallsAndFloor) {
  std::string bytes;
  // 131 is odd, so every 256 steps visit all 256 byte values; the 4096 bytes cover each value 16
  // times in scattered order.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
  for (const std::string& row : Picture(Load(bytes))) {
    EXPECT_EQ(row.find('?'), std::string::npos);
  }
}

TEST_F(MazeTest, AFileThatCannotBeOpenedLeavesTheGridAsItWas) {
  std::vector<std::string> rows(12, kFloorRow);
  rows[2] = kWallRow;
  Load(test::MazeText(rows));
  // Three names that cannot be read as a maze file: an empty name, an absent file, and a folder
  // named like a maze.
  std::filesystem::create_directory(folder.Path() / "adir.maz");
  for (const char* name : {"", "missing.maz", "adir.maz"}) {
    form.szMazeName = name;
    form.LoadMaze();
    EXPECT_EQ(Picture(form.Maze), rows) << "'" << name << "'";
  }
}

TEST_F(MazeTest, NewGameStartsFromTheMaze) {
  std::vector<std::string> rows(12, kWallRow);
  rows[6] = "11101000000000000000";  // a wall on the start cell (4,6)
  form.Randomize(3);
  form.iLevel = 6;
  form.fScore = 99;
  Load(test::MazeText(rows));
  form.NewGame();
  // NewGame writes the head, holding 7, onto the start cell over the maze's wall, entered and left
  // in direction 2.
  EXPECT_EQ(form.Board[6][4], 7);
  EXPECT_EQ(form.InDirection[6][4], 2);
  EXPECT_EQ(form.OutDirection[6][4], 2);
  // A cell off the serpent carries no direction, which reads as -1.
  EXPECT_EQ(form.InDirection[0][0], -1);
  EXPECT_EQ(form.fScore, 0.0f);
  EXPECT_EQ(form.fLength, 7.0f);
  EXPECT_EQ(form.iDirection, 2);
  EXPECT_EQ(form.iLevel, 6);
  EXPECT_EQ(form.szMazeName, "t.maz");
  EXPECT_TRUE(form.bPlaying);
  EXPECT_EQ(test::CountCode(form, kCellFood), 1);
  // A time left of 20 means a bonus was placed alongside the food; 0 means none was.
  EXPECT_EQ(test::CountCode(form, kCellBonus), form.iTimeLeft == 20 ? 1 : 0);
  EXPECT_TRUE(form.iTimeLeft == 0 || form.iTimeLeft == 20);
  EXPECT_EQ(form.Maze[6][4], kCellWall) << "the maze itself keeps its wall";

  // A name that cannot be opened: the next game is played on the same maze.
  form.szMazeName = "nothing-here.maz";
  // The maze cannot be loaded, so the old grid stays and the board is rebuilt with the same walls
  // and the same start.
  form.NewGame();
  EXPECT_EQ(form.Board[0][0], kCellWall);
  EXPECT_EQ(form.Board[11][19], kCellWall);
  EXPECT_EQ(form.Board[6][4], 7);
}

TEST_F(MazeTest, AllWallsGivesNoFoodAndAnEndAtTheFirstMove) {
  Load(test::MazeText(std::vector<std::string>(12, kWallRow)));
  form.NewGame();
  EXPECT_EQ(test::CountCode(form, kCellFood), 0);
  EXPECT_EQ(form.iTimeLeft, 0);
  // Every cell around the start is wall, so the first move hits one.
  form.ClockTimer(nullptr);
  EXPECT_FALSE(form.bPlaying);
}

TEST_F(MazeTest, FrameStopsTheSerpentAndGapsLetItWrap) {
  std::vector<std::string> rows(12, "10000000000000000001");
  rows[0] = rows[11] = kWallRow;
  Load(test::MazeText(rows));
  form.NewGame();
  for (auto& row : form.Board) {
    // Food codes become floor, so no meal changes the serpent's path.
    for (std::int32_t& v : row) v = v > kCellFloor ? kCellFloor : v;
  }
  form.iTimeLeft = 0;
  // Heading left from column 4, the head reaches columns 3, 2 and 1 and meets the wall at column 0
  // on the fourth tick.
  for (int i = 0; i < 4 && form.bPlaying; ++i) form.ClockTimer(nullptr);
  EXPECT_FALSE(form.bPlaying) << "the frame at column 0 stops it";

  // Opening both ends of row 6 lets the serpent leave at column 0 and come back in at column 19.
  rows[6][0] = rows[6][19] = '0';
  Load(test::MazeText(rows));
  form.NewGame();
  for (auto& row : form.Board) {
    for (std::int32_t& v : row) v = v > kCellFloor ? kCellFloor : v;
  }
  form.iTimeLeft = 0;
  // Six ticks take the head through columns 3, 2, 1 and 0, then wrap it to 19 and 18.
  for (int i = 0; i < 6; ++i) form.ClockTimer(nullptr);
  EXPECT_TRUE(form.bPlaying);
  EXPECT_EQ(test::HeadOf(form), (TCell{18, 6}));
}

// The mazes that ship with the game.
TEST(ShippedMazes, LoadWithRoomForAnyFirstTurnAndFloorForFood) {
  const std::filesystem::path data = VIPLA_TEST_DATA_DIR;
  int mazes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.path().extension() != ".maz") continue;
    ++mazes;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // The shipped files use bare line feeds, so any carriage return fails this check.
    EXPECT_EQ(s.find_first_not_of("01\n"), std::string::npos) << "only 0, 1 and line feeds";
    std::istringstream lines(s);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      EXPECT_EQ(line.size(), 20u);
      ++count;
    }
    EXPECT_EQ(count, 12);

    TMainForm form(nullptr);
    form.szMazeName = entry.path().string();
    form.NewGame();
    EXPECT_EQ(form.Maze[kStartRow][kStartCol], kCellFloor);
    // Any first turn has room: the four neighbours, then three cells the way the serpent faces.
    for (int direction = 0; direction < 4; ++direction) {
      const TCell next = TMainForm::NextCell(direction, kStartCol, kStartRow);
      EXPECT_EQ(form.Maze[next.Row][next.Col], kCellFloor) << "direction " << direction;
    }
    TCell ahead{kStartCol, kStartRow};
    // The three cells along the start direction must be floor, so the first ticks can be played
    // without turning.
    for (int step = 1; step <= 3; ++step) {
      ahead = TMainForm::NextCell(kStartDirection, ahead.Col, ahead.Row);
      EXPECT_EQ(form.Maze[ahead.Row][ahead.Col], kCellFloor) << step << " ahead";
    }
    EXPECT_EQ(test::CountCode(form, kCellFood), 1);
    // The first tick must not end the game.
    form.ClockTimer(nullptr);
    EXPECT_TRUE(form.bPlaying) << "the first move is free";
  }
  // At least the six mazes the property test plays must be present.
  EXPECT_GE(mazes, 6);
}

}  // namespace
