/*
 * The list box lists the regular files of one folder that match a ';'-separated wildcard mask,
 * sorted without regard to case. SetMask, SetDirectory and SetFileName each call Update, which
 * rebuilds the items and keeps the selection when its name is still listed. Selection and
 * scrolling share fItemIndex and fTopIndex, and both SetItemIndex and Update call ScrollIntoView
 * so the selected row stays on screen. Keys, typed letters, presses on rows or the scroll bar, and
 * the wheel all end in SetItemIndex or SetTopIndex.
 */
#include "platform/vcl/FileCtrl.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/kernel/Files.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Compares byte by byte through tolower, so "a.txt" and "A.TXT" are equal; std::sort is not
// stable, so their order between themselves is unspecified.
bool NoCaseLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

// A failure falls back to "." instead of throwing, so the constructor always has a folder to list.
std::string CurrentFolder() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

}  // namespace

// Example: "*.txt; *.log" splits at ';', the trimmed "*.log" matches "a.LOG" because of
// FNM_CASEFOLD. Empty pieces are skipped, so a trailing ';' does no harm, and an empty mask
// matches nothing. The loop runs while start <= size so that the piece after the last ';' is
// tried.
bool MatchesMask(const std::string& name, const std::string& mask) {
  if (mask == "*.*" || mask == "*") return true;
  std::size_t start = 0;
  while (start <= mask.size()) {
    std::size_t end = mask.find(';', start);
    if (end == std::string::npos) end = mask.size();
    std::string one = Trim(mask.substr(start, end - start));
    // "*.*" takes names without a dot too, as Windows has it; fnmatch would ask for one.
    if (!one.empty() && (one == "*.*" || ::fnmatch(one.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0)) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// fDirectory is set before the body runs, so the first Update lists the current folder with
// nothing selected.
TFileListBox::TFileListBox(TComponent* AOwner) : TControl(AOwner), fDirectory(CurrentFolder()) {
  Color = clWindow;
  Update();
}

void TFileListBox::SetMask(std::string mask) {
  fMask = std::move(mask);
  Update();
}

void TFileListBox::SetDirectory(const std::string& folder) {
  // An empty name means ".". canonical fails on a missing path, so a folder that does not exist
  // raises; on failure fDirectory keeps its old value.
  std::string path = kernel::ResolvePath(folder.empty() ? "." : folder);
  std::error_code ec;
  fs::path absolute = fs::canonical(path, ec);
  if (ec || !fs::is_directory(absolute, ec)) throw Exception(Format("Invalid path - %s", folder.c_str()));
  fDirectory = absolute.string();
  Update();
}

void TFileListBox::Update() {
  // The name is saved before fItems is cleared; after sorting it is found again by exact name.
  // Example: "b.txt" selected at 1, and a new "a0.txt" appears, so it is kept at 2.
  std::string selected = fItemIndex >= 0 ? fItems[static_cast<std::size_t>(fItemIndex)] : std::string();
  fItems.clear();
  std::error_code ec;
  // On an error the loop stops with what was read so far; an unreadable folder gives an empty
  // list, not an exception.
  for (fs::directory_iterator it(fDirectory, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // Folders and entries whose type cannot be read are left out.
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (MatchesMask(name, fMask)) fItems.push_back(std::move(name));
  }
  std::sort(fItems.begin(), fItems.end(), NoCaseLess);
  auto kept = std::find(fItems.begin(), fItems.end(), selected);
  fItemIndex = selected.empty() || kept == fItems.end() ? -1 : static_cast<int>(kept - fItems.begin());
  // The top resets to 0, and ScrollIntoView then brings a kept selection back into view.
  fTopIndex = 0;
  ScrollIntoView();
  Invalidate();
}

void TFileListBox::SetItemIndex(int index) {
  fItemIndex = index >= 0 && index < static_cast<int>(fItems.size()) ? index : -1;
  ScrollIntoView();
  Invalidate();
}

std::string TFileListBox::FileName() const {
  if (fItemIndex < 0) return {};
  std::string folder = fDirectory;
  // A backslash joins the two unless the folder already ends in '/' or '\': "/data" and "a.txt"
  // give "/data\a.txt".
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '\\';
  return folder + fItems[static_cast<std::size_t>(fItemIndex)];
}

void TFileListBox::SetFileName(const std::string& path) {
  // Example: "dir\a.txt" gives folder "dir\" and name "a.txt"; a bare "a.txt" keeps the listed
  // folder.
  std::size_t cut = path.find_last_of("\\/");
  std::string folder = cut == std::string::npos ? fDirectory : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  auto invalid = [&path] { return Exception(Format("Invalid file name - %s", path.c_str())); };

  std::string resolvedFolder = kernel::ResolvePath(folder);
  std::error_code ec;
  fs::path absolute = fs::canonical(resolvedFolder.empty() ? "." : resolvedFolder, ec);
  if (ec || !fs::is_directory(absolute, ec)) throw invalid();
  // The process's current folder changes before fDirectory does; if that fails, nothing in the box
  // has changed.
  fs::current_path(absolute, ec);
  if (ec) throw invalid();
  fDirectory = absolute.string();
  // Cleared before Update so the old folder's selection is not carried into the new one.
  fItemIndex = -1;
  Update();

  // The name as the folder spells it: exact first, then without regard to case.
  auto exact = std::find(fItems.begin(), fItems.end(), name);
  // The exact spelling wins when the folder holds both "A.txt" and "a.txt"; otherwise the first
  // match ignoring case, in sorted order.
  auto found =
      exact != fItems.end() ? exact : std::find_if(fItems.begin(), fItems.end(), [&name](const std::string& item) {
        return item.size() == name.size() &&
               std::equal(item.begin(), item.end(), name.begin(), [](char a, char b) { return Lower(a) == Lower(b); });
      });
  if (found != fItems.end()) {
    SetItemIndex(static_cast<int>(found - fItems.begin()));
    return;
  }
  // A file outside the mask stays unselected; no file at all is an error.
  if (name.empty() || !kernel::IsRegularFile(fDirectory + "/" + name)) throw invalid();
}

void TFileListBox::SetTopIndex(int index) {
  // Example: 10 items and 4 visible rows allow tops 0 to 6, so the last page is always full.
  int last = std::max(0, static_cast<int>(fItems.size()) - VisibleRows());
  fTopIndex = std::clamp(index, 0, last);
  Invalidate();
}

// Two pixels of border on each side. Example: Height 68, ItemHeight 16 gives 64 / 16 = 4 rows;
// never fewer than 1.
int TFileListBox::VisibleRows() const { return ItemHeight > 0 ? std::max(1, (Height - 4) / ItemHeight) : 1; }

TVertScrollBar TFileListBox::VertScrollBar() const {
  if (!HasVertScrollBar()) return {Width, 1, 0, 0, 1, 0};
  return {Width - 1 - TVertScrollBar::Width, 1, Height - 2, fTopIndex, VisibleRows(), static_cast<int>(fItems.size())};
}

// Moves the top only as far as needed. Example: 4 rows, top 0, selection 6 gives top 3.
void TFileListBox::ScrollIntoView() {
  if (fItemIndex < 0) return;
  if (fItemIndex < fTopIndex) fTopIndex = fItemIndex;
  if (fItemIndex >= fTopIndex + VisibleRows()) fTopIndex = fItemIndex - VisibleRows() + 1;
}

// The form offers the keys this refuses (Tab, Enter) as dialog keys before KeyDown sees them.
bool TFileListBox::WantsKey(WORD Key, TShiftState) const { return IsScrollingKey(Key); }

void TFileListBox::KeyDown(WORD& Key, TShiftState) {
  int count = static_cast<int>(fItems.size());
  if (count == 0) return;
  int page = VisibleRows();
  // With nothing selected (-1), Up and Down both give 0, Page Down gives one page.
  int at = fItemIndex;
  switch (Key) {
    case VK_LEFT:
    case VK_UP: at = std::max(0, at - 1); break;
    case VK_RIGHT:
    case VK_DOWN: at = std::min(count - 1, at + 1); break;
    case VK_PRIOR: at = std::max(0, at - page); break;
    case VK_NEXT: at = std::min(count - 1, std::max(0, at) + page); break;
    case VK_HOME: at = 0; break;
    case VK_END: at = count - 1; break;
    default: return;
  }
  SetItemIndex(at);
}

void TFileListBox::KeyPress(char& Key) {
  const int count = static_cast<int>(fItems.size());
  // Space and control characters are ignored, as is an empty list.
  if (static_cast<unsigned char>(Key) <= ' ' || count == 0) return;
  for (int step = 1; step <= count; ++step) {
    // Starts after the selection and wraps. Example: 5 items, selection 3 tries 4, 0, 1, 2, 3, so
    // the current item is checked last.
    const int at = (std::max(fItemIndex, -1) + step) % count;
    const std::string& name = fItems[static_cast<std::size_t>(at)];
    if (!name.empty() && Lower(name.front()) == Lower(Key)) {
      SetItemIndex(at);
      return;
    }
  }
}

void TFileListBox::MouseDown(int X, int Y, int Clicks) {
  // Saved before the reset so a double click counts only when the earlier press selected this same
  // row.
  const int pressedBefore = fPressedRow;
  fPressedRow = -1;
  int first = 0;
  // A press on the bar scrolls without selecting and leaves fPressedRow at -1.
  if (fBarMouse.Press(VertScrollBar(), X, Y, first)) {
    SetTopIndex(first);
    return;
  }
  if (ItemHeight <= 0) return;
  // Example: ItemHeight 16, top 3, Y 40 gives 3 + 38 / 16 = 5. Y < 2 is rejected because (Y - 2) /
  // ItemHeight truncates toward zero and would give the top row.
  int row = fTopIndex + (Y - 2) / ItemHeight;
  if (Y < 2 || row >= static_cast<int>(fItems.size())) return;
  SetItemIndex(row);
  fPressedRow = row;
  // Clicks 2, 4 and so on count, each time only on the row the previous press selected.
  if (Clicks >= 2 && Clicks % 2 == 0 && row == pressedBefore && OnDblClick) OnDblClick(this);
}

void TFileListBox::MouseMove(int, int Y) {
  int first = 0;
  // Moves only drag the bar; moving over rows changes nothing.
  if (fBarMouse.Drag(VertScrollBar(), Y, first)) SetTopIndex(first);
}

void TFileListBox::MouseUp(int, int) { fBarMouse.Release(); }

bool TFileListBox::MouseWheel(int Delta) {
  // A positive Delta moves up kWheelLines rows per step, clamped by SetTopIndex. Returning true
  // even at an end keeps the wheel from passing on to a parent.
  SetTopIndex(fTopIndex - kWheelLines * Delta);
  return true;
}
