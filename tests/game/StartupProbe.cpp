// Starts the main form on the fake devices from wherever this program lies and
// prints what came of it, one fact a line, for tests that need a program
// folder of their own (the form finds its pictures beside its program).
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/E_DDraw.h"
#include "game/MainForm.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeWaveDevice.h"
#include "platform/vcl/Application.h"

int main() {
  fake::TFakeDisplayGuard display;
  fake::TFakeWave wave;
  fake::TMessageBoxRecorder boxes;
  TApplication application(nullptr);
  TMainForm* form = nullptr;
  application.CreateForm(form);

  int sprites = (form->sprTile ? 1 : 0) + (form->sprFood ? 1 : 0) + (form->sprFood2 ? 1 : 0);
  for (const auto& s : form->sprPiece) sprites += s ? 1 : 0;
  for (const auto& s : form->sprWall) sprites += s ? 1 : 0;

  for (int i = form->C_Memo->Lines.Count() - 1; i >= 0; --i) std::printf("memo: %s\n", form->C_Memo->Lines[i].c_str());
  for (const std::string& text : boxes.Texts) std::printf("box: %s\n", text.c_str());
  std::printf("sprites: %d\n", sprites);
  std::printf("display running: %d\n", form->DD7->Running ? 1 : 0);
  std::printf("sound outputs: %d\n", wave.OpenOutputs());
  std::printf("playing: %d\n", form->bPlaying ? 1 : 0);
  std::printf("length: %g\n", static_cast<double>(form->fLength));
  std::printf("clock: %d\n", form->Clock->Enabled() ? 1 : 0);
  std::printf("level: %d\n", form->iLevel);
  std::printf("corner: %d\n", form->Board[0][0]);
  int food = 0;
  for (const auto& row : form->Board) {
    for (const std::int32_t cell : row) food += cell == kCellFood ? 1 : 0;
  }
  std::printf("food: %d\n", food);
  std::printf("folder: %s\n", std::filesystem::current_path().c_str());
  return 0;
}
