// The controls' fonts: DejaVu Sans, regular and bold, rasterised by FreeType
// with hinting at the pixel size they are drawn at, so that one-pixel strokes
// stay whole at every scale of the picture. The atlas holds only what has been
// drawn: a font or a character that drawing asked for and the atlas lacks is
// noted, and the next Build makes it.
#pragma once

#include <bitset>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

namespace sdl {

class TSdlFonts {
 public:
  TSdlFonts();
  ~TSdlFonts();
  TSdlFonts(const TSdlFonts&) = delete;
  TSdlFonts& operator=(const TSdlFonts&) = delete;

  // Window pixels per picture pixel; fonts are made for it at the next Build.
  void SetScale(float scale);
  float Scale() const { return fScale; }

  // The font for a form-library height (picture pixels; negative counts the
  // characters alone, as TFont does) at the current scale. One the atlas lacks
  // stands in with another's glyphs until the next Build.
  ImFont* Font(int height, bool bold);
  // Draws 8-bit (Latin-1) text with a font from Font().
  void Text(ImDrawList& list, ImFont* font, ImVec2 at, ImU32 colour, std::string_view text);
  float TextWidth(ImFont* font, std::string_view text);

  // True when the atlas lacks what drawing asked for, or was made for another scale.
  bool NeedsBuild() const { return fNeedsBuild; }
  // Makes the atlas again with every font and character asked for so far, at
  // the current scale. Call outside an ImGui frame; the atlas then needs its texture.
  void Build(ImFontAtlas& atlas);

  // ImGui's pixel size for a form-library height at a scale (at least 6).
  static int PixelSize(int height, float scale);

 private:
  using TKey = std::pair<int, bool>;  // (form-library height, bold)
  using TChars = std::bitset<256>;
  void Note(ImFont* font, std::string_view text);

  float fScale = 1.0f;
  float fBuiltScale = 0.0f;
  bool fNeedsBuild = true;
  bool fBuiltOnce = false;
  std::map<TKey, TChars> fWanted;  // every font and character asked for
  std::map<ImFont*, TKey> fKeyOf;  // fonts handed out, built or standing in
  std::map<TKey, ImFont*> fBuilt;  // fonts in the atlas at the built scale
  std::vector<std::unique_ptr<ImFont>> fStandIns;
  std::vector<std::vector<ImWchar>> fRanges;  // glyph ranges the atlas points into (moves keep them in place)
};

}  // namespace sdl
