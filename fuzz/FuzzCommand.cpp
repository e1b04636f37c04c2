// Fuzz target: command lines through ExecCommand on a main form built on the
// fake sound device, line by line with the ticks they enable, then the same
// text run as a script, then the keys it may have bound pressed. The target
// works in its own scratch folder: give it corpus and artifact paths in full.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/KeyComs.h"
#include "fuzz/Scratch.h"
#include "game/MainForm.h"
#include "platform/fake/FakeWaveDevice.h"
#include "platform/vcl/SysUtils.h"
#include "sound/WaveSound2.h"

namespace {

// The game's keys (arrows, WASD, Escape, P, Pause, N, F2, F10) and both ends of the table.
constexpr int kKeys[] = {37, 38, 39, 40, 'A', 'D', 'W', 'S', 27, 'P', 19, 'N', 113, 121, 1, 255};

// Scripts the input can run beside itself: nested, recursive, failing half-way.
void WriteScripts() {
  fuzz::WriteScratch("inner.cfg", "LEVEL 3\r\nECHO inner\r\n+UP\r\n");
  fuzz::WriteScratch("outer.cfg", "ECHO outer\nEXEC inner.cfg\nSVSHOWMOVES 1\n+LEFT");
  fuzz::WriteScratch("self.cfg", "ECHO again\nEXEC SELF.CFG\n");
  fuzz::WriteScratch("ping.cfg", "EXEC pong.cfg\n");
  fuzz::WriteScratch("pong.cfg", "EXEC ping.cfg\n");
  fuzz::WriteScratch("bad.cfg", "LEVEL 4\nLEVEL abc\nLEVEL 9\n");
  fuzz::WriteScratch("walls.maz", std::string(12 * 21, '1'));
}

// The program's data (mazes, CONFIG.CFG) beside the scripts, so that the input can name them.
void CopyData() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  for (const auto& entry : std::filesystem::directory_iterator(program.parent_path(), error)) {
    const std::filesystem::path& path = entry.path();
    if (entry.is_regular_file() && (path.extension() == ".maz" || path.filename() == "CONFIG.CFG")) {
      std::filesystem::copy_file(path, fuzz::ScratchFolder() / path.filename(),
                                 std::filesystem::copy_options::overwrite_existing, error);
    }
  }
}

// What no command line may break: the memo's length, the level's cap, the board's codes.
void CheckForm(const TMainForm& form) {
  bool sound = form.C_Memo->Lines.Count() <= 30 && form.iLevel <= 10 && form.iDirection >= 0 && form.iDirection <= 3;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardCols; ++c) {
      const std::int32_t v = form.Board[r][c];
      // -1 and 0: a board from a maze never loaded.
      sound = sound && ((v >= -1 && v <= 249) || (v >= kCellWall && v <= kCellBonus));
    }
  }
  if (!sound) std::abort();
}

// Runs one command as the user interface does: the system's errors are shown and the program goes on.
template <class F>
void Guarded(F&& run) {
  try {
    run();
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fake::TFakeWaveDevice device;
  static const bool ready = [] {
    winmm::SetWaveDevice(&device);
    WriteScripts();
    CopyData();
    std::filesystem::current_path(fuzz::ScratchFolder());
    return true;
  }();
  (void)ready;

  // The fake keeps every format it was asked about: forget the last input's.
  device.Queries.clear();
  device.Opened.clear();

  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::WriteScratch("input.cfg", text);

  auto form = std::make_unique<TMainForm>(nullptr);
  form->Randomize(static_cast<std::uint32_t>(size));
  form->Sound2->Init(2, 11025, 16);
  Guarded([&] { form->ExecCommand("GET_LOCATION", true); });

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    Guarded([&] { form->ExecCommand(line, true); });
    if (form->Clock->Enabled()) Guarded([&] { form->Clock->Timer(); });
    CheckForm(*form);
    start = end + 1;
  }

  Guarded([&] { form->ExecCommand("EXEC input.cfg", true); });
  for (int key : kKeys) {
    Guarded([&] { form->ExecCommand(form->KeyComs->GetCommand(key), true); });
    if (form->Clock->Enabled()) Guarded([&] { form->Clock->Timer(); });
    CheckForm(*form);
  }
  return 0;
}
