// Start-up of the program: FormCreate brings the display, the tiles, the sound
// and the configuration script up in their order and sets up the first game.
#include "game/MainForm.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "engine/DDUtil.h"
#include "engine/E_DDSurface.h"
#include "engine/E_DDraw.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/StartTrace.h"
#include "platform/vcl/SysUtils.h"
#include "sound/WaveSound2.h"

namespace {

constexpr COLORREF kSpriteKey = 0x800080;  // purple
constexpr const char* kConfigName = "CONFIG.CFG";

// Started from a folder without the script, the program runs in its own folder
// when the script is there, as the launcher starts it, and says so.
void FindTheScript(const std::string& location) {
  if (kernel::IsRegularFile(kConfigName) || location.empty()) return;
  if (!kernel::IsRegularFile(location + kConfigName) || !kernel::SetCurrentFolder(location)) return;
  std::fprintf(stderr, "vipla: no %s in the current folder; running in the program's folder %s\n", kConfigName,
               location.c_str());
}

}  // namespace

void TMainForm::FormCreate(TObject*) {
  kernel::TraceStart("FormCreate");
  // The generator: the clock in whole seconds, unless the start options name a seed.
  Randomize(StartOptions.Seed ? *StartOptions.Seed : static_cast<std::uint32_t>(std::time(nullptr)));
  // The program's folder.
  ExecCommand("GET_LOCATION", true);
  kernel::TraceStart("FormCreate program folder");
  // The display, with the scene made from the background picture.
  DDScene7->BackgroundBitmap = szLocation + "Graphics\\Back.bmp";
  DD7->Init();
  kernel::TraceStart("FormCreate display");
  // The engine's banner.
  ExecCommand("ECHO " + DD7->GetVersion(), true);
  kernel::TraceStart("FormCreate banner");
  // The tiles.
  auto load = [this](const std::string& name) { return DDLoadBitmap(nullptr, szLocation + name, true, kSpriteKey); };
  sprTile = load("Graphics\\Tile.bmp");
  sprFood = load("Graphics\\Food.bmp");
  sprFood2 = load("Graphics\\Food2.bmp");
  for (std::size_t i = 0; i < sprPiece.size(); ++i) {
    sprPiece[i] = load("Graphics\\Vipla_" + IntToStr(static_cast<long long>(i)) + ".bmp");
  }
  for (std::size_t i = 0; i < sprWall.size(); ++i) {
    sprWall[i] = load("Graphics\\Wall_" + IntToStr(static_cast<long long>(i)) + ".bmp");
  }
  kernel::TraceStart("FormCreate tiles");
  // The sound device and its format.
  Sound2->Init(2, 11025, 16);
  kernel::TraceStart("FormCreate sound device");
  ExecCommand("ECHO " + Sound2->GetWaveFormat(), true);
  kernel::TraceStart("FormCreate sound format");
  // The configuration script.
  FindTheScript(szLocation);
  ExecCommand(std::string("EXEC ") + kConfigName, true);
  kernel::TraceStart("FormCreate CONFIG.CFG");
  // The tile geometry and the first game, which waits for the clock.
  bPlaying = false;
  SetupTiles();
  NewGame();
  kernel::TraceStart("FormCreate first game");
}
