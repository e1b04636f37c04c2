// The application object: the main form, the message loop with its timers,
// and the standard report of an exception that escaped a handler.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Forms.h"

namespace vcl {
struct TInputEvent;
}

class TApplication : public TComponent {
 public:
  // The first application made becomes `Application`.
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize() {}
  std::string Title;

  // Makes a form owned by the application; the first one made is the main
  // form. Reference is set before the form's OnCreate runs; an exception from
  // OnCreate is reported by HandleException and creation goes on.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = InsertComponent(std::make_unique<T>(this));
    if (fMainForm == nullptr) fMainForm = Reference;
    Guard([&Reference] { Reference->DoCreate(); });
  }
  TForm* MainForm() const { return fMainForm; }

  // The message loop: sleeps until an event or the next due timer, fires
  // timers, hands input to the main form, repaints when something changed.
  // Returns once Terminate was called or the window was closed.
  void Run();
  // The same loop for a modal box: timers wait, and each event goes to
  // `handle` instead of the form, until it returns true or Terminate is called.
  void RunModal(const std::function<bool(const vcl::TInputEvent&)>& handle);
  // Handles what is pending (events, due timers, a repaint) without waiting.
  void ProcessMessages();

  // Ends the message loop once control returns to it.
  void Terminate();
  bool Terminated() const { return fTerminated; }

  // The standard report of an exception that escaped a handler: a message box
  // with its text; the program goes on.
  void HandleException(const std::exception& error);
  // Runs a handler; whatever the system raises in it is reported as above.
  template <class F>
  void Guard(F&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The loop both run; `handle` returns true to end it.
  void Loop(bool timers, const std::function<bool(const vcl::TInputEvent&)>& handle);
  void Dispatch(const vcl::TInputEvent& event);
  void FireDueTimers();
  void RefreshWindow();
  // ms until the next timer (when counted), notify line or overlay frame is due; -1 when nothing is.
  int NextWakeMs(bool timers) const;

  bool fTerminated = false;
  TForm* fMainForm = nullptr;
};

// The program's application object, or null before one is made.
extern TApplication* Application;

// The application's title, "Vipla" when no application exists yet.
std::string ApplicationTitle();
