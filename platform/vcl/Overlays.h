// What the controls layer shows over the picture beside the controls: one
// panel of text (Ready, Paused, Game Over), a marked cell of the board and a
// line of key hints. The game fills it in, the SDL backend draws it, tests read it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"

enum class TOverlayKind { None, Ready, Paused, GameOver };

// A title with lines under it, drawn centred within Area.
struct TOverlayPanel {
  TOverlayKind Kind = TOverlayKind::None;
  std::string Title;
  std::vector<std::string> Lines;
  RECT Area{};  // 800 x 600 picture coordinates
  bool operator==(const TOverlayPanel&) const = default;
};

// One line of text centred on X with its top at Y, in picture coordinates.
struct TOverlayLine {
  std::string Text;
  int X = 0;
  int Y = 0;
  bool operator==(const TOverlayLine&) const = default;
};

class TOverlays {
 public:
  const TOverlayPanel& Panel() const { return fPanel; }
  // A cell of the board to mark, in picture coordinates; none when empty.
  const std::optional<RECT>& Mark() const { return fMark; }
  // Empty text: no hints.
  const TOverlayLine& Hints() const { return fHints; }

  void SetPanel(TOverlayPanel panel);
  void SetMark(std::optional<RECT> mark);
  void SetHints(TOverlayLine hints);

  // Nothing to draw at all.
  bool Empty() const { return fPanel.Kind == TOverlayKind::None && !fMark && fHints.Text.empty(); }

  // Raised when what is shown changes.
  std::function<void()> OnChange;

 private:
  void Changed() const;

  TOverlayPanel fPanel;
  std::optional<RECT> fMark;
  TOverlayLine fHints;
};
