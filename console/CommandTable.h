// The console's command words, each with its handler and a line of help. The
// interpreter, Tab completion, HELP and README's list of commands all read it.
#pragma once

#include <span>
#include <string>
#include <string_view>

class TMainForm;

// One execution of a command line as its handler sees it.
struct TCommandRun {
  std::string Reply;
  bool Echo = false;    // the caller's flag; an accepted turn replaces it by svShowMoves
  bool Silent = false;  // nothing is written, whatever the flag
};

struct TCommandWord {
  std::string_view Name;         // upper case, as the interpreter compares it
  std::string_view Arguments;    // as HELP shows them; empty when none
  std::string_view Description;  // one line
  void (*Handler)(TMainForm& form, TCommandRun& run);
};

// Every command word, in the order the interpreter compares them.
std::span<const TCommandWord> CommandTable();
// The entry of an upper-case word, or null.
const TCommandWord* FindCommandWord(std::string_view name);
// The word with its arguments, as typed ("LEVEL [n]").
std::string CommandUsage(const TCommandWord& word);
// HELP's line for the word: its usage and description.
std::string HelpLine(const TCommandWord& word);
