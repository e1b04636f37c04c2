/*
 * Keeps the lines run from the console edit box, walks them with Up and Down, and completes the
 * command word with Tab. Both features remember what they last put in the box: fShown for the walk
 * and fCompleted for Tab. Any other text in the box counts as an edit, so a walk starts afresh
 * from the newest line, and Tab works on the word as typed instead of going round its matches.
 * Remember ends any walk.
 */
#include "console/ConsoleLine.h"

#include <algorithm>

#include "console/CommandTable.h"
#include "platform/vcl/SysUtils.h"

// Built on the first call; the views point into the command table's static names.
const std::vector<std::string_view>& TConsoleLine::CommandWords() {
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> names;
    for (const TCommandWord& word : CommandTable()) names.push_back(word.Name);
    return names;
  }();
  return words;
}

void TConsoleLine::Remember(const std::string& line) {
  StopWalking();
  if (Trim(line).empty()) return;
  // Only a repeat of the newest line is skipped. The line is kept untrimmed, and the oldest line
  // is dropped once there are more than 64.
  if (!fHistory.empty() && fHistory.back() == line) return;
  fHistory.push_back(line);
  while (fHistory.size() > MaxHistory) fHistory.pop_front();
}

void TConsoleLine::StopWalking() {
  fWalking = false;
  fWalk = fHistory.size();
  fDraft.clear();
  fShown.clear();
}

// With history a, b, c and "x" typed, Up shows c and saves "x" as the draft. At a, Up again keeps
// showing a.
std::string TConsoleLine::Older(const std::string& current) {
  // Text edited since the last step starts a new walk from the newest line.
  if (fWalking && current != fShown) StopWalking();
  if (!fWalking) {
    if (fHistory.empty()) return current;
    fWalking = true;
    fDraft = current;
    fWalk = fHistory.size();
  }
  if (fWalk > 0) --fWalk;
  fShown = fHistory[fWalk];
  return fShown;
}

// From c, Down finds no newer line, gives back "x" and ends the walk. With no walk, or after an
// edit, Down leaves the text as it is.
std::string TConsoleLine::Newer(const std::string& current) {
  if (!fWalking || current != fShown) {
    StopWalking();
    return current;
  }
  if (fWalk + 1 < fHistory.size()) {
    ++fWalk;
    fShown = fHistory[fWalk];
    return fShown;
  }
  std::string draft = fDraft;
  StopWalking();
  return draft;
}

std::string TConsoleLine::Complete(const std::string& current) {
  const std::size_t start = current.find_first_not_of(' ');
  if (start == std::string::npos) return current;
  const std::string word = current.substr(start);
  // Round the matches again when Tab follows Tab.
  const bool cycling = !fCompleted.empty() && current == fCompleted && !fCyclePrefix.empty();
  const std::string prefix = cycling ? fCyclePrefix : UpperCase(word);
  if (!cycling && word.find(' ') != std::string::npos) return current;

  std::vector<std::string_view> matches;
  for (std::string_view candidate : CommandWords()) {
    // A candidate matches when it starts with the prefix. "s" matches SHOW_MENU, SOUND and the
    // seven SV and SZ words, which share only "S".
    if (candidate.substr(0, std::min(candidate.size(), prefix.size())) == prefix && candidate.size() >= prefix.size()) {
      matches.push_back(candidate);
    }
  }
  fCompleted.clear();
  if (matches.empty()) {
    fCyclePrefix.clear();
    return current;
  }
  const std::string lead = current.substr(0, start);
  if (matches.size() == 1) {
    fCyclePrefix.clear();
    return lead + std::string(matches.front()) + " ";
  }
  if (cycling) {
    // So "s" then Tab shows SHOW_MENU, the next Tab SOUND, and after SZMAZENAME it comes round to
    // SHOW_MENU again.
    fCycle = (fCycle + 1) % matches.size();
    fCompleted = lead + std::string(matches[fCycle]);
    return fCompleted;
  }
  std::string common(matches.front());
  for (std::string_view m : matches) {
    std::size_t n = 0;
    while (n < common.size() && n < m.size() && common[n] == m[n]) ++n;
    common.resize(n);
  }
  if (common.size() > prefix.size()) {
    fCyclePrefix.clear();
    return lead + common;
  }
  // Nothing more in common: this Tab shows the first match, the next ones the others.
  fCyclePrefix = prefix;
  fCycle = 0;
  fCompleted = lead + std::string(matches.front());
  return fCompleted;
}
