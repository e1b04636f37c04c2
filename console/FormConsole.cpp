// The main form put together: the console's panels and key bindings around the
// game's components, and the console link the game runs its command lines through.
#include "console/FormConsole.h"

#include "console/KeyComs.h"

TFormConsole::TFormConsole(TMainForm& form) : fForm(form) {}

const TKeyBindings& TFormConsole::KeyBindings() const { return *fForm.KeyComs; }

// FormCreate seeds fRandom, from the clock or the given seed.
TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner), fRandom(0) {  // NOLINT(cert-msc51-cpp)
  ConsoleLink = std::make_unique<TFormConsole>(*this);
  bMemoToStdout = StartOptions.MemoToStdout;
  Name = "MainForm";
  Caption = "Vipla";
  SetBounds(-7, -3, 804, 585);

  // The window's panels and controls first, then the components, in the order the form makes them.
  CreateConsoleAndMenus();
  CreateGameComponents();

  KeyComs = Own<TKeyComs>();
  KeyComs->Name = "KeyComs";

  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  KeyPreview = true;  // the console key works whatever holds the focus
  // A running game stops, as PAUSE stops it, while the player is away from the window.
  OnDeactivate = [this](TObject*) {
    if (bPlaying && Clock->Enabled()) ExecCommand("PAUSE", false);
  };
}
