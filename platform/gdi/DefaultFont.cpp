#include "platform/gdi/DefaultFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstddef>
#include <memory>

namespace gdi {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kFontPoints = 13;  // at 72 dpi: a 16-pixel line, as the classic system font

int PixelsDown(FT_Pos v) { return static_cast<int>(v >> 6); }
int PixelsUp(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

// The font's own hinting, drawn in two levels (ink or none). A line is as high
// as the font's ascent and descent; each glyph's box is its hinted outline's.
struct TFont {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  int Ascent = 0;
  int Height = 0;
  TFont() = default;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  ~TFont() {
    if (Face != nullptr) FT_Done_Face(Face);
    if (Library != nullptr) FT_Done_FreeType(Library);
  }
};

const TFont* DefaultFont() {
  static const std::unique_ptr<TFont> font = [] {
    auto opened = std::make_unique<TFont>();
    if (FT_Init_FreeType(&opened->Library) != 0) opened->Library = nullptr;
    if (opened->Library == nullptr || FT_New_Face(opened->Library, kFontFile, 0, &opened->Face) != 0 ||
        FT_Set_Char_Size(opened->Face, 0, kFontPoints * 64, 0, 0) != 0) {
      return std::unique_ptr<TFont>();
    }
    const FT_Fixed scale = opened->Face->size->metrics.y_scale;
    opened->Ascent = PixelsUp(FT_MulFix(opened->Face->ascender, scale));
    opened->Height = opened->Ascent - PixelsUp(FT_MulFix(opened->Face->descender, scale));
    return opened;
  }();
  return font.get();
}

namespace {

// Lays out a line of 8-bit characters (each its own code point) on whole pixels
// from the hinted advances, without kerning. The line starts further right
// when a glyph reaches left of the pen's start.
TTextMask DrawText(const TFont& font, const std::string& text) {
  // A glyph's ink, a byte a pixel, and where its top left lands.
  struct TPlaced {
    int X;
    int Y;
    int Width;
    int Rows;
    std::vector<BYTE> Ink;
  };
  std::vector<TPlaced> placed;
  FT_Face face = font.Face;
  FT_Pos pen = 0;
  int left = 0;
  int right = 0;
  for (char ch : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(ch));
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    if (box.xMax > box.xMin) {
      left = std::min(left, PixelsDown(pen) + PixelsDown(box.xMin));
      right = std::max(right, PixelsDown(pen) + PixelsUp(box.xMax));
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0 && slot->bitmap.rows > 0 && slot->bitmap.width > 0) {
      const FT_Bitmap& b = slot->bitmap;
      TPlaced& g = placed.emplace_back(TPlaced{PixelsDown(pen) + slot->bitmap_left,
                                               font.Ascent - slot->bitmap_top,
                                               static_cast<int>(b.width),
                                               static_cast<int>(b.rows),
                                               {}});
      g.Ink.resize(static_cast<std::size_t>(g.Width) * g.Rows);
      for (int row = 0; row < g.Rows; ++row) {
        const BYTE* bits = b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch;  // one bit a pixel
        for (int col = 0; col < g.Width; ++col) {
          g.Ink[static_cast<std::size_t>(row) * g.Width + col] = (bits[col / 8] >> (7 - col % 8)) & 1;
        }
      }
    }
    pen += slot->advance.x;
  }
  right = std::max(right, PixelsDown(pen));
  TTextMask mask{text, right - left, font.Height, {}};
  mask.Ink.assign(static_cast<std::size_t>(mask.Width) * mask.Height, 0);
  for (const TPlaced& g : placed) {
    for (int row = 0; row < g.Rows; ++row) {
      const int y = g.Y + row;
      if (y < 0 || y >= mask.Height) continue;
      for (int col = 0; col < g.Width; ++col) {
        const int x = g.X - left + col;
        if (x >= 0 && x < mask.Width && g.Ink[static_cast<std::size_t>(row) * g.Width + col] != 0) {
          mask.Ink[static_cast<std::size_t>(y) * mask.Width + x] = 1;
        }
      }
    }
  }
  return mask;
}

}  // namespace

// The last few texts drawn, newest first: status lines repeat from frame to frame.
const TTextMask* RenderedText(const TFont& font, const std::string& text) {
  constexpr std::size_t kKept = 8;
  static std::vector<TTextMask> kept;
  auto found = std::find_if(kept.begin(), kept.end(), [&](const TTextMask& m) { return m.Text == text; });
  if (found == kept.end()) {
    if (kept.size() == kKept) kept.pop_back();
    kept.insert(kept.begin(), DrawText(font, text));
    return &kept.front();
  }
  std::rotate(kept.begin(), found, found + 1);
  return &kept.front();
}

int DefaultFontHeight() {
  const TFont* font = DefaultFont();
  return font != nullptr ? font->Height : 0;
}

int TextWidth(const char* text, int length) {
  const TFont* font = DefaultFont();
  if (font == nullptr || text == nullptr || length <= 0) return 0;
  std::string s(text, static_cast<std::size_t>(length));
  s = s.c_str();  // up to the first NUL, as drawn
  return s.empty() ? 0 : RenderedText(*font, s)->Width;
}

}  // namespace gdi
