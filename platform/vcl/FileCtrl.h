// The file list box: the names in one folder that match a mask, sorted.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ScrollBars.h"

class TFileListBox : public TControl {
 public:
  // Starts on the process's current folder.
  explicit TFileListBox(TComponent* AOwner);

  // Wildcards '*' and '?', matched without regard to case; ';' separates several.
  const std::string& Mask() const { return fMask; }
  void SetMask(std::string mask);

  // The folder listed, as this machine names it.
  const std::string& Directory() const { return fDirectory; }
  // Lists another folder (Windows rules for the name); nothing is selected afterwards.
  // Raises Exception when there is no such folder.
  void SetDirectory(const std::string& folder);
  // Reads the folder again.
  void Update();

  const std::vector<std::string>& Items() const { return fItems; }
  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int index);  // -1 or out of range: nothing selected

  // Folder + "\" + selected name, or "" when nothing is selected.
  std::string FileName() const;
  // Moves the list to the path's folder, which becomes the current folder, and
  // selects the file. A path naming no existing file raises Exception
  // "Invalid file name - <path>".
  void SetFileName(const std::string& path);

  int ItemHeight = 16;  // pixels per row
  int TopIndex() const { return fTopIndex; }
  void SetTopIndex(int index);
  // Whole rows that fit inside the border.
  int VisibleRows() const;
  // A bar shows along the right edge while the rows do not all fit.
  bool HasVertScrollBar() const { return static_cast<int>(fItems.size()) > VisibleRows(); }
  TVertScrollBar VertScrollBar() const;

  bool IsFocusable() const override { return true; }
  bool WantsKey(WORD Key, TShiftState Shift) const override;
  bool WantsChars() const override { return true; }
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // A letter selects the next name that begins with it, round to the first.
  void KeyPress(char& Key) override;
  // Selects the row under the mouse; the second press of a double click on
  // the row the first one selected runs OnDblClick. A press on the scroll
  // bar only scrolls.
  void MouseDown(int X, int Y, int Clicks) override;
  void MouseMove(int X, int Y) override;
  void MouseUp(int X, int Y) override;
  bool MouseWheel(int Delta) override;

 private:
  void ScrollIntoView();

  std::string fMask = "*.*";
  std::string fDirectory;
  std::vector<std::string> fItems;
  int fItemIndex = -1;
  int fTopIndex = 0;
  int fPressedRow = -1;  // the row the last press selected; -1 when it selected none
  TScrollBarMouse fBarMouse;
};

// '*' and '?' wildcard match, ignoring case ('[...]' sets as fnmatch has them);
// "*.*" matches every name. Masks may be joined by ';'.
bool MatchesMask(const std::string& name, const std::string& mask);
