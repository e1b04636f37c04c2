// The form and the application object.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/Controls.h"

class TForm : public TControl {
 public:
  explicit TForm(TComponent* AOwner) : TControl(AOwner) {}

  // The form's window; the display and the message loop know it by this handle.
  HWND Handle() const { return reinterpret_cast<HWND>(const_cast<TForm*>(this)); }

  // Asks the window to be drawn again (a control or the picture changed).
  void Invalidate() { fInvalidated = true; }
  bool TakeInvalidated() {
    bool was = fInvalidated;
    fInvalidated = false;
    return was;
  }

 private:
  bool fInvalidated = true;
};

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner) : TComponent(AOwner) {}

  std::string Title;

  // Ends the message loop once control returns to it.
  void Terminate() { fTerminated = true; }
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

 private:
  bool fTerminated = false;
};

// The program's application object, or null before one is made.
extern TApplication* Application;

// The application's title, "Vipla" when no application exists yet.
std::string ApplicationTitle();
