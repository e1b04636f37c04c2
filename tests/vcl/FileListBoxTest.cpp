#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/SysUtils.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A folder of maze files and others; the test's current folder is put back afterwards.
struct TMazeFolder : ::testing::Test {
  fs::path previous = fs::current_path();
  test::TTempFolder scratch{"vipla-filelist"};
  fs::path root = scratch.Path();
  fs::path mazes = root / "Mazes";

  TMazeFolder() {
    fs::create_directories(mazes / "dir.maz");  // a folder is never listed
    for (const char* name : {"b.maz", "A.MAZ", "c.txt", "Maze10.maz", "maze2.maz"})
      std::ofstream(mazes / name) << "0\n";
    fs::create_directories(root / "Other");
    std::ofstream(root / "Other" / "x.maz") << "1\n";
  }
  ~TMazeFolder() override { fs::current_path(previous); }
  std::string Folder() const { return fs::canonical(mazes).string(); }
};

}  // namespace

TEST(MatchesMask, WildcardsIgnoringCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {{"a.maz", "*.maz", true}, {"A.MAZ", "*.maz", true},  {"a.maz.bak", "*.maz", false},
                        {"maz", "*.maz", false},  {".maz", "*.maz", true},   {"x.mz", "*.m?z", false},
                        {"x.mAz", "*.m?z", true}, {"anything", "*.*", true}, {"a.cfg", "*.maz;*.cfg", true},
                        {"abcabd", "*abd", true}};
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST_F(TMazeFolder, ListsTheMatchingFilesSortedWithoutRegardToCase) {
  TFileListBox list(nullptr);
  list.SetMask("*.maz");
  list.SetDirectory(mazes.string());
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"A.MAZ", "b.maz", "Maze10.maz", "maze2.maz"}));
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.FileName(), "");
  EXPECT_THROW(list.SetDirectory((root / "nowhere").string()), Exception);
  EXPECT_EQ(list.Directory(), Folder());
}

TEST_F(TMazeFolder, StartsOnTheCurrentFolder) {
  fs::current_path(mazes);
  TFileListBox list(nullptr);
  list.SetMask("*.maz");
  EXPECT_EQ(list.Directory(), Folder());
  EXPECT_EQ(list.Items().size(), 4u);
}

TEST_F(TMazeFolder, WritingAFileNameMovesTheListAndTheCurrentFolderAndSelectsIt) {
  TFileListBox list(nullptr);
  list.SetMask("*.maz");
  // Windows separators, as the game joins its folder and maze name.
  list.SetFileName(mazes.string() + "\\maze2.maz");
  EXPECT_EQ(list.Directory(), Folder());
  EXPECT_EQ(fs::current_path(), fs::canonical(mazes));
  EXPECT_EQ(list.ItemIndex(), 3);
  EXPECT_EQ(list.FileName(), Folder() + "\\maze2.maz");

  list.SetFileName(list.Directory() + "\\b.MAZ");  // the name matched without regard to case
  EXPECT_EQ(list.FileName(), Folder() + "\\b.maz");
  list.SetItemIndex(7);
  EXPECT_EQ(list.FileName(), "");
}

TEST_F(TMazeFolder, WritingAMissingFileRaisesWithThePath) {
  TFileListBox list(nullptr);
  list.SetMask("*.maz");
  list.SetFileName(mazes.string() + "/b.maz");
  for (const std::string& path :
       {mazes.string() + "\\gone.maz", (root / "nowhere" / "b.maz").string(), mazes.string() + "\\"}) {
    try {
      list.SetFileName(path);
      ADD_FAILURE() << "accepted " << path;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid file name - " + path);
    }
  }
  // A missing file in an existing folder still shows that folder, nothing selected.
  std::string other = (root / "Other").string();
  EXPECT_THROW(list.SetFileName(other + "\\gone.maz"), Exception);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"x.maz"}));
  EXPECT_EQ(list.ItemIndex(), -1);
  // A file outside the mask exists: no error, nothing selected.
  list.SetFileName(mazes.string() + "\\c.txt");
  EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(TMazeFolder, KeysAndClicksSelectADoubleClickRunsOnDblClick) {
  TFileListBox list(nullptr);
  list.SetBounds(24, 24, 153, 89);
  list.SetMask("*.maz");
  list.SetDirectory(mazes.string());
  std::vector<std::string> chosen;
  list.OnDblClick = [&](TObject*) { chosen.push_back(list.FileName()); };
  WORD key = 0x28;  // down: the first name when none is selected
  list.KeyDown(key, {});
  EXPECT_EQ(list.ItemIndex(), 0);
  list.MouseDown(10, 2 + 16 + 5, 1);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_TRUE(chosen.empty());
  list.MouseDown(10, 2 + 32 + 5, 2);  // counted as a second click, but on another name: a plain click
  EXPECT_EQ(list.ItemIndex(), 2);
  EXPECT_TRUE(chosen.empty());
  list.MouseDown(10, 2 + 32 + 5, 1);
  list.MouseDown(10, 2 + 32 + 5, 2);   // both on the same name
  list.MouseDown(10, 2 + 16 * 10, 2);  // below the last name: nothing
  EXPECT_EQ(chosen, (std::vector<std::string>{Folder() + "\\Maze10.maz"}));
}
