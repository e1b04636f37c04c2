// The console panel, the menu panel and the level and maze pickers: their
// controls, and the handlers that turn keys and clicks into command lines.
#include "game/MainForm.h"

#include <utility>

#include "console/ConsoleLine.h"
#include "console/KeyComs.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr WORD kConsoleKey = VK_OEM_8;

template <class T>
T* Place(TMainForm& form, TControl* parent, const char* name, int left, int top, int width, int height) {
  T* control = form.Own<T>();
  control->Name = name;
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

TConsoleLine* ConsoleLineOf(const TMainForm& form) {
  for (int i = 0; i < form.ComponentCount(); ++i) {
    if (auto* line = dynamic_cast<TConsoleLine*>(form.Components(i))) return line;
  }
  return nullptr;
}

// The reply ECHO gives for the words of the line being run.
std::string EchoReply(const std::array<std::string, 17>& words) {
  std::string reply;
  for (std::size_t i = 2; i <= 16; ++i) reply += words[i] + " ";
  return reply;
}

// The console key opens and closes the console.
void ToggleConsole(TMainForm& form) {
  if (form.Console_P->Visible()) {
    form.CloseConsole();
  } else {
    form.OpenConsole();
  }
}

// Escape, or a controller's B, which stands for it at a control.
bool IsEscape(WORD key) { return key == VK_ESCAPE || PadNavigationOf(key).Key == VK_ESCAPE; }

bool Inside(const TControl* outer, const TControl* inner) {
  for (const TControl* c = inner; c != nullptr; c = c->Parent()) {
    if (c == outer) return true;
  }
  return false;
}

// With svMenuKeys an opened picker takes the keyboard, and a closed one gives it back to its button.
void TakePickerFocus(TMainForm& form, TControl* control) {
  if (form.svMenuKeys && control->CanFocus()) form.SetActiveControl(control);
}

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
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
  C_Memo->Color = clBtnFace;
  C_Edit->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { CKeyDown(Sender, Key, Shift); };
  C_Edit->OnKeyPress = [this](TObject* Sender, char& Key) { CKeyPress(Sender, Key); };
  Own<TConsoleLine>()->Name = "ConsoleLine";

  // With the console closed, what ECHO says shows for a while over the picture.
  ShowNotifyLines = true;
  C_Memo->Lines.OnInsert = [this](int, const std::string& line) {
    if (Console_P->Visible() || Words[1] != "ECHO" || line != EchoReply(Words)) return;
    std::string shown = TrimRight(line);
    if (!shown.empty()) NotifyLines.Add(std::move(shown));
  };

  MenuP = Place<TPanel>(*this, this, "MenuP", 240, 88, 241, 265);
  Label1 = Place<TLabel>(*this, MenuP, "Label1", 80, 16, 81, 33);
  Label1->Caption = "Vipla";
  Label1->Font.Name = "Arial";
  Label1->Font.Height = -29;
  Label1->Font.Color = clGreen;
  Label1->Font.Underline = true;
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
  LevelTB->Frequency = 1;
  LevelTB->TickMarks = TTickMark::tmBottomRight;
  LOkB = Place<TButton>(*this, LevelGB, "LOkB", 56, 72, 89, 25);
  LOkB->Caption = "OK";
  LOkB->Default = true;  // Enter on the track bar closes and applies

  MazeGB = Place<TGroupBox>(*this, this, "MazeGB", 504, 192, 201, 169);
  MazeGB->Caption = "Choose Maze";
  MazeGB->SetVisible(false);
  MazeList = Place<TFileListBox>(*this, MazeGB, "MazeList", 24, 24, 153, 89);
  MazeList->SetMask("*.maz");
  MazeList->ItemHeight = 16;
  MOkB = Place<TButton>(*this, MazeGB, "MOkB", 56, 128, 91, 25);
  MOkB->Caption = "OK";
  MOkB->Default = true;  // Enter in the list closes and applies

  const TNotifyEvent menuClick = [this](TObject* Sender) { MenuClick(Sender); };
  for (TButton* button : {NewGameB, LevelB, MazeB, ExitB, LOkB, MOkB}) button->OnClick = menuClick;
  MazeList->OnDblClick = menuClick;
}

void TMainForm::OpenConsole() {
  Console_P->SetVisible(true);
  NotifyLines.Clear();  // the memo holds them now
  if (svConsoleFocus) {
    if (!fConsoleTookFocus) {
      fConsoleTookFocus = true;
      fFocusBeforeConsole = ActiveControl();
      Clock->SetHeld(true);
    }
    if (ActiveControl() != C_Edit && C_Edit->CanFocus()) {
      SetActiveControl(C_Edit);
      // The key that opened it types nothing into the line, and does not repeat.
      vcl::GetEventSource()->ConsumeKey();
    }
  }
  RefreshOverlays();
}

void TMainForm::CloseConsole() {
  const bool focusInside = Inside(Console_P, ActiveControl());
  Console_P->SetVisible(false);  // a control inside gives the focus back to the form
  if (fConsoleTookFocus) {
    fConsoleTookFocus = false;
    Clock->SetHeld(false);
    TControl* before = std::exchange(fFocusBeforeConsole, nullptr);
    if (focusInside) {
      if (before != nullptr && before->CanFocus()) {
        SetActiveControl(before);
      } else {
        MenuShown();
      }
      vcl::GetEventSource()->ConsumeKey();
    }
  }
  RefreshOverlays();
}

void TMainForm::MenuShown() {
  if (svMenuKeys && ActiveControl() == nullptr && NewGameB->CanFocus()) SetActiveControl(NewGameB);
}

TGroupBox* TMainForm::FocusedPicker() const {
  for (TGroupBox* picker : {LevelGB, MazeGB}) {
    if (Inside(picker, ActiveControl())) return picker;
  }
  return nullptr;
}

void TMainForm::CancelPicker(TGroupBox* picker) {
  picker->SetVisible(false);
  TButton* opener = picker == LevelGB ? LevelB : MazeB;
  if (opener->CanFocus()) SetActiveControl(opener);
  RefreshOverlays();
}

void TMainForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  TControl* focused = ActiveControl();
  if (focused == nullptr) {
    if (Key == kConsoleKey) {
      ToggleConsole(*this);
      C_Edit->Text.clear();
      return;
    }
    ExecCommand(KeyComs->GetCommand(Key), true);
    return;
  }
  // Seen first while a control holds the focus. The edit box keeps every key;
  // the console key opens and closes the console from anywhere else.
  if (focused == C_Edit) return;
  if (Key == kConsoleKey) {
    ToggleConsole(*this);
    C_Edit->Text.clear();
    Key = 0;
    return;
  }
  if (!svMenuKeys) return;  // the keys are the control's
  const WORD pressed = Key;
  if (IsEscape(pressed)) {
    Key = 0;
    if (TGroupBox* picker = FocusedPicker()) {
      CancelPicker(picker);
    } else if (svConsoleFocus && Inside(Console_P, focused)) {
      CloseConsole();
    } else {
      ExecCommand(KeyComs->GetCommand(VK_ESCAPE), true);
    }
    return;
  }
  if (ControlUsesKey(pressed, Shift)) return;
  // A key the control has no use for runs its binding, as on the form.
  Key = 0;
  ExecCommand(KeyComs->GetCommand(pressed), true);
}

void TMainForm::CKeyDown(TObject*, WORD& Key, TShiftState) {
  TConsoleLine* line = ConsoleLineOf(*this);
  switch (Key) {
    case kConsoleKey: ToggleConsole(*this); break;
    case VK_ESCAPE:
      if (svConsoleFocus) {
        CloseConsole();
        Key = 0;
      }
      break;
    case VK_UP:
      if (line != nullptr) C_Edit->Text = line->Older(C_Edit->Text);
      Key = 0;
      break;
    case VK_DOWN:
      if (line != nullptr) C_Edit->Text = line->Newer(C_Edit->Text);
      Key = 0;
      break;
    case VK_TAB:
      // Tab completes here; it never moves the focus out of the console.
      if (line != nullptr) C_Edit->Text = line->Complete(C_Edit->Text);
      Key = 0;
      break;
    default: break;
  }
}

void TMainForm::CKeyPress(TObject*, char& Key) {
  if (Key != '\r') return;
  Key = 0;
  const std::string text = C_Edit->Text;
  if (TConsoleLine* line = ConsoleLineOf(*this)) line->Remember(text);
  if (svConsoleFocus) C_Edit->Text.clear();  // Up brings it back
  ExecCommand(text, true);
}

void TMainForm::MenuClick(TObject* Sender) {
  if (Sender == NewGameB) {
    ExecCommand("NEW_GAME", true);
    MenuP->SetVisible(false);
    LevelGB->SetVisible(false);
    MazeGB->SetVisible(false);
  } else if (Sender == LevelB || Sender == LOkB) {
    LevelGB->SetVisible(!LevelGB->Visible());
    if (LevelGB->Visible()) {
      LevelTB->SetPosition(iLevel);
      TakePickerFocus(*this, LevelTB);
    } else {
      TakePickerFocus(*this, LevelB);
      if (LevelTB->Position() != iLevel) ExecCommand("LEVEL " + IntToStr(LevelTB->Position()), true);
    }
  } else if (Sender == MazeB || Sender == MOkB || Sender == MazeList) {
    MazeGB->SetVisible(!MazeGB->Visible());
    if (MazeGB->Visible()) {
      TakePickerFocus(*this, MazeList);  // also when the maze is not found
      MazeList->SetFileName(szLocation + szMazeName);
    } else {
      TakePickerFocus(*this, MazeB);
      const std::string path = MazeList->FileName();
      ExecCommand("SZMAZENAME " + path.substr(path.find_last_of('\\') + 1), true);
    }
  } else if (Sender == ExitB) {
    ExecCommand("QUIT", false);
  }
  RefreshOverlays();
}
