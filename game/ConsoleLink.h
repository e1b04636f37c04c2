// The console as the game reaches it: the game runs its command lines through
// the interpreter and reads the key bindings for its hints. console/ provides both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The key bindings, read only; key codes are Windows virtual-key codes, 0..255.
class TKeyBindings {
 public:
  virtual std::string GetKeyName(int key) const = 0;
  virtual int GetKeyNumber(std::string_view name) const = 0;
  // The keys whose command line is `command`, the command word in any case; lowest code first.
  virtual std::vector<int> KeysBoundTo(std::string_view command) const = 0;

 protected:
  ~TKeyBindings() = default;
};

class TConsoleLink {
 public:
  virtual ~TConsoleLink() = default;

  // Runs the line through the interpreter; with bEcho its reply goes to the memo.
  virtual void ExecCommand(const std::string& line, bool bEcho) = 0;
  virtual const TKeyBindings& KeyBindings() const = 0;
};
