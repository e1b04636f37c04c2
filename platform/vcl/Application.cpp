/*
 * Runs the program's message loop around one main form, and points the global Application at the
 * first TApplication made. Run and RunModal share Loop. Each turn of Loop fires due timers (Run
 * only), lets RefreshWindow expire notify lines and overlays and hand the form's invalidation to
 * the event source, then waits for one event no longer than NextWakeMs allows. Dispatch hands
 * events to the main form inside Guard, so a throwing handler shows a message and the loop goes
 * on. fTerminated and fMainForm are the state every loop checks.
 */
#include "platform/vcl/Application.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/kernel/StartTrace.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/SysUtils.h"

TApplication* Application = nullptr;

std::string ApplicationTitle() {
  // An application with an empty Title also falls back to the name.
  if (Application != nullptr && !Application->Title.empty()) return Application->Title;
  return "Vipla";
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  if (Application == nullptr) Application = this;
}

TApplication::~TApplication() {
  // Only the application that became the global clears it; a second one made later leaves it
  // alone.
  if (Application == this) Application = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  // Forgetting a freed main form makes Loop's condition false, so the loop ends when the window
  // goes.
  if (Operation == TOperation::opRemove && AComponent == fMainForm) fMainForm = nullptr;
}

void TApplication::HandleException(const std::exception& error) {
  // An Exception shows its Message(); any other std::exception shows what().
  if (const auto* e = dynamic_cast<const Exception*>(&error)) {
    ShowMessage(e->Message());
  } else {
    ShowMessage(error.what());
  }
}

void TApplication::Terminate() {
  // Traced only on the first call; later calls just keep the flag set.
  if (!fTerminated) kernel::TraceQuit("quit asked");
  fTerminated = true;
}

void TApplication::Run() {
  if (fMainForm != nullptr) fMainForm->Show();
  Loop(true, [this](const vcl::TInputEvent& event) {
    Dispatch(event);
    // Never ends the loop itself: Run returns only on Terminate or when the main form is gone.
    return false;
  });
}

void TApplication::RunModal(const std::function<bool(const vcl::TInputEvent&)>& handle) {
  if (fMainForm != nullptr) fMainForm->Invalidate();  // the box comes on screen at once
  Loop(false, handle);
}

void TApplication::Loop(bool timers, const std::function<bool(const vcl::TInputEvent&)>& handle) {
  while (!fTerminated && fMainForm != nullptr) {
    if (timers) FireDueTimers();
    // A timer's handler may have called Terminate; stop before waiting again.
    if (fTerminated) break;
    RefreshWindow();
    vcl::TInputEvent event;
    // With no event before the timeout, handle is not called and the loop turns again to fire what
    // fell due.
    if (vcl::GetEventSource()->WaitEvent(event, NextWakeMs(timers)) && handle(event)) return;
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
  // Kept in a local because a handler may change fMainForm; the check below then drops the typed
  // character if the key down replaced the form.
  TForm* form = fMainForm;
  if (form == nullptr) return;
  // Every event marks the form for repainting, so RefreshWindow redraws after any input.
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
      // With Alt or Ctrl held no character follows: Ctrl+Escape gives a key down only, no '\x1b'.
      bool command = event.Shift.Contains(TShiftFlag::ssAlt) || event.Shift.Contains(TShiftFlag::ssCtrl);
      if (typed != 0 && !command && fMainForm == form) Guard([&] { form->DispatchKeyPress(typed); });
      break;
    }
    case vcl::TEventKind::Char: Guard([&] { form->DispatchKeyPress(event.Char); }); break;
    case vcl::TEventKind::MouseDown: Guard([&] { form->DispatchMouseDown(event.X, event.Y, event.Clicks); }); break;
    case vcl::TEventKind::MouseMove: Guard([&] { form->DispatchMouseMove(event.X, event.Y); }); break;
    case vcl::TEventKind::MouseUp: Guard([&] { form->DispatchMouseUp(event.X, event.Y); }); break;
    case vcl::TEventKind::MouseWheel: Guard([&] { form->DispatchMouseWheel(event.X, event.Y, event.Delta); }); break;
    case vcl::TEventKind::Deactivate:
      if (form->OnDeactivate) Guard([&] { form->OnDeactivate(form); });
      break;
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
    // A timer freed by an earlier handler in this pass is skipped rather than fired.
    if (std::find(live.begin(), live.end(), timer) == live.end()) continue;
    if (!timer->Running() || timer->Interval() == 0 || !timer->OnTimer) continue;
    std::uint64_t now = vcl::NowMs();
    if (now < timer->DueAt()) continue;
    // Rearmed from now before the handler runs, so a slow or throwing handler does not fire again
    // at once.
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

int TApplication::NextWakeMs(bool timers) const {
  std::uint64_t now = vcl::NowMs();
  std::uint64_t wait = UINT64_MAX;
  // Without timers the list is empty, so a modal box never wakes for them.
  for (const TTimer* timer : timers ? TTimer::All() : std::vector<TTimer*>{}) {
    if (!timer->Running() || timer->Interval() == 0 || !timer->OnTimer) continue;
    // An overdue timer gives 0: wake at once.
    wait = std::min(wait, timer->DueAt() > now ? timer->DueAt() - now : 0);
  }
  if (fMainForm != nullptr && fMainForm->ShowNotifyLines) {
    std::uint64_t expiry = fMainForm->NotifyLines.NextExpiry();
    // NextExpiry returns 0 when no line expires.
    if (expiry != 0) wait = std::min(wait, expiry > now ? expiry - now : 0);
  }
  if (fMainForm != nullptr) {
    const int frame = fMainForm->Overlays.MsToNextFrame(now);
    if (frame >= 0) wait = std::min<std::uint64_t>(wait, static_cast<std::uint64_t>(frame));
  }
  // Example: a timer due in 250 ms and an overlay frame in 16 ms give 16.
  if (wait == UINT64_MAX) return -1;
  return static_cast<int>(std::min<std::uint64_t>(wait, INT_MAX));
}
