// The command interpreter, the line splitter and the running of scripts.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "console/CommandTable.h"
#include "console/ExecError.h"
#include "console/FormConsole.h"
#include "console/KeyComs.h"
#include "game/MainForm.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Module.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SysUtils.h"
#include "platform/winmm/MMSystem.h"
#include "sound/WaveSound2.h"

namespace {

constexpr int kMemoLines = 30;
// The split fills word slots 1 to 16, with slot 0 unused, but only slots 1 to 15 are copied into
// Words, so a sixteenth word is read and then dropped.
constexpr int kScratchWords = 16;
constexpr int kStoredWords = 15;

// Tick interval (ms) for the level texts "1" to "10".
constexpr unsigned kLevelIntervals[] = {600, 550, 400, 350, 290, 210, 160, 110, 70, 40};

// The same file whatever name it was reached by.
std::string ScriptIdentity(const std::string& windowsName) {
  // canonical follows links and removes . and .. parts, so two names of one file give one
  // identity. Its error_code form does not throw, and when it fails the resolved path itself is
  // used.
  std::error_code error;
  const std::string path = kernel::ResolvePath(windowsName);
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical.string();
}

// A chain of a.cfg and b.cfg with c.cfg last gives "a.cfg -> b.cfg -> c.cfg", the text EXEC's
// errors show.
std::string ChainText(const std::vector<TMainForm::TRunningScript>& chain, const std::string& last) {
  std::string text;
  for (const auto& running : chain) text += running.Name + " -> ";
  return text + last;
}

}  // namespace

// Clears Words 1 to 15 first, so no word of the previous line survives. A blank line, or one with
// '#' anywhere in it, gives -1 and is not run.
int TMainForm::ParseCommandLine(const std::string& line) {
  for (int i = 1; i <= kStoredWords; ++i) Words[static_cast<std::size_t>(i)].clear();

  const std::string trimmed = Trim(line);
  if (trimmed.empty()) return -1;
  if (trimmed.find('#') != std::string::npos) return -1;

  // Words past the sixteenth are dropped.
  std::array<std::string, kScratchWords + 1> scratch;
  int current = 1;
  // Each space starts the next word, so spaces in a row leave empty words: "LEVEL  5" gives word 2
  // empty and word 3 "5".
  for (char c : trimmed) {
    if (c == ' ') {
      ++current;
    } else if (current <= kScratchWords) {
      scratch[static_cast<std::size_t>(current)] += c;
    }
  }
  for (int i = 1; i <= kStoredWords; ++i) {
    Words[static_cast<std::size_t>(i)] = Trim(scratch[static_cast<std::size_t>(i)]);
  }
  return static_cast<int>(trimmed.size()) + 1;
}

// The newest line goes on top at index 0. Deleting index 29 until fewer than 30 remain keeps the
// memo at 30 lines after the insert. Output to stdout is flushed per line, so a pipe sees each
// line as it is written.
void TMainForm::WriteMemo(const std::string& line) {
  TStrings& lines = C_Memo->Lines;
  while (lines.Count() >= kMemoLines) lines.Delete(kMemoLines - 1);
  lines.Insert(0, line);
  if (bMemoToStdout) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

// Gives nullopt when the file cannot be opened, which keeps EXEC silent. Throws EExecError when
// the same file, under any name, is already in the chain, or when the chain is already
// kMaxScriptDepth deep. Otherwise it runs each line of the file with echo off.
std::optional<std::string> TMainForm::RunScript(const std::string& fileName) {
  kernel::TFilePtr file = kernel::OpenForRead(fileName);
  if (!file) return std::nullopt;

  const std::string identity = ScriptIdentity(fileName);
  for (const TRunningScript& running : fScriptChain) {
    if (running.Identity == identity) {
      throw EExecError("EXEC: script runs itself: " + ChainText(fScriptChain, fileName));
    }
  }
  if (static_cast<int>(fScriptChain.size()) >= kMaxScriptDepth) {
    throw EExecError(Format("EXEC: scripts nested deeper than %d: ", kMaxScriptDepth) +
                     ChainText(fScriptChain, fileName));
  }

  fScriptChain.push_back({fileName, identity});
  // Pops this script's entry however the loop ends, also when a line's command throws, so the
  // chain lists only scripts still running.
  struct TPop {
    std::vector<TRunningScript>& Chain;
    ~TPop() { Chain.pop_back(); }
  } pop{fScriptChain};

  while (auto line = kernel::ReadLine(file.get())) ExecCommand(*line, false);
  return "Execing " + fileName;
}

namespace {

// ---------------------------------------------------------------- handlers

void Turn(TMainForm& form, TCommandRun& run, TDirection direction, const char* name) {
  // A Dropped turn sets Silent, so nothing is written even with echo on.
  switch (form.TakeTurn(DirectionCode(direction))) {
    case TTurnOutcome::Refused: run.Reply = "Invalid"; break;
    case TTurnOutcome::Dropped: run.Silent = true; break;
    case TTurnOutcome::Accepted:
      run.Echo = form.svShowMoves;
      run.Reply = name;
      break;
  }
}

void Left(TMainForm& form, TCommandRun& run) { Turn(form, run, TDirection::Left, "Left"); }
void Right(TMainForm& form, TCommandRun& run) { Turn(form, run, TDirection::Right, "Right"); }
void Up(TMainForm& form, TCommandRun& run) { Turn(form, run, TDirection::Up, "Up"); }
void Down(TMainForm& form, TCommandRun& run) { Turn(form, run, TDirection::Down, "Down"); }

void Bind(TMainForm& form, TCommandRun& run) {
  run.Reply = form.KeyComs->Bind(std::string_view(form.Words[2]), std::string_view(form.Words[3]));
}

void Echo(TMainForm& form, TCommandRun& run) {
  // Slots 2 to 16 each add a space, empty ones too, so the reply always ends in one. EchoReply in
  // ConsoleMenus.cpp builds the same text to spot ECHO's line in the memo.
  for (int i = 2; i <= 16; ++i) run.Reply += form.Words[static_cast<std::size_t>(i)] + " ";
}

void Exec(TMainForm& form, TCommandRun& run) {
  const std::string fileName = form.Words[2];
  std::optional<std::string> done = form.RunScript(fileName);
  if (!done) {
    run.Silent = true;  // cannot be opened: no reply at all
    return;
  }
  run.Reply = *done;
}

void GetLocation(TMainForm& form, TCommandRun& run) {
  // A path that fills the buffer may have been cut short: ask again with more room.
  std::vector<char> buffer(MAX_PATH);
  // MAX_PATH is 260, so a returned length of 259 or more counts as cut short. The buffer then
  // doubles, to 520, 1040 and on, until it reaches 65536.
  while (GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())) + 1 >= buffer.size() &&
         buffer.size() < 65536) {
    buffer.resize(buffer.size() * 2);
  }
  form.szLocation = buffer.data();
  const std::size_t separator = form.szLocation.find_last_of("/\\");
  form.szLocation.erase(separator == std::string::npos ? 0 : separator + 1);
  run.Reply = "Location: " + form.szLocation;
}

void Help(TMainForm& form, TCommandRun& run) {
  if (!form.Words[2].empty()) {
    // Upper-cased, so "help level" finds LEVEL.
    const std::string name = UpperCase(form.Words[2]);
    const TCommandWord* word = FindCommandWord(name);
    run.Reply = word != nullptr ? HelpLine(*word) : name + " is not a valid command";
    return;
  }
  const std::span<const TCommandWord> table = CommandTable();
  if (run.Echo) {
    // The memo shows the newest line on top: written last to first, it reads in table order.
    for (std::size_t i = table.size() - 1; i > 0; --i) form.WriteMemo(HelpLine(table[i]));
    form.OpenConsole();
  }
  run.Reply = HelpLine(table.front());
}

void NewGameCommand(TMainForm& form, TCommandRun& run) {
  // The clock is stopped before the game is made and restarted only when the new game does not
  // wait, so a waiting game gets no tick.
  form.Clock->SetEnabled(false);
  form.NewGame();
  // A game that waits for its first turn is shown as it stands.
  if (form.bWaiting) {
    form.DrawBoard();
  } else {
    form.Clock->SetEnabled(true);
  }
  run.Reply = "Starting New Game...";
}

void Level(TMainForm& form, TCommandRun& run) {
  std::string& word2 = form.Words[2];
  if (!word2.empty()) {
    // A level above 10 becomes 10, word 2 included, so "LEVEL 12" gives level 10 at 40 ms. Text
    // other than exactly "1" to "10" still sets iLevel but keeps the interval, so "LEVEL 05" gives
    // level 5 at the old speed.
    int level = StrToInt(word2);
    if (level > 10) {
      word2 = "10";
      level = 10;
    }
    form.iLevel = level;
    for (int i = 1; i <= 10; ++i) {
      if (word2 == std::to_string(i)) form.Clock->SetInterval(kLevelIntervals[i - 1]);
    }
  }
  run.Reply = "Level: " + IntToStr(form.iLevel);
}

void Pause(TMainForm& form, TCommandRun&) {
  // A game waiting for its first turn stops waiting. The clock is flipped, so PAUSE both stops and
  // restarts play.
  form.bWaiting = false;
  form.Clock->SetEnabled(!form.Clock->Enabled());
}

void Quit(TMainForm& form, TCommandRun&) {
  form.Clock->SetEnabled(false);
  // With no Application object, only the clock stops.
  if (Application != nullptr) Application->Terminate();
}

void RandomCommand(TMainForm& form, TCommandRun& run) {
  const int bound = form.Words[2].empty() ? 100 : StrToInt(form.Words[2]);
  run.Reply = "Number: " + IntToStr(form.Random(bound));
}

void ShowMenu(TMainForm& form, TCommandRun& run) {
  form.MenuP->SetVisible(!form.MenuP->Visible());
  // A game waiting for its first turn keeps waiting, and is shown as it stands.
  form.Clock->SetEnabled(form.bPlaying && !form.MenuP->Visible() && !form.bWaiting);
  if (form.bWaiting && !form.MenuP->Visible()) form.DrawBoard();
  // MenuShown gives New Game the focus when svMenuKeys is on and no control holds it.
  if (form.MenuP->Visible()) form.MenuShown();
  run.Reply = "---------------------------------";
}

void Sound(TMainForm& form, TCommandRun& run) {
  std::string& word2 = form.Words[2];
  // Upper-cased in place, so "sound play" works and Exec_Comm gets upper case.
  word2 = UpperCase(word2);
  if (word2 == "PLAY") {
    // Plays word 3 from the Sound folder under szLocation. SND_ASYNC returns at once, and
    // SND_NODEFAULT plays nothing else when the file is missing.
    form.Sound2->Play(form.szLocation + "Sound\\" + form.Words[3], false, SND_FILENAME | SND_NODEFAULT | SND_ASYNC);
    run.Reply = form.Sound2->LastMessage();
  } else {
    run.Reply = form.Sound2->Exec_Comm(word2);
  }
}

// The console variables that hold a number: an optional integer word 2, and the
// variable's name and value as the reply.
void SetFlag(TMainForm& form, TCommandRun& run, bool& flag, const char* name) {
  // Any nonzero number sets the flag, so "SVSHOWMOVES 2" replies "svShowMoves: 1". With no word 2,
  // the flag is only shown.
  if (!form.Words[2].empty()) flag = StrToInt(form.Words[2]) != 0;
  run.Reply = std::string(name) + ": " + (flag ? "1" : "0");
}

void ConsoleFocus(TMainForm& form, TCommandRun& run) { SetFlag(form, run, form.svConsoleFocus, "svConsoleFocus"); }
void MenuKeys(TMainForm& form, TCommandRun& run) { SetFlag(form, run, form.svMenuKeys, "svMenuKeys"); }
void OverlaysCommand(TMainForm& form, TCommandRun& run) { SetFlag(form, run, form.svOverlays, "svOverlays"); }
void ReadyStart(TMainForm& form, TCommandRun& run) { SetFlag(form, run, form.svReadyStart, "svReadyStart"); }
void ShowMoves(TMainForm& form, TCommandRun& run) { SetFlag(form, run, form.svShowMoves, "svShowMoves"); }

void TurnQueue(TMainForm& form, TCommandRun& run) {
  if (!form.Words[2].empty()) form.SetTurnQueue(StrToInt(form.Words[2]));
  // Read back after SetTurnQueue, so the reply shows the value it kept.
  run.Reply = "svTurnQueue: " + IntToStr(form.svTurnQueue);
}

void MazeName(TMainForm& form, TCommandRun& run) {
  // Stored as typed; nothing here checks that the file exists.
  if (!form.Words[2].empty()) form.szMazeName = form.Words[2];
  run.Reply = "szMazeName: " + form.szMazeName;
}

void UnbindAll(TMainForm& form, TCommandRun& run) {
  form.KeyComs->UnBindAll();
  run.Reply = "Keys Unbound";
}

// The interpreter, HELP and Tab all follow this order. Names must be upper case, because
// ExecCommand upper-cases word 1 before looking it up.
constexpr TCommandWord kCommandWords[] = {
    {"+LEFT", "", "turn the serpent left", Left},
    {"+RIGHT", "", "turn the serpent right", Right},
    {"+UP", "", "turn the serpent up", Up},
    {"+DOWN", "", "turn the serpent down", Down},
    {"BIND", "key [command]", "bind a key to a one-word command line, or show what it is bound to", Bind},
    {"ECHO", "words", "write the words in the console", Echo},
    {"EXEC", "file", "run the command lines of a script file", Exec},
    {"GET_LOCATION", "", "show the program's folder", GetLocation},
    {"HELP", "[word]", "list the command words, or show the one named", Help},
    {"NEW_GAME", "", "start a new game", NewGameCommand},
    {"LEVEL", "[n]", "show or set the level, 1 to 10: the speed and the points per food", Level},
    {"PAUSE", "", "stop or restart the game's clock", Pause},
    {"QUIT", "", "end the program", Quit},
    {"RANDOM", "[n]", "a random number from 0 to n - 1, n being 100 when not given", RandomCommand},
    {"SHOW_MENU", "", "show or hide the menu; the game waits behind it", ShowMenu},
    {"SOUND", "word [file]", "PLAY a wave file of the Sound folder, or ON, OFF, STOP, PAUSE, RESUME... the sound",
     Sound},
    {"SVCONSOLEFOCUS", "[0/1]", "1: the open console takes the keyboard, and the game waits until it closes",
     ConsoleFocus},
    {"SVMENUKEYS", "[0/1]", "1: bound keys work at the menu, Escape backs out, a picker takes the keyboard", MenuKeys},
    {"SVOVERLAYS", "[0/1]", "1: what the game is doing and which keys do what, shown over the picture",
     OverlaysCommand},
    {"SVREADYSTART", "[0/1]", "1: a new game waits for its first turn or PAUSE", ReadyStart},
    {"SVSHOWMOVES", "[0/1]", "1: accepted turns are written in the console", ShowMoves},
    {"SVTURNQUEUE", "[0-3]", "turns kept for the coming moves, so that quick turns are all taken; 0 keeps none",
     TurnQueue},
    {"SZMAZENAME", "[file]", "show or set the maze file of the next game", MazeName},
    {"UNBINDALL", "", "clear every key binding", UnbindAll},
};

}  // namespace

std::span<const TCommandWord> CommandTable() { return kCommandWords; }

// An exact, case-sensitive compare; callers upper-case the word first.
const TCommandWord* FindCommandWord(std::string_view name) {
  for (const TCommandWord& word : kCommandWords) {
    if (word.Name == name) return &word;
  }
  return nullptr;
}

std::string CommandUsage(const TCommandWord& word) {
  std::string usage(word.Name);
  if (!word.Arguments.empty()) usage += " " + std::string(word.Arguments);
  return usage;
}

// Two spaces part usage and description: "LEVEL [n]  show or set ...".
std::string HelpLine(const TCommandWord& word) { return CommandUsage(word) + "  " + std::string(word.Description); }

// A blank line or a line with '#' returns at once, with no reply and no overlay refresh. Word 1 is
// upper-cased in Words itself, which the ECHO check in ConsoleMenus.cpp relies on. The reply
// reaches the memo only if Echo is still set and Silent is not, so script lines, run without echo,
// write nothing.
void TFormConsole::ExecCommand(const std::string& line, bool bEcho) {
  if (fForm.ParseCommandLine(Trim(line)) == -1) return;
  fForm.Words[1] = UpperCase(fForm.Words[1]);
  TCommandRun run;
  run.Echo = bEcho;
  if (const TCommandWord* word = FindCommandWord(fForm.Words[1])) {
    word->Handler(fForm, run);
  } else {
    run.Reply = fForm.Words[1] + " is not a valid command";
  }
  fForm.RefreshOverlays();
  if (run.Echo && !run.Silent) fForm.WriteMemo(run.Reply);
}
