// Drawing of the board and the status text onto the scene.
#include "game/MainForm.h"

void TMainForm::DrawBoard() {}
