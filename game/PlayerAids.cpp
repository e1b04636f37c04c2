// What the game does for its player beyond the rules: the turn queue, the
// ready start, the session's best scores and the overlays over the picture
// (Ready, Paused, Game Over with the crash cell, key hints under the menu).
#include <algorithm>
#include <array>
#include <cctype>

#include "game/MainForm.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr int kMaxTurnQueue = 3;
constexpr LONG kBoardRight = kBoardLeft + kBoardCols * kTileEdge;  // picture pixels
constexpr LONG kBoardBottom = kBoardTop + kBoardRows * kTileEdge;
constexpr LONG kBoardMiddle = kBoardTop + kBoardRows / 2 * kTileEdge;
constexpr int kHintsGap = 10;  // pixels between the menu and the lines under it
constexpr int kLineStep = 22;  // pixels from one line under the menu to the next

// Ready and Paused stand over the top rows, clear of the serpent's start, or
// over the bottom rows when food lies under the top ones and the console,
// which opens over the bottom, is not up.
constexpr LONG kPanelRows = 4;
constexpr LONG kPanelHeight = kPanelRows * kTileEdge;
constexpr RECT kTopArea{kBoardLeft, kBoardTop, kBoardRight, kBoardTop + kPanelHeight};
constexpr RECT kBottomArea{kBoardLeft, kBoardBottom - kPanelHeight, kBoardRight, kBoardBottom};

RECT PanelArea(const TBoardGrid& board, bool consoleShown) {
  if (consoleShown) return kTopArea;
  for (LONG row = 0; row < kPanelRows; ++row) {
    for (const std::int32_t cell : board[static_cast<std::size_t>(row)]) {
      if (cell == kCellFood || cell == kCellBonus) return kBottomArea;
    }
  }
  return kTopArea;
}

// A key's name as the overlays show it.
std::string ShownKeyName(const TKeyBindings& keys, int key) {
  std::string name = keys.GetKeyName(key);
  if (name == "Escape") return "Esc";
  if (name == "Control") return "Ctrl";
  if (name == "PageUp") return "PgUp";
  if (name == "PageDown") return "PgDn";
  return name;
}

// The key of the shortest name bound to the command ("P" before "Pause"), or empty.
std::string KeyFor(const TKeyBindings& keys, std::string_view command) {
  std::string best;
  for (int key : keys.KeysBoundTo(command)) {
    std::string name = ShownKeyName(keys, key);
    if (best.empty() || name.size() < best.size()) best = std::move(name);
  }
  return best;
}

// Sets of four keys named as a whole, in the order up, left, down, right.
const std::pair<std::array<const char*, 4>, const char*> kNamedSets[] = {
    {{"Up", "Left", "Down", "Right"}, "arrows"},
    {{"SwipeUp", "SwipeLeft", "SwipeDown", "SwipeRight"}, "swipes"},
    {{"PadUp", "PadLeft", "PadDown", "PadRight"}, "D-pad"},
    {{"PadLStickUp", "PadLStickLeft", "PadLStickDown", "PadLStickRight"}, "left stick"},
    {{"PadRStickUp", "PadRStickLeft", "PadRStickDown", "PadRStickRight"}, "right stick"},
};

// The keys of the four turns as sets, lowest key first: the named sets whole,
// the other keys read across ("arrows or WASD or D-pad").
std::string SteerKeys(const TKeyBindings& keys) {
  constexpr std::string_view kTurns[] = {"+UP", "+LEFT", "+DOWN", "+RIGHT"};
  std::array<std::vector<int>, 4> bound;
  for (std::size_t t = 0; t < 4; ++t) bound[t] = keys.KeysBoundTo(kTurns[t]);

  std::vector<std::pair<int, std::string>> sets;  // lowest key, as shown
  for (const auto& [names, shown] : kNamedSets) {
    std::array<int, 4> codes{};
    bool whole = true;
    for (std::size_t t = 0; t < 4; ++t) {
      codes[t] = keys.GetKeyNumber(names[t]);
      whole = whole && std::find(bound[t].begin(), bound[t].end(), codes[t]) != bound[t].end();
    }
    if (!whole) continue;
    for (std::size_t t = 0; t < 4; ++t) std::erase(bound[t], codes[t]);
    sets.emplace_back(*std::min_element(codes.begin(), codes.end()), shown);
  }
  // Keys named by one character go with each other, the named keys likewise.
  for (const bool letters : {true, false}) {
    std::array<std::vector<int>, 4> kind;
    std::size_t across = 0;
    for (std::size_t t = 0; t < 4; ++t) {
      for (int key : bound[t]) {
        if ((ShownKeyName(keys, key).size() == 1) == letters) kind[t].push_back(key);
      }
      across = std::max(across, kind[t].size());
    }
    for (std::size_t i = 0; i < across; ++i) {
      std::string shown;
      int lowest = 256;
      for (const auto& turn : kind) {
        if (i >= turn.size()) continue;
        shown += (shown.empty() || letters ? "" : " ") + ShownKeyName(keys, turn[i]);
        lowest = std::min(lowest, turn[i]);
      }
      sets.emplace_back(lowest, shown);
    }
  }
  std::stable_sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& set : sets) text += (text.empty() ? "" : " or ") + set.second;
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// "N  new game   Esc  menu" from the keys bound now; commands without a key are left out.
std::string KeyLine(const TKeyBindings& keys,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> items) {
  std::string line;
  for (const auto& [command, meaning] : items) {
    const std::string key = KeyFor(keys, command);
    if (key.empty()) continue;
    line += (line.empty() ? "" : "   ") + key + "  " + std::string(meaning);
  }
  return line;
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

}  // namespace

TTurnOutcome TMainForm::TakeTurn(int direction) {
  if (bWaiting && iQueuedTurns == 0 && AreOpposite(iLastDirection, direction)) {
    // One cell long, the waiting serpent has nothing to reverse into: it turns round where it stands.
    iDirection = iLastDirection = static_cast<std::int8_t>(direction);
    InDirection[kStartRow][kStartCol] = OutDirection[kStartRow][kStartCol] = iDirection;
  }
  if (svTurnQueue == 0) {
    if (IsOpposite(direction)) return TTurnOutcome::Refused;
    iDirection = static_cast<std::int8_t>(direction);
  } else {
    // Judged against the direction the serpent will have when this turn is taken.
    const int ahead = iQueuedTurns > 0 ? TurnQueue[static_cast<std::size_t>(iQueuedTurns - 1)] : iLastDirection;
    if (AreOpposite(ahead, direction)) return TTurnOutcome::Refused;
    if (direction != ahead) {
      if (iQueuedTurns >= svTurnQueue) return TTurnOutcome::Refused;
      TurnQueue[static_cast<std::size_t>(iQueuedTurns++)] = static_cast<std::int8_t>(direction);
    } else if (!bWaiting) {
      return TTurnOutcome::Dropped;  // a held key's repeats, or a turn the serpent is already making
    }
  }
  if (bWaiting) {
    bWaiting = false;
    Clock->SetEnabled(true);
  }
  return TTurnOutcome::Accepted;
}

void TMainForm::SetTurnQueue(int turns) {
  svTurnQueue = std::clamp(turns, 0, kMaxTurnQueue);
  iQueuedTurns = std::min(iQueuedTurns, svTurnQueue);
}

void TMainForm::TakeQueuedTurn() {
  if (iQueuedTurns == 0) return;
  iDirection = TurnQueue[0];
  std::copy(TurnQueue.begin() + 1, TurnQueue.begin() + iQueuedTurns, TurnQueue.begin());
  --iQueuedTurns;
}

void TMainForm::ReadyNewGame() {
  iQueuedTurns = 0;
  bWaiting = svReadyStart;
  bGameOverShown = false;
  Overlays.SetPoints(std::nullopt);
}

void TMainForm::ShowGameOver(TCell crash) {
  CrashCell = crash;
  bGameOverShown = true;
  iPlayedLevel = iLevel;
  float& best = fSessionBest[{iPlayedLevel, szPlayedMaze}];
  best = std::max(best, fScore);
  RefreshOverlays();
}

void TMainForm::ShowPoints(TCell cell, float points) {
  if (!svOverlays) return;
  Overlays.SetPoints(TOverlayPoints{"+" + FloatToStr(points), CellRect(cell), vcl::NowMs()});
}

float TMainForm::SessionBest(int level, const std::string& maze) const {
  const auto found = fSessionBest.find({level, maze});
  return found == fSessionBest.end() ? 0.0f : found->second;
}

RECT TMainForm::CellRect(TCell cell) const {
  const LONG edgeX = rcTile.right > 0 ? rcTile.right : kTileEdge;
  const LONG edgeY = rcTile.bottom > 0 ? rcTile.bottom : kTileEdge;
  const LONG left = kBoardLeft + cell.Col * edgeX;
  const LONG top = kBoardTop + cell.Row * edgeY;
  return RECT{left, top, left + edgeX, top + edgeY};
}

void TMainForm::RefreshOverlays() {
  LevelTB->TickNumbers = svOverlays;
  if (!svOverlays) {
    Overlays.Clear();
    return;
  }
  const TKeyBindings& keys = ConsoleLink->KeyBindings();
  const bool menuShown = MenuP->Visible();
  TOverlayPanel panel;
  std::optional<RECT> mark;
  std::optional<TOverlayArrow> arrow;
  if (bGameOverShown) {
    mark = CellRect(CrashCell);
    if (!menuShown) {
      std::string best = "Session best, level " + IntToStr(iPlayedLevel);
      if (!szPlayedMaze.empty()) best += " on " + FileNameOf(szPlayedMaze);
      best += ": " + FloatToStr(SessionBest(iPlayedLevel, szPlayedMaze));
      panel = {TOverlayKind::GameOver,
               "Game Over",
               {"Score: " + FloatToStr(fScore), best, KeyLine(keys, {{"NEW_GAME", "new game"}, {"SHOW_MENU", "menu"}})},
               // The half of the board the serpent did not crash in.
               CrashCell.Row < kBoardRows / 2 ? RECT{kBoardLeft, kBoardMiddle, kBoardRight, kBoardBottom}
                                              : RECT{kBoardLeft, kBoardTop, kBoardRight, kBoardMiddle}};
    }
  } else if (bPlaying && !menuShown && bWaiting) {
    const std::string steer = SteerKeys(keys);
    panel = {TOverlayKind::Ready,
             "Ready",
             {steer.empty() ? "+UP +LEFT +DOWN +RIGHT in the console steer" : steer + "  steer",
              "the first turn, any way, starts the game",
              "eat the apples; the golden egg is worth more the sooner it is eaten"},
             PanelArea(Board, Console_P->Visible())};
    arrow = TOverlayArrow{CellRect({kStartCol, kStartRow}), iDirection};
  } else if (bPlaying && !menuShown && Clock->Enabled() && Clock->Held()) {
    panel = {TOverlayKind::Paused,
             "Paused",
             {"the game goes on when the console closes"},
             PanelArea(Board, Console_P->Visible())};
  } else if (bPlaying && !menuShown && !Clock->Enabled()) {
    panel = {TOverlayKind::Paused,
             "Paused",
             {KeyLine(keys, {{"PAUSE", "resume"}, {"SHOW_MENU", "menu"}})},
             PanelArea(Board, Console_P->Visible())};
  }
  // Lines without a key to name are left out.
  std::erase(panel.Lines, std::string());
  Overlays.SetPanel(std::move(panel));
  Overlays.SetMark(mark);
  Overlays.SetArrow(arrow);

  TOverlayLine status;
  TOverlayLine hints;
  if (menuShown) {
    std::string maze = FileNameOf(szMazeName);
    if (maze.size() > 4 && UpperCase(maze.substr(maze.size() - 4)) == ".MAZ") maze.erase(maze.size() - 4);
    status.Text = "Level " + IntToStr(iLevel) + (maze.empty() ? "" : " \xB7 " + maze);
    status.X = MenuP->Left + MenuP->Width / 2;
    status.Y = MenuP->Top + MenuP->Height + kHintsGap;

    // A game under way waits behind the menu until Escape brings it back.
    const bool waitingGame = bPlaying && !bWaiting && !bGameOverShown;
    const std::string steer = SteerKeys(keys);
    hints.Text = KeyLine(keys, {{"PAUSE", "pause"}, {"SHOW_MENU", waitingGame ? "resume" : "menu"}});
    if (!steer.empty()) hints.Text = steer + "  steer" + (hints.Text.empty() ? "" : "   ") + hints.Text;
    hints.Text += (hints.Text.empty() ? "" : "   ") + std::string("`~  console");
    const std::string help = KeyLine(keys, {{"HELP", "help"}});
    if (!help.empty()) hints.Text += "   " + help;
    hints.X = status.X;
    hints.Y = status.Y + kLineStep;
  }
  Overlays.SetStatus(std::move(status));
  Overlays.SetHints(std::move(hints));
}
