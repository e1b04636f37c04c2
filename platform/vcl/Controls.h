// Retained models of the form library's controls: state and events only. The
// SDL backend walks them each frame and draws them; tests drive them directly.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Classes.h"

class TForm;

// A visible element placed in its parent's client coordinates (pixels).
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner) : TComponent(AOwner) {}
  ~TControl() override;

  TControl* Parent() const { return fParent; }
  void SetParent(TControl* parent);
  const std::vector<TControl*>& Controls() const { return fChildren; }

  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return fVisible; }
  virtual void SetVisible(bool value);
  // Visible itself and every parent up to the form.
  bool Showing() const;

  std::string Caption;

  // The form this control sits on, or null.
  TForm* ParentForm() const;

 protected:
  void Invalidate() const;

 private:
  TControl* fParent = nullptr;
  std::vector<TControl*> fChildren;
  bool fVisible = true;
};

class TPanel : public TControl {
 public:
  using TControl::TControl;
};
