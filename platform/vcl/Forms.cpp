/*
 * The form tracks the focused control and the control holding the mouse, and sends the message
 * loop's input through them. Focus order is a depth-first walk of the control tree in creation
 * order. Tab, the arrows and Enter work as dialog keys only when the focused control does not want
 * them, and Alt or a bare letter can click a button by its caption's accelerator. A press finds
 * the topmost showing control under the mouse, focuses it and keeps it as the capture until the
 * release. ControlLeaving clears both pointers when a control, or one that contains them, goes
 * away.
 */
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cctype>

#include "platform/kernel/PictureSize.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Walks up from inner through its parents; a control contains itself.
bool Contains(const TControl* outer, const TControl* inner) {
  for (const TControl* c = inner; c != nullptr; c = c->Parent()) {
    if (c == outer) return true;
  }
  return false;
}

// The controls inside `control` that can take the focus, in creation order;
// only the tab stops when tabStops.
void CollectFocusable(const TControl* control, bool tabStops, std::vector<TControl*>& out) {
  // Pre-order: a parent comes before its children. Controls that cannot take the focus are still
  // searched below.
  for (TControl* child : control->Controls()) {
    if (child->CanFocus() && (child->TabStop || !tabStops)) out.push_back(child);
    CollectFocusable(child, tabStops, out);
  }
}

// The one after (or before) `from` in order, round the ends; the first (or last) when from is not in it.
TControl* NextInOrder(const std::vector<TControl*>& order, const TControl* from, bool forward) {
  if (order.empty()) return nullptr;
  auto at = std::find(order.begin(), order.end(), from);
  if (at == order.end()) return forward ? order.front() : order.back();
  std::size_t current = static_cast<std::size_t>(at - order.begin());
  // Adding size - 1 before the modulo avoids unsigned underflow. Example: 3 entries, current 0,
  // backward gives (0 + 2) % 3 = 2.
  return order[forward ? (current + 1) % order.size() : (current + order.size() - 1) % order.size()];
}

// The default button under `control` (none under no control).
TButton* FindDefault(const TControl* control) {
  if (control == nullptr) return nullptr;
  for (TControl* child : control->Controls()) {
    // Depth-first, so a child's whole subtree is searched before its later siblings.
    if (auto* button = dynamic_cast<TButton*>(child); button != nullptr && button->Default && button->CanFocus()) {
      return button;
    }
    if (TButton* inner = FindDefault(child)) return inner;
  }
  return nullptr;
}

// Letter key codes are uppercase only; DispatchKeyPress uppercases typed characters before asking.
bool IsLetterOrDigit(WORD key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

TButton* FindAccelerated(const TControl* control, char letter) {
  for (TControl* child : control->Controls()) {
    // A hidden or disabled control hides everything under it as well.
    if (!child->Visible() || !child->Enabled()) continue;
    if (auto* button = dynamic_cast<TButton*>(child); button != nullptr && AcceleratorOf(button->Caption) == letter) {
      return button;
    }
    if (TButton* inner = FindAccelerated(child, letter)) return inner;
  }
  return nullptr;
}

TControl* Hit(TControl* control, int x, int y) {
  const auto& children = control->Controls();
  // The last child is tried first, so a later control lying over an earlier one wins. Disabled
  // controls can still be hit; DispatchMouseDown checks that afterwards.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    TControl* child = *it;
    if (!child->Visible()) continue;
    if (x < child->Left || y < child->Top || x >= child->Left + child->Width || y >= child->Top + child->Height)
      continue;
    TControl* inner = Hit(child, x - child->Left, y - child->Top);
    return inner != nullptr ? inner : child;
  }
  return nullptr;
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, kPictureWidth, kPictureHeight);
  NotifyLines.OnChange = [this] {
    if (ShowNotifyLines) Invalidate();
  };
  Overlays.OnChange = [this] { Invalidate(); };
}

TForm::~TForm() { fActiveControl = nullptr; }

void TForm::SetActiveControl(TControl* control) {
  // Null is always accepted; passing the current control again returns at once without checking
  // it.
  if (control == fActiveControl) return;
  if (control != nullptr && (control->ParentForm() != this || !control->CanFocus())) {
    throw Exception("Cannot focus a disabled or invisible window");
  }
  fActiveControl = control;
  Invalidate();
}

bool TForm::SelectNext(bool forward) {
  std::vector<TControl*> order;
  CollectFocusable(this, true, order);
  TControl* next = NextInOrder(order, fActiveControl, forward);
  if (next == nullptr) return false;
  SetActiveControl(next);
  return true;
}

void TForm::Show() {
  if (fShown) return;
  fShown = true;
  // Only on the first Show with nothing focused; with no tab stops the form itself keeps the
  // focus.
  if (fActiveControl == nullptr) SelectNext(true);
}

void TForm::ControlLeaving(TControl* control) {
  // Clears the capture too, so later moves and the release do not reach a control inside the
  // leaving one.
  if (fCapture != nullptr && Contains(control, fCapture)) fCapture = nullptr;
  if (fActiveControl != nullptr && Contains(control, fActiveControl)) {
    fActiveControl = nullptr;
    Invalidate();
  }
}

bool TForm::ClickAccelerator(WORD key) {
  if (!IsLetterOrDigit(key)) return false;
  TButton* button = FindAccelerated(this, static_cast<char>(key));
  if (button == nullptr) return false;
  button->Click();
  return true;
}

bool TForm::DialogKey(TControl& control, WORD key, TShiftState shift) {
  // With Alt or Ctrl held, no key is a dialog key.
  if (shift.Contains(TShiftFlag::ssAlt) || shift.Contains(TShiftFlag::ssCtrl)) return false;
  switch (key) {
    case VK_TAB: SelectNext(!shift.Contains(TShiftFlag::ssShift)); return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      std::vector<TControl*> siblings;
      // The arrows cycle through every focusable control under the same parent, tab stop or not;
      // Right and Down go forward. The key is used up even when nothing can take the focus.
      if (control.Parent() != nullptr) CollectFocusable(control.Parent(), false, siblings);
      if (TControl* next = NextInOrder(siblings, &control, key == VK_RIGHT || key == VK_DOWN)) SetActiveControl(next);
      return true;
    }
    case VK_RETURN: {
      // With no default button Enter is not a dialog key, and the control gets it.
      TButton* button = FindDefault(control.Parent());
      if (button == nullptr) return false;
      button->Click();
      return true;
    }
    default: return false;
  }
}

void TForm::DispatchKeyDown(WORD Key, TShiftState Shift) {
  // Alt accelerators come before the preview; with no matching button the key goes on as usual.
  if (Shift.Contains(TShiftFlag::ssAlt) && ClickAccelerator(Key)) return;
  TControl* control = fActiveControl;
  const TPadNavigation pad = PadNavigationOf(Key);
  if (control == nullptr) {
    // Tab leads from the form into its controls, and so do a controller's
    // shoulders; with none to go to it is the form's own key.
    const bool plain = !Shift.Contains(TShiftFlag::ssAlt) && !Shift.Contains(TShiftFlag::ssCtrl);
    if (Key == VK_TAB && plain && SelectNext(!Shift.Contains(TShiftFlag::ssShift))) return;
    // Only the shoulders give VK_TAB here; other controller keys reach OnKeyDown as themselves.
    if (pad.Key == VK_TAB && SelectNext(!pad.Shift)) return;
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    return;
  }
  WORD key = Key;
  // The preview handler stops the key by setting it to 0 or by moving the focus. A handler that
  // changes it to another key skips the controller translation below.
  if (KeyPreview && OnKeyDown) {
    OnKeyDown(this, key, Shift);
    if (key == 0 || fActiveControl != control) return;
  }
  // At a control a controller moves and presses as the keyboard does.
  if (pad.Key != 0 && key == Key) {
    key = pad.Key;
    Shift = pad.Shift ? TShiftState{TShiftFlag::ssShift} : TShiftState{};
  }
  // If DialogKey refuses the key (Enter with no default button, any other key), the control still
  // gets KeyDown.
  if (!control->WantsKey(key, Shift) && DialogKey(*control, key, Shift)) return;
  control->KeyDown(key, Shift);
  // A Tab the control left in place still moves the focus; this covers controls that want Tab and
  // Tab with Ctrl or Alt.
  if (key == VK_TAB && fActiveControl == control) SelectNext(!Shift.Contains(TShiftFlag::ssShift));
}

void TForm::DispatchKeyPress(char Key) {
  if (TControl* control = fActiveControl) {
    const auto letter = static_cast<WORD>(std::toupper(static_cast<unsigned char>(Key)));
    // A letter clicks an accelerator only while the control takes no typing; 'a' is looked up as
    // 'A'.
    if (!control->WantsChars() && ClickAccelerator(letter)) return;
    control->KeyPress(Key);
    return;
  }
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TForm::DispatchMouseDown(int X, int Y, int Clicks) {
  fMouse = {X, Y};
  TControl* hit = ControlAt(X, Y);
  if (hit == nullptr) return;
  // The hit control and each of its parents must be enabled, or the press is dropped without focus
  // or capture.
  for (const TControl* c = hit; c != nullptr; c = c->Parent()) {
    if (!c->Enabled()) return;
  }
  if (hit->CanFocus()) SetActiveControl(hit);
  fCapture = hit;  // before the press: its handler may hide it
  POINT origin = hit->ClientOrigin();
  hit->MouseDown(X - origin.x, Y - origin.y, Clicks);
}

void TForm::DispatchMouseMove(int X, int Y) {
  fMouse = {X, Y};
  // Moves go only to the captured control; with no capture they are dropped.
  if (TControl* control = fCapture) {
    POINT origin = control->ClientOrigin();
    control->MouseMove(X - origin.x, Y - origin.y);
  }
}

void TForm::DispatchMouseUp(int X, int Y) {
  fMouse = {X, Y};
  TControl* control = fCapture;
  // Cleared before MouseUp runs, so the control gets the release once and later moves go nowhere.
  fCapture = nullptr;
  if (control == nullptr) return;
  POINT origin = control->ClientOrigin();
  control->MouseUp(X - origin.x, Y - origin.y);
}

// Ends the press with a release at the last known position; with no capture nothing is called.
void TForm::CancelMouse() { DispatchMouseUp(fMouse.x, fMouse.y); }

void TForm::DispatchMouseWheel(int X, int Y, int Delta) {
  fMouse = {X, Y};
  TControl* hit = ControlAt(X, Y);
  // Over the form itself hit is null, so no control is tried. The first control in the chain that
  // returns true ends the search.
  for (const TControl* c = hit; c != nullptr; c = c->Parent()) {
    if (!c->Enabled()) return;
  }
  for (TControl* c = hit; c != nullptr; c = c->Parent()) {
    if (c->MouseWheel(Delta)) return;
  }
}

bool TForm::ControlUsesKey(WORD Key, TShiftState Shift) const {
  const TControl* control = fActiveControl;
  if (control == nullptr) return false;
  // Every translated controller key counts except B, which stands for Escape; the controller keys
  // with no meaning here fall through to the checks below.
  if (PadNavigationOf(Key).Key != 0) return PadNavigationOf(Key).Key != VK_ESCAPE;
  if (control->WantsKey(Key, Shift)) return true;
  switch (Key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_SPACE: return true;
    default: break;
  }
  if (IsScrollingKey(Key)) return true;
  // A letter or digit counts when the control types it or it presses a button.
  if (IsLetterOrDigit(Key)) return control->WantsChars() || FindAccelerated(this, static_cast<char>(Key)) != nullptr;
  return false;
}

// Hit returns non-const pointers, so the form is cast to non-const.
TControl* TForm::ControlAt(int X, int Y) const { return Hit(const_cast<TForm*>(this), X, Y); }

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
