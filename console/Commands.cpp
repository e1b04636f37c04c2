// The command interpreter, the line splitter and the running of scripts.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "console/ExecError.h"
#include "console/KeyComs.h"
#include "game/MainForm.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Module.h"
#include "platform/winmm/MMSystem.h"
#include "platform/vcl/SysUtils.h"
#include "sound/WaveSound2.h"

namespace {

constexpr int kMemoLines = 30;
constexpr int kScratchWords = 16;
constexpr int kStoredWords = 15;

// Tick interval (ms) for the level texts "1" to "10".
constexpr unsigned kLevelIntervals[] = {600, 550, 400, 350, 290, 210, 160, 110, 70, 40};

// The same file whatever name it was reached by.
std::string ScriptIdentity(const std::string& windowsName) {
  std::error_code error;
  const std::string path = kernel::ResolvePath(windowsName);
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical.string();
}

std::string ChainText(const std::vector<TMainForm::TRunningScript>& chain, const std::string& last) {
  std::string text;
  for (const auto& running : chain) text += running.Name + " -> ";
  return text + last;
}

}  // namespace

int TMainForm::ParseCommandLine(const std::string& line) {
  for (int i = 1; i <= kStoredWords; ++i) Words[static_cast<std::size_t>(i)].clear();

  const std::string trimmed = Trim(line);
  if (trimmed.empty()) return -1;
  if (trimmed.find('#') != std::string::npos) return -1;

  // Words past the sixteenth are dropped.
  std::array<std::string, kScratchWords + 1> scratch;
  int current = 1;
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
  struct TPop {
    std::vector<TRunningScript>& Chain;
    ~TPop() { Chain.pop_back(); }
  } pop{fScriptChain};

  while (auto line = kernel::ReadLine(file.get())) ExecCommand(*line, false);
  return "Execing " + fileName;
}

void TMainForm::ExecCommand(const std::string& line, bool bEcho) {
  if (ParseCommandLine(Trim(line)) == -1) return;
  Words[1] = UpperCase(Words[1]);
  const std::string& command = Words[1];
  std::string& word2 = Words[2];
  std::string reply;

  auto turn = [&](int direction, const char* name) {
    if (IsOpposite(direction)) {
      reply = "Invalid";
      return;
    }
    bEcho = svShowMoves;
    iDirection = static_cast<std::int8_t>(direction);
    reply = name;
  };

  if (command == "+LEFT") {
    turn(2, "Left");
  } else if (command == "+RIGHT") {
    turn(3, "Right");
  } else if (command == "+UP") {
    turn(0, "Up");
  } else if (command == "+DOWN") {
    turn(1, "Down");
  } else if (command == "BIND") {
    reply = KeyComs->Bind(std::string_view(word2), std::string_view(Words[3]));
  } else if (command == "ECHO") {
    for (int i = 2; i <= 16; ++i) reply += Words[static_cast<std::size_t>(i)] + " ";
  } else if (command == "EXEC") {
    const std::string fileName = word2;
    std::optional<std::string> done = RunScript(fileName);
    if (!done) return;  // cannot be opened: no reply at all
    reply = *done;
  } else if (command == "GET_LOCATION") {
    // A path that fills the buffer may have been cut short: ask again with more room.
    std::vector<char> buffer(MAX_PATH);
    while (GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())) + 1 >= buffer.size() &&
           buffer.size() < 65536) {
      buffer.resize(buffer.size() * 2);
    }
    szLocation = buffer.data();
    const std::size_t separator = szLocation.find_last_of("/\\");
    szLocation.erase(separator == std::string::npos ? 0 : separator + 1);
    reply = "Location: " + szLocation;
  } else if (command == "NEW_GAME") {
    Clock->SetEnabled(false);
    NewGame();
    Clock->SetEnabled(true);
    reply = "Starting New Game...";
  } else if (command == "LEVEL") {
    if (!word2.empty()) {
      int level = StrToInt(word2);
      if (level > 10) {
        word2 = "10";
        level = 10;
      }
      iLevel = level;
      for (int i = 1; i <= 10; ++i) {
        if (word2 == std::to_string(i)) Clock->SetInterval(kLevelIntervals[i - 1]);
      }
    }
    reply = "Level: " + IntToStr(iLevel);
  } else if (command == "PAUSE") {
    Clock->SetEnabled(!Clock->Enabled());
  } else if (command == "QUIT") {
    Clock->SetEnabled(false);
    if (Application != nullptr) Application->Terminate();
  } else if (command == "RANDOM") {
    const int bound = word2.empty() ? 100 : StrToInt(word2);
    reply = "Number: " + IntToStr(Random(bound));
  } else if (command == "SHOW_MENU") {
    MenuP->SetVisible(!MenuP->Visible());
    Clock->SetEnabled(bPlaying && !MenuP->Visible());
    reply = "---------------------------------";
  } else if (command == "SOUND") {
    word2 = UpperCase(word2);
    if (word2 == "PLAY") {
      Sound2->Play(szLocation + "Sound\\" + Words[3], false, SND_FILENAME | SND_NODEFAULT | SND_ASYNC);
      reply = Sound2->LastMessage();
    } else {
      reply = Sound2->Exec_Comm(word2);
    }
  } else if (command == "SVSHOWMOVES") {
    if (!word2.empty()) svShowMoves = StrToInt(word2) != 0;
    reply = std::string("svShowMoves: ") + (svShowMoves ? "1" : "0");
  } else if (command == "SZMAZENAME") {
    if (!word2.empty()) szMazeName = word2;
    reply = "szMazeName: " + szMazeName;
  } else if (command == "UNBINDALL") {
    KeyComs->UnBindAll();
    reply = "Keys Unbound";
  } else {
    reply = command + " is not a valid command";
  }

  if (bEcho) WriteMemo(reply);
}
