// vipla_assetgen OUTDIR [--preview FILE.bmp]: writes the game's pictures, icon and sound under OUTDIR,
// and on request a sample board on the background to look at.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "Artwork.h"
#include "Pieces.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Creates the Graphics and Sound folders, then writes every tile after passing it through
// AvoidColor with the tiles' key colour. The serpent pieces 0..9 and wall pieces 0..10 are exactly
// the ranges their makers accept. The icon is written at 128 pixels as both a 32-bit BMP and a
// PNG.
void WriteAll(const fs::path& out) {
  const fs::path graphics = out / "Graphics";
  const fs::path sound = out / "Sound";
  fs::create_directories(graphics);
  fs::create_directories(sound);
  const auto tile = [&](TImage img, const std::string& name) {
    AvoidColor(img, 128, 0, 128);  // the tiles' key colour
    WriteBmp24(img, (graphics / name).string());
  };
  tile(MakeFloor(), "Tile.bmp");
  tile(MakeFood(), "Food.bmp");
  tile(MakeFood2(), "Food2.bmp");
  for (int i = 0; i <= 9; ++i) tile(MakeSerpentPiece(i), "Vipla_" + std::to_string(i) + ".bmp");
  for (int i = 0; i <= 10; ++i) tile(MakeWallPiece(i), "Wall_" + std::to_string(i) + ".bmp");
  WriteBmp24(MakeBack(), (graphics / "Back.bmp").string());
  const TImage icon = MakeIcon(128);
  WriteBmp32(icon, (out / "vipla.bmp").string());
  WritePng(icon, (out / "vipla.png").string());
  WriteFile((sound / "Food.wav").string(), MakeFoodWav(22050));
}

}  // namespace

// Accepts OUTDIR alone, or OUTDIR --preview FILE. It exits with 2 on bad usage and 1 when writing
// throws a std::exception, such as a filesystem error. The preview is written after all assets, on
// a freshly built background.
int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::cerr << "usage: vipla_assetgen OUTDIR [--preview FILE.bmp]\n";
    return 2;
  }
  try {
    WriteAll(argv[1]);
    if (argc == 4) WriteBmp24(MakePreview(MakeBack()), argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "vipla_assetgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
