// What the console edit box remembers beyond its text: the lines run from it,
// walked with Up and Down, and Tab completion of the command word.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Classes.h"

class TConsoleLine : public TComponent {
 public:
  static constexpr std::size_t MaxHistory = 64;

  explicit TConsoleLine(TComponent* AOwner) : TComponent(AOwner) {}

  // A line run from the edit box; blank lines and a repeat of the newest are not kept.
  void Remember(const std::string& line);
  const std::deque<std::string>& History() const { return fHistory; }

  // The text the edit box shows after Up (older) or Down (newer), given what it
  // shows now. Down past the newest line gives back what was being typed.
  std::string Older(const std::string& current);
  std::string Newer(const std::string& current);

  // The text after Tab: a command word that `current` begins is completed. One
  // match gives the word and a space; several give their longest common start,
  // and Tab again goes round the matches. Text after the first word is left alone.
  std::string Complete(const std::string& current);

  // The command words, in the interpreter's order.
  static const std::vector<std::string_view>& CommandWords();

 private:
  void StopWalking();

  std::deque<std::string> fHistory;  // oldest first
  std::size_t fWalk = 0;             // index into fHistory while walking; size when not
  bool fWalking = false;
  std::string fDraft;  // the text typed before walking began
  std::string fShown;  // what the last Up or Down put in the edit box

  std::string fCyclePrefix;  // the word typed before Tab went round the matches
  std::size_t fCycle = 0;
  std::string fCompleted;  // what the last Tab put in the edit box
};
