/*
 * Keeps the latest MaxLines replies, each stamped with the loop clock, and Expire drops them from
 * the oldest end once ShowMs has passed. OnChange runs after each change.
 */
#include "platform/vcl/NotifyLines.h"

#include "platform/vcl/ExtCtrls.h"

void TNotifyLines::Add(std::string line) {
  fLines.push_back({std::move(line), vcl::NowMs()});
  while (fLines.size() > MaxLines) fLines.pop_front();
  if (OnChange) OnChange();
}

bool TNotifyLines::Expire(std::uint64_t now) {
  bool any = false;
  // Example: a line added at 1000 goes once now reaches 4000.
  while (!fLines.empty() && now >= fLines.front().At + ShowMs) {
    fLines.pop_front();
    any = true;
  }
  if (any && OnChange) OnChange();
  return any;
}

std::uint64_t TNotifyLines::NextExpiry() const { return fLines.empty() ? 0 : fLines.front().At + ShowMs; }

std::vector<std::string> TNotifyLines::Lines() const {
  std::vector<std::string> texts;
  for (const TLine& line : fLines) texts.push_back(line.Text);
  return texts;
}

void TNotifyLines::Clear() {
  fLines.clear();
  if (OnChange) OnChange();
}
