// A long run of games played through command lines by a random player on the
// fake sound device and the fake display; the game state's invariants are
// checked after every tick, and every tick draws a frame.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/KeyComs.h"
#include "engine/E_DDraw.h"
#include "game/MainForm.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeWaveDevice.h"
#include "platform/vcl/SysUtils.h"
#include "sound/WaveSound2.h"
#include "tests/support/BoardInvariants.h"
#include "tests/support/TempFolder.h"

#if defined(__SANITIZE_ADDRESS__)
#define VIPLA_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIPLA_SOAK_ASAN 1
#endif
#endif
#if defined(VIPLA_SOAK_ASAN)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr long kDefaultTicks = 1000000;
constexpr long kDefaultDrawnTicks = 30000;

// Keys bound by CONFIG.CFG.
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyEscape = 27;
constexpr int kKeyFor[] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};  // by direction

constexpr unsigned kIntervals[] = {100, 600, 550, 400, 350, 290, 210, 160, 110, 70, 40};

// VIPLA_SOAK_TICKS shortens (or lengthens) both runs, for valgrind.
long SoakTicks(long ticks) {
  const char* text = std::getenv("VIPLA_SOAK_TICKS");
  if (text == nullptr) return ticks;
  char* end = nullptr;
  const long asked = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && asked > 0 ? asked : ticks;
}

// Bytes the program holds on the heap now.
std::size_t HeapInUse() {
#if defined(VIPLA_SOAK_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

int Count(const TMainForm& form, std::int32_t code) {
  int n = 0;
  for (const auto& row : form.Board) {
    for (std::int32_t v : row) n += v == code ? 1 : 0;
  }
  return n;
}

TCell HeadOf(const TMainForm& form) {
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      if (static_cast<float>(form.Board[r][c]) == form.fLength) return {c, r};
    }
  }
  return {-1, -1};
}

// What holds on every tick, in progress or not; the first broken rule, or empty.
std::string CheckAlways(const TMainForm& form) {
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      const std::int32_t v = form.Board[r][c];
      const bool piece = IsPiece(v);
      if (!piece && v != kCellWall && v != kCellFloor && v != kCellFood && v != kCellBonus) {
        return "stray code " + std::to_string(v);
      }
      const std::int32_t m = form.Maze[r][c];
      if (m != kCellWall && m != kCellFloor) return "stray maze code " + std::to_string(m);
      for (std::int32_t d : {form.InDirection[r][c], form.OutDirection[r][c]}) {
        if (piece ? (d < 0 || d > 3) : d != -1) return "direction " + std::to_string(d) + " on a cell";
      }
    }
  }
  if (form.iDirection < 0 || form.iDirection > 3) return "direction out of range";
  if (form.iLevel > 10) return "level above 10";
  if (form.fScore != static_cast<float>(static_cast<long>(form.fScore))) return "score not whole";
  if (form.fLength < 7.0f || form.fLength != static_cast<float>(static_cast<long>(form.fLength))) {
    return "length not whole or below 7";
  }
  if (form.iTimeLeft < 0 || form.iTimeLeft > 20) return "time left out of range";
  if (form.C_Memo->Lines.Count() > 30) return "memo over 30 lines";
  if (std::find(std::begin(kIntervals), std::end(kIntervals), form.Clock->Interval()) == std::end(kIntervals)) {
    return "tick interval not from the level table";
  }
  return {};
}

struct TSnapshot {
  TBoardGrid Board, In, Out;
  float Score;
  std::int32_t TimeLeft;
  bool operator==(const TSnapshot&) const = default;
};

TSnapshot Snap(const TMainForm& form) {
  return {form.Board, form.InDirection, form.OutDirection, form.fScore, form.iTimeLeft};
}

struct TTally {
  long Ticks = 0, Games = 0, Meals = 0, Collisions = 0, Pauses = 0, Menus = 0, Scripts = 0, Sounds = 0;
  long Levels = 0, Refused = 0, Mazes = 0;
  int LongestSerpent = 0;
};

class TSoak {
 public:
  // `drawn`: the program's start-up on the fake display, so that every tick draws
  // a frame; otherwise the display never starts and the ticks run the rules alone.
  explicit TSoak(bool drawn) : fDrawn(drawn), fChooser(20261215) {
    for (const auto& entry : std::filesystem::directory_iterator(VIPLA_TEST_DATA_DIR)) {
      const std::filesystem::path& path = entry.path();
      if (entry.is_regular_file() && (path.extension() == ".maz" || path.filename() == "CONFIG.CFG")) {
        std::filesystem::copy_file(path, fFolder.Path() / path.filename());
        if (path.extension() == ".maz") fMazes.push_back(path.filename().string());
      }
    }
    // Mazes a player might have lying around: all walls, a short file, CR LF ends, stray characters.
    fFolder.Write("walls.maz", std::string(12 * 20, '1'));
    fFolder.Write("short.maz", "11111111111111111111\r\n10000000000000000001\r\n");
    fFolder.Write("odd.maz", "x0000000000000000000\n1x0x0x0x0x\n\n" + std::string(40, '0') + "\n");
    fOddMazes = {"walls.maz", "short.maz", "odd.maz", "missing.maz"};

    fFolder.Write("turns.cfg", "+UP\n+LEFT\r\n\n+DOWN\n+RIGHT");
    fFolder.Write("levels.cfg", "LEVEL 3\nLEVEL 12\nLEVEL 05\nLEVEL\nLEVEL 7\n");
    fFolder.Write("nested.cfg", "ECHO nested\nEXEC turns.cfg\nSOUND GET_VOLUME\nEXEC levels.cfg\n# done\n");
    fFolder.Write("self.cfg", "ECHO once\nEXEC self.cfg\n");
    fFolder.Write("bad.cfg", "LEVEL 2\nLEVEL two\nLEVEL 9\n");
    fFolder.Write("keys.cfg", "UNBINDALL\nEXEC CONFIG.CFG\nBIND q QUIT\nBIND q\n");

    if (fDrawn) {
      // The start-up of the program: display, tiles, sound, CONFIG.CFG from this folder, a first game.
      fDisplay.SetDesktop({1024, 768, 32});
      fForm.FormCreate(nullptr);
    } else {
      fForm.Sound2->Init(2, 11025, 16);
      fForm.ExecCommand("GET_LOCATION", true);
      fForm.ExecCommand("EXEC CONFIG.CFG", true);
    }
    fForm.Randomize(7);
  }

  const std::vector<std::string>& MessageBoxes() const { return fBoxes.Texts; }

  TTally Run(long ticks) {
    Press('N');
    StartedGame();
    while (fTally.Ticks < ticks) {
      Act();
      if (!fForm.Clock->Enabled()) continue;  // paused or behind the menu: no tick comes
      Tick();
      if (::testing::Test::HasFatalFailure()) break;
      if (fTally.Ticks == ticks / 20) fHeapAfterWarmUp = HeapInUse();
    }
    fHeapAtEnd = HeapInUse();

    return fTally;
  }

  std::size_t HeapAfterWarmUp() const { return fHeapAfterWarmUp; }
  std::size_t HeapAtEnd() const { return fHeapAtEnd; }

 private:
  unsigned Roll(unsigned n) { return fChooser() % n; }

  // What the key handler does with a key press.
  void Press(int key) { fForm.ExecCommand(fForm.KeyComs->GetCommand(key), true); }

  // A command that must not raise.
  void Type(const std::string& line) { fForm.ExecCommand(line, true); }

  // A command that may raise the conversion error or a script's error: the form reports it and goes on.
  void TypeMayFail(const std::string& line) {
    try {
      fForm.ExecCommand(line, true);
    } catch (const Exception&) {
      ++fTally.Refused;
    }
  }

  void StartedGame() {
    ++fTally.Games;
    fFoodExpected = Count(fForm, kCellFood) == 1;
    ASSERT_TRUE(fFoodExpected || Count(fForm, kCellFloor) == 0) << "a new game without food on a board with floor";
    ASSERT_TRUE(fForm.bPlaying);
    ASSERT_EQ(fForm.fLength, 7.0f);
    ASSERT_EQ(fForm.fScore, 0.0f);
  }

  // Mostly one of the game's mazes, now and then an odd one.
  void NameMaze() {
    ++fTally.Mazes;
    const std::vector<std::string>& from = Roll(8) == 0 ? fOddMazes : fMazes;
    Type("SZMAZENAME " + from[Roll(static_cast<unsigned>(from.size()))]);
  }

  // The way the player wants to go: toward the food over free cells, mostly.
  int Steer() {
    const TCell head = HeadOf(fForm);
    if (head.Row < 0) return -1;
    TCell food{-1, -1};
    for (int r = 0; r < kBoardRows; ++r) {
      for (int c = 0; c < kBoardCols; ++c) {
        if (fForm.Board[r][c] == kCellFood || fForm.Board[r][c] == kCellBonus) food = {c, r};
      }
    }
    int best = -1, bestDistance = 1 << 20;
    for (int d = 0; d < 4; ++d) {
      if (fForm.IsOpposite(d)) continue;
      const TCell next = TMainForm::NextCell(d, head.Col, head.Row);
      if (fForm.Board[next.Row][next.Col] < kCellFloor) continue;
      int distance = static_cast<int>(Roll(4));  // ties broken at random
      if (food.Row >= 0) {
        const int dc = std::abs(next.Col - food.Col), dr = std::abs(next.Row - food.Row);
        distance += 8 * (std::min(dc, kBoardCols - dc) + std::min(dr, kBoardRows - dr));
      }
      if (distance < bestDistance) {
        best = d;
        bestDistance = distance;
      }
    }
    return best;
  }

  void Act() {
    if (!fForm.bPlaying) {
      // A few ticks of the last picture, then a new game by key or by typing.
      if (fForm.Clock->Enabled() && Roll(4) != 0) return;
      if (Roll(6) == 0) NameMaze();
      Roll(2) == 0 ? Press('N') : Type("new_game");
      StartedGame();
      return;
    }
    if (!fForm.Clock->Enabled()) {
      // Paused or behind the menu: come back soon.
      if (Roll(3) == 0) fForm.MenuP->Visible() ? Press(kKeyEscape) : Press('P');
      return;
    }
    const unsigned roll = Roll(10000);
    if (roll < 8000) {
      const int way = Steer();
      if (way >= 0 && way != fForm.iDirection) Press(kKeyFor[way]);
    } else if (roll < 9300) {
      // nothing: the serpent goes on
    } else if (roll < 9500) {
      Press(kKeyFor[Roll(4)]);  // a careless turn
    } else if (roll < 9540) {
      Press(kKeyFor[Roll(4)]);  // two turns in one tick
      Press(kKeyFor[Roll(4)]);
    } else if (roll < 9600) {
      ++fTally.Pauses;
      Roll(2) == 0 ? Press('P') : Type("pause");
    } else if (roll < 9620) {
      ++fTally.Menus;
      Press(kKeyEscape);
    } else if (roll < 9680) {
      ++fTally.Levels;
      static const char* levels[] = {"1", "5", "10", "12", "0", "05", "-3", "+4", "", "x9", "2147483648"};
      const int before = fForm.iLevel;
      TypeMayFail(std::string("LEVEL ") + levels[Roll(std::size(levels))]);
      if (fForm.iLevel > 10) ADD_FAILURE() << "level above 10 after " << before;
    } else if (roll < 9760) {
      ++fTally.Sounds;
      static const char* words[] = {"PLAY Food.wav", "GET_VOLUME", "STOP", "PAUSE",        "RESUME",
                                    "OFF",           "ON",         "INIT", "bogus",        "PLAY missing.wav",
                                    "GET_PITCH",     "SET_PITCH",  "",     "play Food.wav"};
      Type(std::string("SOUND ") + words[Roll(std::size(words))]);
      if (Roll(3) == 0) Type("SOUND ON");
      // The fake's own record of the formats asked for would grow with every INIT.
      fDevice.Queries.clear();
      fDevice.Opened.clear();
    } else if (roll < 9820) {
      ++fTally.Scripts;
      static const char* scripts[] = {"turns.cfg", "levels.cfg", "nested.cfg", "self.cfg",
                                      "bad.cfg",   "keys.cfg",   "none.cfg",   "CONFIG.CFG"};
      TypeMayFail(std::string("EXEC ") + scripts[Roll(std::size(scripts))]);
      if (fForm.KeyComs->GetCommand('N') != "NEW_GAME") Type("EXEC CONFIG.CFG");
    } else if (roll < 9850) {
      NameMaze();
    } else if (roll < 9870) {
      Press('N');
      StartedGame();
    } else if (roll < 9930) {
      static const char* lines[] = {"ECHO a  b", "RANDOM",  "RANDOM -5", "RANDOM 0", "svshowmoves 1", "SVSHOWMOVES 0",
                                    "BIND F5",   "foo bar", "  ",        "# remark", "GET_LOCATION"};
      TypeMayFail(lines[Roll(std::size(lines))]);
    }
  }

  void Tick() {
    const bool wasPlaying = fForm.bPlaying;
    const TSnapshot before = Snap(fForm);
    const float scoreBefore = fForm.fScore;
    const int level = fForm.iLevel;
    const int timeLeft = fForm.iTimeLeft;
    fForm.C_Memo->Lines.Clear();
    const int frames = fDisplay.PresentCount;
    fForm.Clock->Timer();
    ++fTally.Ticks;
    if (fDrawn) {
      ASSERT_TRUE(fForm.DD7->Running) << "the display stopped at tick " << fTally.Ticks;
      ASSERT_EQ(fDisplay.PresentCount, frames + 1) << "no frame drawn at tick " << fTally.Ticks;
    }

    const std::string always = CheckAlways(fForm);
    ASSERT_TRUE(always.empty()) << always << " at tick " << fTally.Ticks;
    if (!wasPlaying) {
      ASSERT_TRUE(Snap(fForm) == before) << "a game that is over changed at tick " << fTally.Ticks;
      return;
    }
    if (!fForm.bPlaying) {
      ++fTally.Collisions;
      ASSERT_GE(fForm.C_Memo->Lines.Count(), 1);
      EXPECT_EQ(Trim(fForm.C_Memo->Lines[0]), "Game Over");
      return;
    }
    if (fForm.C_Memo->Lines.Count() > 0) {
      // A meal: the sound command's reply is the one line of the tick.
      ++fTally.Meals;
      const std::string& reply = fForm.C_Memo->Lines[0];
      EXPECT_TRUE(reply.ends_with("Food.wav is being played") || reply == "Sound turned off") << reply;
      const float gained = fForm.fScore - scoreBefore;
      const int bonus = (level / 2 + 2) * timeLeft;  // whole numbers, as the rules count the golden egg
      EXPECT_TRUE(gained == static_cast<float>(level) || gained == static_cast<float>(bonus))
          << gained << " points at level " << level;
    }
    // Food runs out only when no floor was left to put it on.
    if (fFoodExpected && Count(fForm, kCellFood) == 0) {
      ASSERT_LE(Count(fForm, kCellFloor), 2) << "food gone with floor left, tick " << fTally.Ticks;
      fFoodExpected = false;
    }
    const std::string broken = test::CheckInProgress(fForm, fFoodExpected);
    ASSERT_TRUE(broken.empty()) << broken << " at tick " << fTally.Ticks;
    fTally.LongestSerpent = std::max(fTally.LongestSerpent, static_cast<int>(fForm.fLength));
  }

  const bool fDrawn;
  test::TWorkFolder fFolder{"vipla-soak"};
  fake::TFakeWave fDevice;
  fake::TFakeDisplayGuard fDisplay;
  fake::TMessageBoxRecorder fBoxes;
  TMainForm fForm{nullptr};
  std::mt19937 fChooser;
  std::vector<std::string> fMazes;
  std::vector<std::string> fOddMazes;
  TTally fTally;
  bool fFoodExpected = true;
  std::size_t fHeapAfterWarmUp = 0;
  std::size_t fHeapAtEnd = 0;
};

void Soak(bool drawn, long ticks) {
  TSoak soak(drawn);
  const TTally t = soak.Run(ticks);
  std::printf(
      "soak: %ld ticks, %ld games, %ld meals, %ld collisions, longest serpent %d; %ld pauses, %ld menus, "
      "%ld level changes, %ld sound commands, %ld scripts, %ld maze names, %ld refused lines; heap %zu bytes "
      "after the first twentieth, %zu at the end\n",
      t.Ticks, t.Games, t.Meals, t.Collisions, t.LongestSerpent, t.Pauses, t.Menus, t.Levels, t.Sounds, t.Scripts,
      t.Mazes, t.Refused, soak.HeapAfterWarmUp(), soak.HeapAtEnd());
  EXPECT_EQ(t.Ticks, ticks);
  EXPECT_TRUE(soak.MessageBoxes().empty()) << soak.MessageBoxes().front();
  // The player is good enough to play real games, and every kind of action came up.
  EXPECT_GT(t.Meals, t.Games);
  EXPECT_GT(t.LongestSerpent, 12);
  for (long n : {t.Pauses, t.Menus, t.Levels, t.Sounds, t.Scripts, t.Mazes, t.Refused}) EXPECT_GT(n, 0);
  // No growth once warm: what is still allowed is the small stores that fill up
  // in the first games (recent texts, the font's glyphs), not a few bytes a tick.
  constexpr std::size_t kWarmingSlack = 256 * 1024;
  EXPECT_LE(soak.HeapAtEnd(), soak.HeapAfterWarmUp() + kWarmingSlack)
      << "the heap grew from " << soak.HeapAfterWarmUp() << " to " << soak.HeapAtEnd() << " bytes";
}

// A million ticks of the rules, with the display not started.
TEST(Soak, GamesThroughCommandLinesKeepTheGameStateSound) { Soak(false, SoakTicks(kDefaultTicks)); }

// Fewer ticks, each drawing a whole frame on the fake display as the program does.
TEST(Soak, DrawnGamesKeepTheDisplayRunning) { Soak(true, SoakTicks(kDefaultDrawnTicks)); }

}  // namespace
