// The main form: the window's controls and components, and all state of the
// game. The game methods are defined in game/, the console ones in console/;
// the form is put together by console/, which also makes its console link.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/ConsoleLink.h"
#include "platform/ddraw/ComPtr.h"
#include "platform/ddraw/DDraw.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TKeyComs;
class TWaveSound2;
class TE_DDraw;
class TE_DDSurface;

// A cell of the board by column and row.
struct TCell {
  int Col = 0;
  int Row = 0;
  bool operator==(const TCell&) const = default;
};

// What a turn command did with its turn.
enum class TTurnOutcome { Accepted, Refused, Dropped };

// What the program's entry settles before the main form is made; tests set it too.
struct TStartOptions {
  std::optional<std::uint32_t> Seed;  // seeds the generator instead of the clock
  bool MemoToStdout = false;          // the new form's bMemoToStdout
};

class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* AOwner);
  ~TMainForm() override;

  // ---- Controls and components (owned by the form) ----
  TPanel* Console_P = nullptr;
  TEdit* C_Edit = nullptr;  // child of Console_P
  TMemo* C_Memo = nullptr;  // child of Console_P; newest line at the top
  TPanel* MenuP = nullptr;
  TLabel* Label1 = nullptr;
  TButton* NewGameB = nullptr;
  TButton* LevelB = nullptr;
  TButton* MazeB = nullptr;
  TButton* ExitB = nullptr;
  TGroupBox* LevelGB = nullptr;
  TTrackBar* LevelTB = nullptr;
  TButton* LOkB = nullptr;
  TGroupBox* MazeGB = nullptr;
  TFileListBox* MazeList = nullptr;
  TButton* MOkB = nullptr;
  TWaveSound2* Sound2 = nullptr;
  TTimer* Clock = nullptr;
  TE_DDraw* DD7 = nullptr;
  TE_DDSurface* DDScene7 = nullptr;
  TKeyComs* KeyComs = nullptr;
  std::unique_ptr<TConsoleLink> ConsoleLink;  // what the game calls of the console

  // ---- Game state ----
  TBoardGrid OutDirection{};
  bool bPlaying = false;
  TComPtr<IDirectDrawSurface7> sprFood;
  TComPtr<IDirectDrawSurface7> sprFood2;
  std::array<TComPtr<IDirectDrawSurface7>, 10> sprPiece;
  TComPtr<IDirectDrawSurface7> sprTile;
  std::array<TComPtr<IDirectDrawSurface7>, 11> sprWall;
  DDBLTFX BltEffects{};
  DWORD dwBltFlags = 0;
  RECT rcTile{};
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

  // ---- Player aids: console variables off when the program starts ----
  int svTurnQueue = 0;                     // 0..3 turns kept for the coming moves
  bool svReadyStart = false;               // a new game waits for its first turn or PAUSE
  std::array<std::int8_t, 3> TurnQueue{};  // directions, oldest first
  int iQueuedTurns = 0;
  bool bWaiting = false;          // the game set up waits for its first turn
  bool bGameOverShown = false;    // the Game Over panel is up
  TCell CrashCell;                // the cell the serpent ran into last
  std::string szPlayedMaze;       // the maze file the board was last read from
  bool svConsoleFocus = false;    // the open console holds the keyboard and the game's clock
  bool svMenuKeys = false;        // bound keys, Escape and the pickers work while a control holds the focus
  bool svOverlays = false;        // the controls layer's panels, lines, marks and numbers over the picture
  std::int32_t iPlayedLevel = 0;  // the level of the game that ended last

  // Also prints every line written to the memo on standard output.
  bool bMemoToStdout = false;

  // Read when a form is made and by its FormCreate, which runs during creation.
  static inline TStartOptions StartOptions;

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

  // ---- Player aids (game/PlayerAids.cpp) ----
  // A turn command's turn: queued, taken at once, refused or dropped.
  TTurnOutcome TakeTurn(int direction);
  // SVTURNQUEUE's value, held to 0..3; turns beyond it are dropped.
  void SetTurnQueue(int turns);
  // The oldest queued turn becomes the direction; the tick calls it before a move.
  void TakeQueuedTurn();
  // Called by NewGame once the game is set up.
  void ReadyNewGame();
  // Called by the move that ends the game, with the cell the head ran into.
  void ShowGameOver(TCell crash);
  // Called by the move that eats the golden egg, with its cell and the points it gave.
  void ShowPoints(TCell cell, float points);
  // The best score of this session at a level on a maze file; 0 when none.
  float SessionBest(int level, const std::string& maze) const;
  // Brings the overlays over the picture in line with the game and the key bindings.
  void RefreshOverlays();
  // A board cell in picture pixels, at the tiles' size.
  RECT CellRect(TCell cell) const;

  // ---- Start-up and board drawing (game/) ----
  // Makes the game's components (sound, clock, display, scene); called by the constructor.
  void CreateGameComponents();
  void FormCreate(TObject* Sender);
  int SerpentPiece(int col, int row) const;
  int WallPiece(int col, int row) const;
  bool IsNeighbour(int col, int row, std::int32_t code, int direction) const;
  void SetupTiles();

  // ---- Console (console/) ----
  void ExecCommand(const std::string& line, bool bEcho) { ConsoleLink->ExecCommand(line, bEcho); }
  int ParseCommandLine(const std::string& line);

  // ---- Console panel, keyboard and menus (console/) ----
  // Makes the controls of the console and menu panels; called by the constructor.
  void CreateConsoleAndMenus();
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void CKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void CKeyPress(TObject* Sender, char& Key);
  void MenuClick(TObject* Sender);
  // Shows the console panel; its memo takes over from the notify lines. With
  // svConsoleFocus the edit box takes the keyboard and the game's clock waits.
  void OpenConsole();
  // Hides it; the keyboard goes back to what held it before the console took it.
  void CloseConsole();
  // SHOW_MENU showed the menu: with svMenuKeys its first button takes the keyboard.
  void MenuShown();

  // Writes a line as the newest of the memo.
  void WriteMemo(const std::string& line);
  // The EXEC reply, or nothing when the file cannot be opened.
  std::optional<std::string> RunScript(const std::string& fileName);

  // A script being run by EXEC: its name as given and the file it stands for.
  struct TRunningScript {
    std::string Name;
    std::string Identity;
  };

 private:
  bool FirstFloor(TCell& cell) const;

  // The group box of the picker holding the focused control, or null.
  TGroupBox* FocusedPicker() const;
  // Hides a picker without applying it; the focus goes back to its button.
  void CancelPicker(TGroupBox* picker);

  std::mt19937 fRandom;
  TControl* fFocusBeforeConsole = nullptr;  // what held the keyboard when the console took it
  bool fConsoleTookFocus = false;
  std::vector<TRunningScript> fScriptChain;                   // scripts running now, outermost first
  std::map<std::pair<int, std::string>, float> fSessionBest;  // (level, maze file) -> score; memory only
};
