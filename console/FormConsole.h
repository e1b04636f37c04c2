// The console link of a main form: command lines run by its interpreter, the
// key bindings of its key binding component.
#pragma once

#include "game/ConsoleLink.h"
#include "game/MainForm.h"

class TFormConsole final : public TConsoleLink {
 public:
  explicit TFormConsole(TMainForm& form);

  void ExecCommand(const std::string& line, bool bEcho) override;
  const TKeyBindings& KeyBindings() const override;

 private:
  TMainForm& fForm;  // the form that owns this link
};
