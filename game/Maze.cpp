// Reading of maze files into the Maze grid.
#include "game/MainForm.h"

#include "platform/kernel/Files.h"

void TMainForm::LoadMaze() {
  kernel::TFilePtr file = kernel::OpenForRead(szMazeName);
  if (!file) return;
  szPlayedMaze = szMazeName;

  // A character other than '0' or '1', or one the file lacks, repeats the code
  // before it; with nothing before it the cell is floor.
  std::int32_t last = kCellFloor;
  bool atEnd = false;
  for (auto& row : Maze) {
    std::string line;
    if (!atEnd) {
      auto read = kernel::ReadLine(file.get());
      if (read) {
        line = std::move(*read);
      } else {
        atEnd = true;
      }
    }
    for (std::size_t col = 0; col < row.size(); ++col) {
      char c = col < line.size() ? line[col] : '\0';
      if (c == '0') last = kCellFloor;
      if (c == '1') last = kCellWall;
      row[col] = last;
    }
  }
}
