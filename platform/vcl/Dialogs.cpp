/*
 * Routes message boxes through a replaceable IMessageBoxes that defaults to standard error, and
 * implements the in-window box. WrapText and LayoutMessageBox size and place the box.
 * TWindowMessageBoxes::Show echoes the text to standard error, then runs a modal loop in which
 * ClosesTheBox decides which input dismisses it. While the loop runs, TShownBox points gShown at
 * the box so the drawing side can find it; a nested box puts the outer one back when it ends.
 */
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <cstdio>

#include "platform/kernel/PictureSize.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"

namespace {

void WriteToStderr(std::string_view caption, std::string_view text) {
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(), static_cast<int>(text.size()),
               text.data());
  std::fflush(stderr);
}

class TStderrMessageBoxes : public IMessageBoxes {
 public:
  void Show(std::string_view caption, std::string_view text) override { WriteToStderr(caption, text); }
};

TStderrMessageBoxes gStderrBoxes;
// Null means no boxes are installed, and GetMessageBoxes then falls back to gStderrBoxes.
IMessageBoxes* gBoxes = nullptr;
TMessageBox* gShown = nullptr;

// The box's measures in the picture (pixels).
constexpr int kMargin = 24;     // between the box and the picture's edges
constexpr int kPadding = 14;    // inside the box, around the text and the button
constexpr int kMaxTextW = 560;  // lines wrap here: long enough to read, short enough to follow
constexpr int kMinBoxW = 240;
constexpr int kOkW = 88;
constexpr int kOkH = 25;

// The longest start of `word` that fits `width` (one character at least),
// ending after a path separator when one lies in its second half.
std::size_t FitPrefix(std::string_view word, float width, const TTextMeasure& measure) {
  std::size_t low = 1;
  std::size_t high = word.size();
  while (low < high) {
    // Binary search for the longest fitting prefix; taking the upper midpoint stops low = mid from
    // looping forever.
    std::size_t mid = (low + high + 1) / 2;
    if (measure(word.substr(0, mid)) <= width) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  // Prefers a break after a separator in the second half: if "C:\dir\file" fits eight characters,
  // it breaks after "C:\dir\" (seven).
  for (std::size_t k = low; k > low / 2 && k > 1; --k) {
    if (word[k - 1] == '\\' || word[k - 1] == '/') return k;
  }
  return low;
}

void WrapParagraph(std::string_view paragraph, float width, const TTextMeasure& measure,
                   std::vector<std::string>& lines) {
  std::string line;
  std::size_t at = 0;
  bool any = false;
  for (;;) {
    const std::size_t wordStart = paragraph.find_first_not_of(' ', at);
    if (wordStart == std::string_view::npos) break;
    std::size_t wordEnd = paragraph.find(' ', wordStart);
    if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
    const std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
    // Each word is tried against the line so far with one space between, so runs of spaces
    // collapse.
    std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (measure(candidate) <= width) {
      line = std::move(candidate);
      at = wordEnd;
      continue;
    }
    if (!line.empty()) {  // the word starts the next line
      lines.push_back(std::move(line));
      line.clear();
      any = true;
      at = wordStart;
      continue;
    }
    // Only a word too long for an empty line gets here; it is cut, and the rest is tried on the
    // following line.
    const std::size_t cut = FitPrefix(word, width, measure);
    lines.emplace_back(word.substr(0, cut));
    any = true;
    at = wordStart + cut;
  }
  // A paragraph with no words still yields one empty line, so blank lines in the text keep their
  // place.
  if (!line.empty() || !any) lines.push_back(std::move(line));
}

bool ClosesTheBox(const vcl::TInputEvent& event, const TMessageBox& box) {
  switch (event.Kind) {
    case vcl::TEventKind::KeyDown: {
      // Shift alone does not stop a key from closing the box; Alt or Ctrl does.
      const bool plain = !event.Shift.Contains(TShiftFlag::ssAlt) && !event.Shift.Contains(TShiftFlag::ssCtrl);
      const WORD key = IsPadKey(event.Key) ? PadNavigationOf(event.Key).Key : event.Key;  // A and B too
      return plain && (key == VK_RETURN || key == VK_SPACE || key == VK_ESCAPE);
    }
    case vcl::TEventKind::MouseDown: {
      const RECT& ok = box.Layout.Ok;
      return event.X >= ok.left && event.X < ok.right && event.Y >= ok.top && event.Y < ok.bottom;
    }
    case vcl::TEventKind::Quit: return true;
    default: return false;
  }
}

// Makes a box the one shown for a scope.
class TShownBox {
 public:
  explicit TShownBox(TMessageBox& box) : fPrevious(gShown) { gShown = &box; }
  ~TShownBox() { gShown = fPrevious; }
  TShownBox(const TShownBox&) = delete;
  TShownBox& operator=(const TShownBox&) = delete;

 private:
  TMessageBox* fPrevious;
};

}  // namespace

IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes) {
  IMessageBoxes* previous = gBoxes;
  gBoxes = boxes;
  return previous;
}

IMessageBoxes* GetMessageBoxes() { return gBoxes != nullptr ? gBoxes : &gStderrBoxes; }

void ShowMessage(std::string_view text) { GetMessageBoxes()->Show(ApplicationTitle(), text); }

std::vector<std::string> WrapText(std::string_view text, float width, const TTextMeasure& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A carriage return before the line feed is dropped, so CRLF text wraps like LF text.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, width, measure, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

TMessageBoxLayout LayoutMessageBox(std::string_view caption, std::string_view text, const TTextMeasure& measure,
                                   int lineHeight) {
  TMessageBoxLayout layout;
  // A line height below 1 is raised to 1, so the division by it below can never divide by zero.
  layout.LineHeight = std::max(1, lineHeight);
  layout.Lines = WrapText(text, static_cast<float>(kMaxTextW), measure);
  // The title bar is one line plus ten pixels: 26 for a line height of 16.
  const int titleH = layout.LineHeight + 10;

  // As many lines as the picture holds; the last one shown says there is more.
  const int room = kPictureHeight - 2 * kMargin - titleH - 3 * kPadding - kOkH;
  // At least one line is kept; with 400 pixels of room and 16-pixel lines, 25 lines fit.
  const std::size_t fit = static_cast<std::size_t>(std::max(1, room / layout.LineHeight));
  if (layout.Lines.size() > fit) {
    layout.Lines.resize(fit);
    std::string& last = layout.Lines.back();
    while (!last.empty() && measure(last + "...") > kMaxTextW) last.pop_back();
    last += "...";
  }

  // The caption needs its padding, and the box needs at least the OK button's width.
  float widest = std::max(measure(caption) + 2 * kPadding, static_cast<float>(kOkW));
  for (const std::string& line : layout.Lines) widest = std::max(widest, measure(line));
  // A caption measuring 70 and lines at most 560 wide give 589, before clamping between kMinBoxW
  // and the picture width less both margins.
  const int boxW = std::clamp(static_cast<int>(widest) + 1 + 2 * kPadding, kMinBoxW, kPictureWidth - 2 * kMargin);
  const int textH = static_cast<int>(layout.Lines.size()) * layout.LineHeight;
  const int boxH = titleH + kPadding + textH + kPadding + kOkH + kPadding;

  const LONG left = (kPictureWidth - boxW) / 2;
  // A box taller than the picture starts at the margin rather than above the picture's top.
  const LONG top = std::max(kMargin, (kPictureHeight - boxH) / 2);
  layout.Box = {left, top, left + boxW, top + boxH};
  layout.TitleBar = {left, top, left + boxW, top + titleH};
  layout.TextAt = {left + kPadding, top + titleH + kPadding};
  const LONG okLeft = left + (boxW - kOkW) / 2;
  const LONG okTop = top + boxH - kPadding - kOkH;
  layout.Ok = {okLeft, okTop, okLeft + kOkW, okTop + kOkH};
  return layout;
}

TMessageBox* ShownMessageBox() { return gShown; }

void TWindowMessageBoxes::Show(std::string_view caption, std::string_view text) {
  WriteToStderr(caption, text);
  // The text has already gone to standard error, so returning here still leaves a record.
  if (Application == nullptr || Application->Terminated()) return;  // ending: nobody would read it
  TForm* form = Application->MainForm();
  if (form == nullptr || !CanDrawInWindow()) {
    // An outside box is counted only when ShowOutside reports that it came up.
    if (ShowOutside(caption, text)) ++Shown;
    return;
  }
  ++Shown;
  RunModal(*form, caption, text);
}

void TWindowMessageBoxes::RunModal(TForm& form, std::string_view caption, std::string_view text) {
  TMessageBox box{std::string(caption), std::string(text), LayoutMessageBox(caption, text, Measure, LineHeight)};
  TShownBox shown(box);
  form.CancelMouse();  // a drag in progress ends where it is
  Application->RunModal([&box](const vcl::TInputEvent& event) {
    if (!ClosesTheBox(event, box)) return false;
    // A quit closes the box and also ends the application, so the request to close the window is
    // not lost.
    if (event.Kind == vcl::TEventKind::Quit) Application->Terminate();
    // The closing key's typed text and repeats are dropped, so they reach no control after the
    // box.
    if (event.Kind == vcl::TEventKind::KeyDown) vcl::GetEventSource()->ConsumeKey();
    return true;
  });
  form.Invalidate();  // what the box covered is drawn again
}
