#include "platform/sdl/SdlFonts.h"

#include <fcntl.h>
#include <imgui_freetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdl/SdlText.h"

namespace sdl {
namespace {

constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kFirstHeight = -13;  // the form library's default font, built when nothing else is asked for

// A font file mapped read-only while an atlas is made: FreeType touches only
// the tables and glyphs it reads, where a copy in memory would cost every page
// of the file, and none of it stays once the glyphs are in the atlas.
struct TFile {
  void* Data = nullptr;
  std::size_t Size = 0;
  explicit TFile(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
      void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (mapped != MAP_FAILED) {
        Data = mapped;
        Size = static_cast<std::size_t>(info.st_size);
      }
    }
    ::close(fd);
  }
  ~TFile() {
    if (Data != nullptr) ::munmap(Data, Size);
  }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
};

}  // namespace

TSdlFonts::TSdlFonts() = default;

TSdlFonts::~TSdlFonts() = default;

int TSdlFonts::PixelSize(int height, float scale) {
  // ImGui's size counts the whole line (ascent and descent); a negative
  // form-library height counts the characters alone, which DejaVu Sans's line
  // exceeds by 16 %.
  float pixels = height < 0 ? static_cast<float>(-height) * 1.16f : static_cast<float>(height);
  return std::max(6, static_cast<int>(std::lround(pixels * scale)));
}

void TSdlFonts::SetScale(float scale) {
  fScale = scale;
  if (scale != fBuiltScale) fNeedsBuild = true;
}

ImFont* TSdlFonts::Font(int height, bool bold) {
  const TKey key{height, bold};
  fWanted.try_emplace(key);
  if (auto it = fBuilt.find(key); it != fBuilt.end()) return it->second;
  fNeedsBuild = true;
  // A stand-in without glyphs: drawing with it only notes what it is asked
  // to show, for the next Build.
  fStandIns.push_back(std::make_unique<ImFont>());
  ImFont* standIn = fStandIns.back().get();
  standIn->FontSize = static_cast<float>(PixelSize(height, fScale));
  standIn->Ascent = std::floor(standIn->FontSize * 0.8f);
  fKeyOf[standIn] = key;
  fBuilt[key] = standIn;
  return standIn;
}

void TSdlFonts::Note(ImFont* font, std::string_view text) {
  auto it = fKeyOf.find(font);
  if (it == fKeyOf.end()) return;
  TChars& chars = fWanted[it->second];
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || chars[c]) continue;
    chars[c] = true;
    fNeedsBuild = true;
  }
}

void TSdlFonts::Text(ImDrawList& list, ImFont* font, ImVec2 at, ImU32 colour, std::string_view text) {
  if (font == nullptr || text.empty()) return;
  Note(font, text);
  if (font->ContainerAtlas == nullptr) return;  // a stand-in
  std::string utf8 = Utf8(text);
  // Glyphs on whole pixels are copied as they were made; between pixels they would be resampled.
  at = {std::floor(at.x), std::floor(at.y)};
  list.AddText(font, font->FontSize, at, colour, utf8.c_str(), utf8.c_str() + utf8.size());
}

float TSdlFonts::TextWidth(ImFont* font, std::string_view text) {
  if (font == nullptr || text.empty()) return 0;
  std::string utf8 = Utf8(text);
  return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, utf8.c_str(), utf8.c_str() + utf8.size()).x;
}

void TSdlFonts::Build(ImFontAtlas& atlas) {
  atlas.Clear();
  // The height stays a power of two: SDL's software renderer turns texture
  // coordinates back into texel rectangles, exactly only then (with another
  // height a glyph could lose a row, as the bar of an "H").
  atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas.FontBuilderFlags = 0;  // the font's own hinting: horizontal strokes on whole pixel rows
  fBuilt.clear();
  fKeyOf.clear();
  fStandIns.clear();
  fRanges.clear();
  if (fWanted.empty()) fWanted[{kFirstHeight, false}];
  // The first atlas holds only what the first frame shows; later ones also
  // all of printable ASCII, so that typing does not build again at each letter.
  if (fBuiltOnce) {
    for (auto& [key, chars] : fWanted)
      for (int c = 0x20; c < 0x7F; ++c) chars[c] = true;
  }

  // Heights that come to one pixel size at this scale share a font.
  std::map<std::pair<int, bool>, TChars> sizes;
  for (const auto& [key, chars] : fWanted) sizes[{PixelSize(key.first, fScale), key.second}] |= chars;
  const TFile regular(kRegularFile);
  const TFile bold(kBoldFile);
  std::map<std::pair<int, bool>, ImFont*> made;
  for (const auto& [size, chars] : sizes) {
    TChars shown = chars;
    shown[' '] = true;  // a font is never empty
    std::vector<ImWchar>& ranges = fRanges.emplace_back();
    for (int c = 0x20; c < 256; ++c) {
      if (!shown[c]) continue;
      if (shown[c - 1]) {
        ranges.back() = static_cast<ImWchar>(c);  // extends the run
      } else {
        ranges.push_back(static_cast<ImWchar>(c));
        ranges.push_back(static_cast<ImWchar>(c));
      }
    }
    ranges.push_back(0);
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    config.SizePixels = static_cast<float>(size.first);
    config.GlyphRanges = ranges.data();
    const TFile& file = size.second ? bold : regular;
    ImFont* font = nullptr;
    if (file.Data != nullptr) {
      // ImGui copies font data it is not to own, every page of it: it is
      // given one byte to copy and then pointed at the mapped file.
      config.FontData = file.Data;
      config.FontDataSize = 1;
      config.FontDataOwnedByAtlas = false;
      font = atlas.AddFont(&config);
      ImFontConfig& added = atlas.ConfigData.back();
      IM_FREE(added.FontData);
      added.FontData = file.Data;
      added.FontDataSize = static_cast<int>(file.Size);
      added.FontDataOwnedByAtlas = false;
    } else {  // no DejaVu installed: ImGui's own font at the size
      font = atlas.AddFontDefault(&config);
    }
    made[size] = font;
  }
  if (!atlas.Build()) {
    // FreeType refused the fonts: ImGui's own font for everything.
    atlas.Clear();
    atlas.FontBuilderIO = nullptr;
    ImFont* fallback = atlas.AddFontDefault();
    atlas.Build();
    for (auto& [size, font] : made) font = fallback;
  }
  atlas.ClearInputData();  // it points into the font files, which go now
  for (const auto& [key, chars] : fWanted) {
    ImFont* font = made[{PixelSize(key.first, fScale), key.second}];
    fBuilt[key] = font;
    fKeyOf.try_emplace(font, key);
  }
  fBuiltScale = fScale;
  fBuiltOnce = true;
  fNeedsBuild = false;
}

}  // namespace sdl
