#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/kernel/StartTrace.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

TApplication* Application = nullptr;

std::string ApplicationTitle() {
  if (Application != nullptr && !Application->Title.empty()) return Application->Title;
  return "Vipla";
}

// ---------------------------------------------------------------- event source

namespace vcl {
namespace {

// Without a window there is no input: the loop only sleeps for its timers.
class TSleepingSource : public IEventSource {
 public:
  bool WaitEvent(TInputEvent& event, int timeoutMs) override {
    if (timeoutMs < 0) {
      event.Kind = TEventKind::Quit;  // nothing could ever happen
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return false;
  }
  void Refresh(TForm&, bool) override {}
};

TSleepingSource gSleeping;
IEventSource* gSource = nullptr;

}  // namespace

IEventSource* SetEventSource(IEventSource* source) {
  IEventSource* previous = gSource;
  gSource = source;
  return previous;
}

IEventSource* GetEventSource() { return gSource != nullptr ? gSource : &gSleeping; }

}  // namespace vcl

// ---------------------------------------------------------------- form

namespace {

bool Contains(const TControl* outer, const TControl* inner) {
  for (const TControl* c = inner; c != nullptr; c = c->Parent()) {
    if (c == outer) return true;
  }
  return false;
}

// The controls inside `control` that can take the focus, in creation order;
// only the tab stops when tabStops.
void CollectFocusable(const TControl* control, bool tabStops, std::vector<TControl*>& out) {
  for (TControl* child : control->Controls()) {
    if (child->CanFocus() && (child->TabStop || !tabStops)) out.push_back(child);
    CollectFocusable(child, tabStops, out);
  }
}

// The one after (or before) `from` in order, round the ends; the first (or last) when from is not in it.
TControl* NextInOrder(const std::vector<TControl*>& order, const TControl* from, bool forward) {
  if (order.empty()) return nullptr;
  auto at = std::find(order.begin(), order.end(), from);
  if (at == order.end()) return forward ? order.front() : order.back();
  std::size_t current = static_cast<std::size_t>(at - order.begin());
  return order[forward ? (current + 1) % order.size() : (current + order.size() - 1) % order.size()];
}

TButton* FindDefault(const TControl* control) {
  for (TControl* child : control->Controls()) {
    if (auto* button = dynamic_cast<TButton*>(child); button != nullptr && button->Default && button->CanFocus()) {
      return button;
    }
    if (TButton* inner = FindDefault(child)) return inner;
  }
  return nullptr;
}

bool IsLetterOrDigit(WORD key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

TButton* FindAccelerated(const TControl* control, char letter) {
  for (TControl* child : control->Controls()) {
    if (!child->Visible() || !child->Enabled()) continue;
    if (auto* button = dynamic_cast<TButton*>(child); button != nullptr && AcceleratorOf(button->Caption) == letter) {
      return button;
    }
    if (TButton* inner = FindAccelerated(child, letter)) return inner;
  }
  return nullptr;
}

TControl* Hit(TControl* control, int x, int y) {
  const auto& children = control->Controls();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    TControl* child = *it;
    if (!child->Visible()) continue;
    if (x < child->Left || y < child->Top || x >= child->Left + child->Width || y >= child->Top + child->Height)
      continue;
    TControl* inner = Hit(child, x - child->Left, y - child->Top);
    return inner != nullptr ? inner : child;
  }
  return nullptr;
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 800, 600);
  NotifyLines.OnChange = [this] {
    if (ShowNotifyLines) Invalidate();
  };
  Overlays.OnChange = [this] { Invalidate(); };
}

TForm::~TForm() { fActiveControl = nullptr; }

void TForm::SetActiveControl(TControl* control) {
  if (control == fActiveControl) return;
  if (control != nullptr && (control->ParentForm() != this || !control->CanFocus())) {
    throw Exception("Cannot focus a disabled or invisible window");
  }
  fActiveControl = control;
  Invalidate();
}

bool TForm::SelectNext(bool forward) {
  std::vector<TControl*> order;
  CollectFocusable(this, true, order);
  TControl* next = NextInOrder(order, fActiveControl, forward);
  if (next == nullptr) return false;
  SetActiveControl(next);
  return true;
}

void TForm::Show() {
  if (fShown) return;
  fShown = true;
  if (fActiveControl == nullptr) SelectNext(true);
}

void TForm::ControlLeaving(TControl* control) {
  if (fCapture != nullptr && Contains(control, fCapture)) fCapture = nullptr;
  if (fActiveControl != nullptr && Contains(control, fActiveControl)) {
    fActiveControl = nullptr;
    Invalidate();
  }
}

bool TForm::ClickAccelerator(WORD key) {
  if (!IsLetterOrDigit(key)) return false;
  TButton* button = FindAccelerated(this, static_cast<char>(key));
  if (button == nullptr) return false;
  button->Click();
  return true;
}

bool TForm::DialogKey(TControl& control, WORD key, TShiftState shift) {
  if (shift.Contains(TShiftFlag::ssAlt) || shift.Contains(TShiftFlag::ssCtrl)) return false;
  switch (key) {
    case VK_TAB: SelectNext(!shift.Contains(TShiftFlag::ssShift)); return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      std::vector<TControl*> siblings;
      if (control.Parent() != nullptr) CollectFocusable(control.Parent(), false, siblings);
      if (TControl* next = NextInOrder(siblings, &control, key == VK_RIGHT || key == VK_DOWN)) SetActiveControl(next);
      return true;
    }
    case VK_RETURN: {
      TButton* button = control.Parent() != nullptr ? FindDefault(control.Parent()) : nullptr;
      if (button == nullptr) return false;
      button->Click();
      return true;
    }
    default: return false;
  }
}

void TForm::DispatchKeyDown(WORD Key, TShiftState Shift) {
  if (Shift.Contains(TShiftFlag::ssAlt) && ClickAccelerator(Key)) return;
  TControl* control = fActiveControl;
  const TPadNavigation pad = PadNavigationOf(Key);
  if (control == nullptr) {
    // Tab leads from the form into its controls, and so do a controller's
    // shoulders; with none to go to it is the form's own key.
    const bool plain = !Shift.Contains(TShiftFlag::ssAlt) && !Shift.Contains(TShiftFlag::ssCtrl);
    if (Key == VK_TAB && plain && SelectNext(!Shift.Contains(TShiftFlag::ssShift))) return;
    if (pad.Key == VK_TAB && SelectNext(!pad.Shift)) return;
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    return;
  }
  WORD key = Key;
  if (KeyPreview && OnKeyDown) {
    OnKeyDown(this, key, Shift);
    if (key == 0 || fActiveControl != control) return;
  }
  // At a control a controller moves and presses as the keyboard does.
  if (pad.Key != 0 && key == Key) {
    key = pad.Key;
    Shift = pad.Shift ? TShiftState{TShiftFlag::ssShift} : TShiftState{};
  }
  if (!control->WantsKey(key, Shift) && DialogKey(*control, key, Shift)) return;
  control->KeyDown(key, Shift);
  if (key == VK_TAB && fActiveControl == control) SelectNext(!Shift.Contains(TShiftFlag::ssShift));
}

void TForm::DispatchKeyPress(char Key) {
  if (TControl* control = fActiveControl) {
    const auto letter = static_cast<WORD>(std::toupper(static_cast<unsigned char>(Key)));
    if (!control->WantsChars() && ClickAccelerator(letter)) return;
    control->KeyPress(Key);
    return;
  }
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TForm::DispatchMouseDown(int X, int Y, int Clicks) {
  fMouse = {X, Y};
  TControl* hit = ControlAt(X, Y);
  if (hit == nullptr) return;
  for (const TControl* c = hit; c != nullptr; c = c->Parent()) {
    if (!c->Enabled()) return;
  }
  if (hit->CanFocus()) SetActiveControl(hit);
  fCapture = hit;  // before the press: its handler may hide it
  POINT origin = hit->ClientOrigin();
  hit->MouseDown(X - origin.x, Y - origin.y, Clicks);
}

void TForm::DispatchMouseMove(int X, int Y) {
  fMouse = {X, Y};
  if (TControl* control = fCapture) {
    POINT origin = control->ClientOrigin();
    control->MouseMove(X - origin.x, Y - origin.y);
  }
}

void TForm::DispatchMouseUp(int X, int Y) {
  fMouse = {X, Y};
  TControl* control = fCapture;
  fCapture = nullptr;
  if (control == nullptr) return;
  POINT origin = control->ClientOrigin();
  control->MouseUp(X - origin.x, Y - origin.y);
}

void TForm::CancelMouse() { DispatchMouseUp(fMouse.x, fMouse.y); }

void TForm::DispatchMouseWheel(int X, int Y, int Delta) {
  fMouse = {X, Y};
  TControl* hit = ControlAt(X, Y);
  for (const TControl* c = hit; c != nullptr; c = c->Parent()) {
    if (!c->Enabled()) return;
  }
  for (TControl* c = hit; c != nullptr; c = c->Parent()) {
    if (c->MouseWheel(Delta)) return;
  }
}

bool TForm::ControlUsesKey(WORD Key, TShiftState Shift) const {
  const TControl* control = fActiveControl;
  if (control == nullptr) return false;
  if (PadNavigationOf(Key).Key != 0) return PadNavigationOf(Key).Key != VK_ESCAPE;
  if (control->WantsKey(Key, Shift)) return true;
  switch (Key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_SPACE: return true;
    default: break;
  }
  if (IsScrollingKey(Key)) return true;
  if (IsLetterOrDigit(Key)) return control->WantsChars() || FindAccelerated(this, static_cast<char>(Key)) != nullptr;
  return false;
}

TControl* TForm::ControlAt(int X, int Y) const { return Hit(const_cast<TForm*>(this), X, Y); }

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

// ---------------------------------------------------------------- application

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  if (Application == nullptr) Application = this;
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove && AComponent == fMainForm) fMainForm = nullptr;
}

void TApplication::HandleException(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) {
    ShowMessage(e->Message());
  } else {
    ShowMessage(error.what());
  }
}

void TApplication::Terminate() {
  if (!fTerminated) kernel::TraceQuit("quit asked");
  fTerminated = true;
}

void TApplication::Run() {
  if (fMainForm != nullptr) fMainForm->Show();
  while (!fTerminated && fMainForm != nullptr) {
    FireDueTimers();
    if (fTerminated) break;
    RefreshWindow();
    vcl::TInputEvent event;
    if (vcl::GetEventSource()->WaitEvent(event, NextWakeMs())) Dispatch(event);
  }
}

void TApplication::ProcessMessages() {
  if (fMainForm != nullptr) fMainForm->Show();
  vcl::TInputEvent event;
  while (!fTerminated && vcl::GetEventSource()->WaitEvent(event, 0)) Dispatch(event);
  FireDueTimers();
  RefreshWindow();
}

void TApplication::Dispatch(const vcl::TInputEvent& event) {
  if (event.Kind == vcl::TEventKind::Quit) {
    Terminate();
    return;
  }
  TForm* form = fMainForm;
  if (form == nullptr) return;
  form->Invalidate();
  switch (event.Kind) {
    case vcl::TEventKind::KeyDown: {
      // A controller's A and B give what Enter and Escape give at a control.
      const WORD pressed = form->ActiveControl() != nullptr && PadNavigationOf(event.Key).Key != 0
                               ? PadNavigationOf(event.Key).Key
                               : event.Key;
      Guard([&] { form->DispatchKeyDown(event.Key, event.Shift); });
      // The characters that keys without text give, as the window system adds them.
      char typed = 0;
      if (pressed == VK_RETURN) typed = '\r';
      if (pressed == VK_BACK) typed = '\b';
      if (pressed == VK_ESCAPE) typed = '\x1b';
      bool command = event.Shift.Contains(TShiftFlag::ssAlt) || event.Shift.Contains(TShiftFlag::ssCtrl);
      if (typed != 0 && !command && fMainForm == form) Guard([&] { form->DispatchKeyPress(typed); });
      break;
    }
    case vcl::TEventKind::Char: Guard([&] { form->DispatchKeyPress(event.Char); }); break;
    case vcl::TEventKind::MouseDown: Guard([&] { form->DispatchMouseDown(event.X, event.Y, event.Clicks); }); break;
    case vcl::TEventKind::MouseMove: Guard([&] { form->DispatchMouseMove(event.X, event.Y); }); break;
    case vcl::TEventKind::MouseUp: Guard([&] { form->DispatchMouseUp(event.X, event.Y); }); break;
    case vcl::TEventKind::MouseWheel: Guard([&] { form->DispatchMouseWheel(event.X, event.Y, event.Delta); }); break;
    case vcl::TEventKind::Quit: break;
  }
}

void TApplication::FireDueTimers() {
  // A handler may make, free, enable or disable timers: work on a copy and
  // check each one still exists before firing it.
  std::vector<TTimer*> timers = TTimer::All();
  for (TTimer* timer : timers) {
    if (fTerminated) return;
    const auto& live = TTimer::All();
    if (std::find(live.begin(), live.end(), timer) == live.end()) continue;
    if (!timer->Running() || timer->Interval() == 0 || !timer->OnTimer) continue;
    std::uint64_t now = vcl::NowMs();
    if (now < timer->DueAt()) continue;
    timer->Rearm(now);
    Guard([timer] { timer->Timer(); });
  }
}

void TApplication::RefreshWindow() {
  TForm* form = fMainForm;
  if (form == nullptr) return;
  const std::uint64_t now = vcl::NowMs();
  if (form->ShowNotifyLines) form->NotifyLines.Expire(now);
  form->Overlays.Expire(now);
  if (form->Overlays.Moving(now)) form->Invalidate();
  vcl::GetEventSource()->Refresh(*form, form->TakeInvalidated());
}

int TApplication::NextWakeMs() const {
  std::uint64_t now = vcl::NowMs();
  std::uint64_t wait = UINT64_MAX;
  for (const TTimer* timer : TTimer::All()) {
    if (!timer->Running() || timer->Interval() == 0 || !timer->OnTimer) continue;
    wait = std::min(wait, timer->DueAt() > now ? timer->DueAt() - now : 0);
  }
  if (fMainForm != nullptr && fMainForm->ShowNotifyLines) {
    std::uint64_t expiry = fMainForm->NotifyLines.NextExpiry();
    if (expiry != 0) wait = std::min(wait, expiry > now ? expiry - now : 0);
  }
  if (fMainForm != nullptr) {
    const int frame = fMainForm->Overlays.MsToNextFrame(now);
    if (frame >= 0) wait = std::min<std::uint64_t>(wait, static_cast<std::uint64_t>(frame));
  }
  if (wait == UINT64_MAX) return -1;
  return static_cast<int>(std::min<std::uint64_t>(wait, INT_MAX));
}
