// What the controls layer shows over the picture beside the controls: one
// panel of text (Ready, Paused, Game Over), a marked cell of the board, an
// arrow at a cell, a line of state and one of key hints, and points rising
// from a cell for a while. The game fills it in, the SDL backend draws it,
// tests read it.
#pragma once

#include <cstdint>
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

// An arrow over a cell's edge, pointing out of the cell.
struct TOverlayArrow {
  RECT Cell{};        // picture coordinates
  int Direction = 0;  // 0 up, 1 down, 2 left, 3 right
  bool operator==(const TOverlayArrow&) const = default;
};

// Points won, rising from a cell and fading.
struct TOverlayPoints {
  std::string Text;
  RECT Cell{};                // picture coordinates
  std::uint64_t StartMs = 0;  // loop clock time it appeared
  bool operator==(const TOverlayPoints&) const = default;
};

class TOverlays {
 public:
  const TOverlayPanel& Panel() const { return fPanel; }
  // A cell of the board to mark, in picture coordinates; none when empty.
  const std::optional<RECT>& Mark() const { return fMark; }
  // Empty text: no hints.
  const TOverlayLine& Hints() const { return fHints; }
  // A line of state (the level and the maze); empty text: none.
  const TOverlayLine& Status() const { return fStatus; }
  const std::optional<TOverlayArrow>& Arrow() const { return fArrow; }
  const std::optional<TOverlayPoints>& Points() const { return fPoints; }

  void SetPanel(TOverlayPanel panel);
  void SetMark(std::optional<RECT> mark);
  void SetHints(TOverlayLine hints);
  void SetStatus(TOverlayLine status);
  void SetArrow(std::optional<TOverlayArrow> arrow);
  void SetPoints(std::optional<TOverlayPoints> points);
  void Clear();

  // How long points stay up, and how often they move on while they do (ms).
  static constexpr std::uint64_t kPointsMs = 1000;
  static constexpr std::uint64_t kFrameMs = 33;
  // Points still rising at nowMs: the picture must be drawn again each frame.
  bool Moving(std::uint64_t nowMs) const;
  // ms until the next frame of what moves, or until it goes; -1 when nothing moves.
  int MsToNextFrame(std::uint64_t nowMs) const;
  // Takes away points whose time is over.
  void Expire(std::uint64_t nowMs);

  // Nothing to draw at all.
  bool Empty() const {
    return fPanel.Kind == TOverlayKind::None && !fMark && fHints.Text.empty() && fStatus.Text.empty() && !fArrow &&
           !fPoints;
  }

  // Raised when what is shown changes.
  std::function<void()> OnChange;

 private:
  void Changed() const;

  TOverlayPanel fPanel;
  std::optional<RECT> fMark;
  TOverlayLine fHints;
  TOverlayLine fStatus;
  std::optional<TOverlayArrow> fArrow;
  std::optional<TOverlayPoints> fPoints;
};
