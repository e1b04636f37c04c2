/*
 * Implements owned-component lifetime and a line list. An owner keeps its components in insertion
 * order, and NotifyAll announces each insertion or removal to the owner and its other components.
 * TStrings routes Add through Insert and reports each edit through OnChange.
 */
#include "platform/vcl/Classes.h"

#include <algorithm>

TComponent::~TComponent() {
  // Last made, first destroyed; each one leaves the list before it goes.
  while (!fComponents.empty()) {
    // Taking the component out of the list before notifying means handlers no longer find it among
    // the owner's components.
    std::unique_ptr<TComponent> last = std::move(fComponents.back());
    fComponents.pop_back();
    NotifyAll(last.get(), TOperation::opRemove);
    last.reset();
  }
}

void TComponent::FreeComponent(TComponent* component) {
  auto it = std::find_if(fComponents.begin(), fComponents.end(),
                         [component](const auto& owned) { return owned.get() == component; });
  if (it == fComponents.end()) return;
  // A pointer this owner does not hold is ignored; the component is destroyed when doomed leaves
  // scope, after every notification.
  std::unique_ptr<TComponent> doomed = std::move(*it);
  fComponents.erase(it);
  NotifyAll(doomed.get(), TOperation::opRemove);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::NotifyAll(TComponent* AComponent, TOperation Operation) {
  Notification(AComponent, Operation);
  // Components are told newest first; the subject itself is skipped.
  for (std::size_t i = fComponents.size(); i-- > 0;) {
    if (fComponents[i].get() != AComponent) fComponents[i]->Notification(AComponent, Operation);
  }
}

void TStrings::Add(std::string line) { Insert(Count(), std::move(line)); }

void TStrings::Insert(int index, std::string line) {
  // An out-of-range index clamps: Insert(9, s) on three lines appends at 3, and OnInsert reports
  // 3.
  index = std::clamp(index, 0, Count());
  fLines.insert(fLines.begin() + index, std::move(line));
  if (OnInsert) OnInsert(index, fLines[static_cast<std::size_t>(index)]);
  Changed();
}

void TStrings::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  fLines.erase(fLines.begin() + index);
  Changed();
}

void TStrings::Clear() {
  fLines.clear();
  Changed();
}

std::string TStrings::Text() const {
  std::string text;
  for (const std::string& line : fLines) text += line + "\n";
  return text;
}

void TStrings::Changed() {
  if (OnChange) OnChange(nullptr);
}
