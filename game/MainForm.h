// The main form: the window's controls and components, and all state of the
// game. The game methods are defined in game/, the console ones in console/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TKeyComs;
class TWaveSound2;

// A grid of cell values, indexed [row][column]; 12 rows of 20 columns.
using TBoardGrid = std::array<std::array<std::int32_t, 20>, 12>;

// Cell codes of Board and Maze.
constexpr std::int32_t kCellWall = 259;
constexpr std::int32_t kCellFloor = 260;
constexpr std::int32_t kCellFood = 261;
constexpr std::int32_t kCellBonus = 262;

constexpr int kBoardCols = 20;
constexpr int kBoardRows = 12;

// A cell of the board by column and row.
struct TCell {
  int Col = 0;
  int Row = 0;
  bool operator==(const TCell&) const = default;
};

class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* AOwner);
  ~TMainForm() override;

  // ---- Controls and components (owned by the form) ----
  TPanel* Console_P = nullptr;
  TMemo* C_Memo = nullptr;  // child of Console_P; newest line at the top
  TPanel* MenuP = nullptr;
  // Added with the console and menu panels: C_Edit, Label1, NewGameB, LevelB,
  // MazeB, ExitB, LevelGB, LevelTB, LOkB, MazeGB, MazeList, MOkB.
  TWaveSound2* Sound2 = nullptr;
  TTimer* Clock = nullptr;
  TKeyComs* KeyComs = nullptr;
  // Added with the display engine: DD7 (TE_DDraw), DDScene7 (TE_DDSurface).

  // ---- Game state ----
  TBoardGrid OutDirection{};
  bool bPlaying = false;
  // Added with the board drawing: sprFood, sprFood2, sprPiece[10], sprTile,
  // sprWall[11] (sprite surfaces), then BltEffects, dwBltFlags, rcTile.
  TBoardGrid InDirection{};
  std::int8_t iLastDirection = 0;
  float fScore = 0.0f;
  std::int8_t iDirection = 0;
  float fLength = 0.0f;
  std::int32_t iBonusCol = 0;
  std::int32_t iBonusRow = 0;
  std::int32_t iTimeLeft = 0;
  TBoardGrid Board{};
  TBoardGrid Maze{};
  std::int32_t iLevel = 0;
  std::array<std::string, 17> Words;  // slots 1..16; slot 0 unused
  std::string szLocation;             // the program's folder, with its separator
  bool svShowMoves = false;
  std::string szMazeName;

  // Also prints every line written to the memo on standard output.
  bool bMemoToStdout = false;

  // ---- Game (game/) ----
  void NewGame();
  void ClockTimer(TObject* Sender);
  void StepSerpent();
  static TCell NextCell(int direction, int col, int row);
  bool IsOpposite(int direction) const;
  void PlaceFood();
  void PlaceBonusFood();
  int Random(int n);
  void Randomize(std::uint32_t seed);
  void LoadMaze();
  void DrawBoard();
  // Added with start-up: FormCreate.

  // ---- Console (console/) ----
  void ExecCommand(const std::string& line, bool bEcho);
  int ParseCommandLine(const std::string& line);

  // A script being run by EXEC: its name as given and the file it stands for.
  struct TRunningScript {
    std::string Name;
    std::string Identity;
  };

 private:
  void WriteMemo(const std::string& line);
  bool FirstFloor(TCell& cell) const;
  // The EXEC reply, or nothing when the file cannot be opened.
  std::optional<std::string> RunScript(const std::string& fileName);

  std::mt19937 fRandom;
  std::vector<TRunningScript> fScriptChain;  // scripts running now, outermost first
};
