#include "platform/vcl/Controls.h"

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

TControl::~TControl() {
  SetParent(nullptr);
  for (TControl* child : fChildren) child->fParent = nullptr;
}

void TControl::SetParent(TControl* parent) {
  if (fParent == parent) return;
  if (fParent != nullptr) {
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
  fVisible = value;
  Invalidate();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->fParent) {
    if (!c->fVisible) return false;
  }
  return true;
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->fParent != nullptr) c = c->fParent;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::Invalidate() const {
  if (TForm* form = ParentForm()) form->Invalidate();
}

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner) {
  Lines.OnChange = [this](TObject*) { Invalidate(); };
}
