#include "game/MainForm.h"

#include "console/KeyComs.h"
#include "platform/winmm/MMSystem.h"
#include "sound/WaveSound2.h"

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner), fRandom(0) {
  Name = "MainForm";
  Caption = "Vipla";

  Console_P = Own<TPanel>();
  Console_P->Name = "Console_P";
  Console_P->SetParent(this);
  Console_P->SetBounds(0, 448, 799, 132);
  Console_P->SetVisible(false);

  C_Memo = Own<TMemo>();
  C_Memo->Name = "C_Memo";
  C_Memo->SetParent(Console_P);
  C_Memo->SetBounds(4, 32, 790, 97);
  C_Memo->ReadOnly = true;

  MenuP = Own<TPanel>();
  MenuP->Name = "MenuP";
  MenuP->SetParent(this);
  MenuP->SetBounds(240, 88, 241, 265);

  Sound2 = Own<TWaveSound2>();
  Sound2->Name = "Sound2";
  Sound2->DebugLevel = dlMore;
  Sound2->UseServer = true;

  Clock = Own<TTimer>();
  Clock->Name = "Clock";
  Clock->SetEnabled(false);
  Clock->SetInterval(100);
  Clock->OnTimer = [this](TObject* Sender) { ClockTimer(Sender); };

  KeyComs = Own<TKeyComs>();
  KeyComs->Name = "KeyComs";
}

TMainForm::~TMainForm() = default;
