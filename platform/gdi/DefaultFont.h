// The device context's default font: DejaVu Sans Bold drawn by FreeType at the
// size of the classic system font, and the last texts drawn kept as ink masks.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace gdi {

struct TFont;

// Opened once on first use and kept for the life of the program; null without the font file.
const TFont* DefaultFont();

// A text as the font draws it: one byte per pixel, non-zero where there is ink.
struct TTextMask {
  std::string Text;
  int Width = 0;
  int Height = 0;
  std::vector<BYTE> Ink;
};

// The text's mask, from the last few texts drawn when it is one of them.
const TTextMask* RenderedText(const TFont& font, const std::string& text);

}  // namespace gdi
