/*
 * Makes the game's sound, clock, display and scene components, and releases the sprite surfaces
 * when the form goes.
 */
#include "game/MainForm.h"

#include "engine/E_DDSurface.h"
#include "engine/E_DDraw.h"
#include "platform/winmm/MMSystem.h"
#include "sound/WaveSound2.h"

void TMainForm::CreateGameComponents() {
  Sound2 = Own<TWaveSound2>();
  Sound2->Name = "Sound2";
  Sound2->DebugLevel = dlMore;
  Sound2->UseServer = true;

  Clock = Own<TTimer>();
  Clock->Name = "Clock";
  Clock->SetEnabled(false);
  // The clock starts disabled; each tick of 100 ms moves the serpent one cell through ClockTimer.
  Clock->SetInterval(100);
  Clock->OnTimer = [this](TObject* Sender) { ClockTimer(Sender); };

  DD7 = Own<TE_DDraw>();
  DD7->Name = "DD7";
  DD7->BitsPerPixel = 32;
  DD7->Resolution = tr800x600;
  DD7->TimerInterval = 0;

  DDScene7 = Own<TE_DDSurface>();
  DDScene7->Name = "DDScene7";
  DDScene7->BackColor = clGray;
  DDScene7->TransparentColor = clLime;
  // The scene is handed to the display only after its colours are set.
  DD7->SetScene(DDScene7);
}

TMainForm::~TMainForm() {
  // The sprites go while the display that made them still exists; the
  // components follow in the inherited destruction.
  DDRelease(sprTile);
  DDRelease(sprFood);
  DDRelease(sprFood2);
  for (auto& piece : sprPiece) DDRelease(piece);
  for (auto& wall : sprWall) DDRelease(wall);
}
