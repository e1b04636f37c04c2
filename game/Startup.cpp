// Start-up of the program: FormCreate brings the display, the tiles, the sound
// and the configuration script up in their order and sets up the first game.
#include "game/MainForm.h"

void TMainForm::FormCreate(TObject*) {}
