/*
 * Implements the control tree. Each control keeps a parent pointer and its parent keeps a child
 * list, and ParentForm climbs to the root to find the form that repaints and tracks focus. Hiding,
 * disabling or reparenting a control first calls the form's ControlLeaving, and every visible
 * change asks the whole form to repaint. The focus tests walk the same parent chain, and the
 * accelerator helpers parse '&' markers in captions.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>
#include <cctype>

#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"

COLORREF ColorToRGB(TColor color) {
  // Listed system colours get fixed RGB values; any other value keeps its low three bytes.
  switch (color) {
    case clBtnFace: return RGB(240, 240, 240);
    case clWindow: return RGB(255, 255, 255);
    case clWindowText:
    case clBtnText: return RGB(0, 0, 0);
    default: return color & 0x00FFFFFF;
  }
}

TControl::~TControl() {
  SetParent(nullptr);
  // Children are not destroyed here; they only lose their pointer to this control.
  for (TControl* child : fChildren) child->fParent = nullptr;
}

void TControl::SetParent(TControl* parent) {
  if (fParent == parent) return;
  if (fParent != nullptr) {
    // The form is told while this control can still be reached from it, before the old parent
    // drops it.
    if (TForm* form = ParentForm()) form->ControlLeaving(this);
    Invalidate();
    auto& siblings = fParent->fChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  fParent = parent;
  if (fParent != nullptr) fParent->fChildren.push_back(this);
  Invalidate();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
  Invalidate();
}

void TControl::SetVisible(bool value) {
  if (fVisible == value) return;
  if (!value) {
    if (TForm* form = ParentForm()) form->ControlLeaving(this);
  }
  fVisible = value;
  Invalidate();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->fParent) {
    if (!c->fVisible) return false;
  }
  return true;
}

void TControl::SetEnabled(bool value) {
  if (fEnabled == value) return;
  if (!value) {
    if (TForm* form = ParentForm()) form->ControlLeaving(this);
  }
  fEnabled = value;
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->fParent != nullptr) c = c->fParent;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

POINT TControl::ClientOrigin() const {
  POINT p;
  // The root form's own offset is left out, so the result is relative to its client area.
  for (const TControl* c = this; c != nullptr && c->fParent != nullptr; c = c->fParent) {
    p.x += c->Left;
    p.y += c->Top;
  }
  return p;
}

bool TControl::CanFocus() const {
  if (!IsFocusable() || ParentForm() == nullptr) return false;
  for (const TControl* c = this; c != nullptr; c = c->fParent) {
    if (!c->fVisible || !c->fEnabled) return false;
  }
  return true;
}

bool TControl::Focused() const {
  TForm* form = ParentForm();
  return form != nullptr && form->ActiveControl() == this;
}

void TControl::SetFocus() {
  TForm* form = ParentForm();
  if (form == nullptr || !CanFocus()) throw Exception("Cannot focus a disabled or invisible window");
  form->SetActiveControl(this);
}

bool TControl::WantsKey(WORD, TShiftState) const { return false; }
void TControl::KeyDown(WORD&, TShiftState) {}
void TControl::KeyPress(char&) {}
void TControl::MouseDown(int, int, int) {}
void TControl::MouseMove(int, int) {}
void TControl::MouseUp(int, int) {}
bool TControl::MouseWheel(int) { return false; }

void TControl::Invalidate() const {
  if (TForm* form = ParentForm()) form->Invalidate();
}

char AcceleratorOf(const std::string& caption) {
  // A '&' that is the last character is never a marker: "Save && &Exit" gives 'E'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

std::string StripAccelerator(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // "&File" shows as "File", "A&&B" as "A&B", and a trailing '&' stays.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}
