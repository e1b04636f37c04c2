// Drawing of the board and the status text onto the scene.
#include "game/MainForm.h"

void TMainForm::DrawBoard() {}

int TMainForm::SerpentPiece(int, int) const { return 3; }
int TMainForm::WallPiece(int, int) const { return 1; }
bool TMainForm::IsNeighbour(int, int, std::int32_t, int) const { return false; }
void TMainForm::SetupTiles() {}
