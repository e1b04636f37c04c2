// The console panel, the menu panel and the level and maze pickers: their
// controls, and the handlers that turn keys and clicks into command lines.
#include "game/MainForm.h"

namespace {

template <class T>
T* Place(TMainForm& form, TControl* parent, const char* name, int left, int top, int width, int height) {
  T* control = form.Own<T>();
  control->Name = name;
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

void TMainForm::CreateConsoleAndMenus() {
  Console_P = Place<TPanel>(*this, this, "Console_P", 0, 448, 799, 132);
  Console_P->SetVisible(false);
  C_Edit = Place<TEdit>(*this, Console_P, "C_Edit", 4, 4, 790, 24);
  C_Memo = Place<TMemo>(*this, Console_P, "C_Memo", 4, 32, 790, 97);
  C_Memo->ReadOnly = true;
  C_Memo->ScrollBars = TScrollStyle::ssVertical;
  C_Memo->Ctl3D = false;

  MenuP = Place<TPanel>(*this, this, "MenuP", 240, 88, 241, 265);
  Label1 = Place<TLabel>(*this, MenuP, "Label1", 80, 16, 81, 33);
  Label1->Caption = "Vipla";
  NewGameB = Place<TButton>(*this, MenuP, "NewGameB", 64, 72, 113, 25);
  NewGameB->Caption = "&New Game";
  LevelB = Place<TButton>(*this, MenuP, "LevelB", 64, 120, 113, 25);
  LevelB->Caption = "&Level";
  MazeB = Place<TButton>(*this, MenuP, "MazeB", 64, 168, 113, 25);
  MazeB->Caption = "&Maze";
  ExitB = Place<TButton>(*this, MenuP, "ExitB", 64, 216, 113, 25);
  ExitB->Caption = "E&xit";

  LevelGB = Place<TGroupBox>(*this, this, "LevelGB", 504, 72, 201, 113);
  LevelGB->Caption = "Chose Level";
  LevelGB->SetVisible(false);
  LevelTB = Place<TTrackBar>(*this, LevelGB, "LevelTB", 24, 24, 150, 45);
  LevelTB->SetRange(1, 10);
  LevelTB->SetPosition(1);
  LOkB = Place<TButton>(*this, LevelGB, "LOkB", 56, 72, 89, 25);
  LOkB->Caption = "OK";

  MazeGB = Place<TGroupBox>(*this, this, "MazeGB", 504, 192, 201, 169);
  MazeGB->Caption = "Choose Maze";
  MazeGB->SetVisible(false);
  MazeList = Place<TFileListBox>(*this, MazeGB, "MazeList", 24, 24, 153, 89);
  MazeList->SetMask("*.maz");
  MOkB = Place<TButton>(*this, MazeGB, "MOkB", 56, 128, 91, 25);
  MOkB->Caption = "OK";
}

void TMainForm::FormKeyDown(TObject*, WORD&, TShiftState) {}
void TMainForm::CKeyDown(TObject*, WORD&, TShiftState) {}
void TMainForm::CKeyPress(TObject*, char&) {}
void TMainForm::MenuClick(TObject*) {}
