// The choice of serpent and wall tiles, the tile geometry, and the board and
// status lines as they land on the scene surface of a fake display.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/DDUtil.h"
#include "engine/E_DDSurface.h"
#include "engine/E_DDraw.h"
#include "game/MainForm.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/PictureSize.h"
#include "platform/vcl/SysUtils.h"
#include "tests/game/TestBoard.h"
#include "tests/gdi/BmpFiles.h"

namespace {

// A direction meaning none, written into InDirection or OutDirection.
constexpr int kNone = -1;

// ---------------------------------------------------------------- serpent pieces

struct TPieceCase {
  // The direction the serpent came into the cell from.
  int In;
  // The direction the serpent leaves the cell by.
  int Out;
  // Whether the cell holds the head, which is drawn by where it goes next.
  bool Head;
  // The expected index into the ten serpent sprites.
  int Piece;
};

// The head is 9, 8, 6 or 7 for out directions 0 to 3, and 3 for none or for 7. Straight pieces are
// 0 for directions 0 and 1 and 1 for 2 and 3. Bends are 2 to 5, each given for both orders of the
// two directions. Reversed pairs, missing directions and an out direction of 4 all give 3.
TEST(SerpentPiece, FollowsTheDirectionsInAndOutOfTheCell) {
  const TPieceCase cases[] = {
      // the head shows where it goes
      {2, 0, true, 9},
      {2, 1, true, 8},
      {2, 2, true, 6},
      {2, 3, true, 7},
      {2, kNone, true, 3},
      {2, 7, true, 3},
      // straight pieces
      {0, 0, false, 0},
      {1, 1, false, 0},
      {2, 2, false, 1},
      {3, 3, false, 1},
      // bends
      {1, 3, false, 2},
      {2, 0, false, 2},
      {0, 3, false, 3},
      {2, 1, false, 3},
      {3, 1, false, 4},
      {0, 2, false, 4},
      {3, 0, false, 5},
      {1, 2, false, 5},
      // reversed or missing directions
      {0, 1, false, 3},
      {1, 0, false, 3},
      {2, 3, false, 3},
      {3, 2, false, 3},
      {kNone, kNone, false, 3},
      {kNone, 2, false, 3},
      {1, 3 + 1, false, 3},
  };
  for (const TPieceCase& c : cases) {
    // A fresh form for each case, so no cell state carries over from one case to the next.
    TMainForm form(nullptr);
    form.fLength = 9.0f;
    // The board value equals fLength (9) for a head case and is 4 for a body cell.
    form.Board[5][10] = c.Head ? 9 : 4;
    form.InDirection[5][10] = c.In;
    form.OutDirection[5][10] = c.Out;
    // SerpentPiece takes the column first, while Board, InDirection and OutDirection are indexed
    // as [row][column].
    EXPECT_EQ(form.SerpentPiece(10, 5), c.Piece) << "in " << c.In << ", out " << c.Out << (c.Head ? ", head" : "");
  }
}

TEST(SerpentPiece, ACellOfANeverLoadedMazeIsDrawnAsTheBendPiece) {
  // A board value of 0 with a length of 7 is neither the head nor a cell set by EmptyGame, yet it
  // still gets the bend piece 3.
  TMainForm form(nullptr);  // everything zero: Board 0, fLength 0.0
  form.InDirection[0][0] = -1;
  form.OutDirection[0][0] = -1;
  form.fLength = 7.0f;
  EXPECT_EQ(form.SerpentPiece(0, 0), 3);
  form.Board[0][0] = -1;  // aged by the move that ended such a game
  EXPECT_EQ(form.SerpentPiece(0, 0), 3);
}

TEST(SerpentPiece, AStraightSerpentShowsItsHeadAndStraightPiecesToTheTail) {
  TMainForm form(nullptr);
  test::EmptyGame(form);
  // The first cell given is the head and 2 is the direction, so the head at (8, 3) takes piece 6,
  // as in the head case {2, 2}, and the three cells behind it take the straight piece 1.
  test::PutSerpent(form, {{8, 3}, {9, 3}, {10, 3}, {11, 3}}, 2);
  EXPECT_EQ(form.SerpentPiece(8, 3), 6);
  for (int col = 9; col <= 11; ++col) EXPECT_EQ(form.SerpentPiece(col, 3), 1) << "column " << col;
}

// ---------------------------------------------------------------- wall pieces

struct TWallCase {
  bool Left, Right, Up, Down;
  int Piece;
};

// Vertical neighbours alone give 0 and horizontal ones alone give 1. The four corners give 2 to 5,
// the four three-way joins give 6 to 9 and all four neighbours give 10. A wall with no wall beside
// it is drawn as the horizontal piece 1.
TEST(WallPiece, JoinsTheNeighbouringWalls) {
  // Every combination of the four neighbours.
  const TWallCase cases[] = {
      {false, false, true, false, 0},  {false, false, false, true, 0}, {false, false, true, true, 0},
      {true, false, false, false, 1},  {false, true, false, false, 1}, {true, true, false, false, 1},
      {false, true, true, false, 2},   {false, true, false, true, 3},  {true, false, false, true, 4},
      {true, false, true, false, 5},   {false, true, true, true, 6},   {true, true, false, true, 7},
      {true, false, true, true, 8},    {true, true, true, false, 9},   {true, true, true, true, 10},
      {false, false, false, false, 1},
  };
  for (const TWallCase& c : cases) {
    TMainForm form(nullptr);
    test::EmptyGame(form);
    // Neighbours are set at [row][column ± 1] for left and right and at [row ± 1][column] for up
    // and down.
    form.Board[5][10] = kCellWall;
    if (c.Left) form.Board[5][9] = kCellWall;
    if (c.Right) form.Board[5][11] = kCellWall;
    if (c.Up) form.Board[4][10] = kCellWall;
    if (c.Down) form.Board[6][10] = kCellWall;
    EXPECT_EQ(form.WallPiece(10, 5), c.Piece)
        << "left " << c.Left << ", right " << c.Right << ", up " << c.Up << ", down " << c.Down;
  }
}

TEST(WallPiece, OnlyWallsJoinAndNothingJoinsAcrossTheEdges) {
  TMainForm form(nullptr);
  test::EmptyGame(form);
  // Walls at both ends of row 0 and at the top and bottom of column 5.
  form.Board[0][0] = kCellWall;
  form.Board[0][19] = kCellWall;
  form.Board[11][5] = kCellWall;
  form.Board[0][5] = kCellWall;
  // The four walls lie at the two ends of row 0 and at the top and bottom of column 5. None of
  // them joins across an edge, so each has no wall neighbour and gets piece 1.
  EXPECT_EQ(form.WallPiece(0, 0), 1);
  EXPECT_EQ(form.WallPiece(19, 0), 1);
  EXPECT_EQ(form.WallPiece(5, 0), 1);
  EXPECT_EQ(form.WallPiece(5, 11), 1);

  // A wall touching the serpent, food and bonus food ends there.
  form.Board[6][8] = kCellWall;
  form.Board[6][7] = 3;
  form.Board[6][9] = kCellFood;
  form.Board[5][8] = kCellBonus;
  form.Board[7][8] = kCellWall;
  // Serpent, food and bonus cells surround the wall on three sides and do not join; only the wall
  // below does, so the piece is the vertical 0.
  EXPECT_EQ(form.WallPiece(8, 6), 0);
}

TEST(IsNeighbour, LooksOneCellAwayWithoutWrapping) {
  TMainForm form(nullptr);
  test::EmptyGame(form);
  form.Board[0][0] = kCellFood;
  // Direction 0 looks up, 1 down, 2 left and 3 right; above row 0, left of column 0, below row 11
  // and right of column 19 give false.
  EXPECT_FALSE(form.IsNeighbour(0, 0, kCellFloor, 0)) << "nothing above row 0";
  EXPECT_FALSE(form.IsNeighbour(0, 0, kCellFloor, 2)) << "nothing left of column 0";
  EXPECT_TRUE(form.IsNeighbour(0, 0, kCellFloor, 1));
  EXPECT_TRUE(form.IsNeighbour(0, 0, kCellFloor, 3));
  EXPECT_FALSE(form.IsNeighbour(19, 11, kCellFloor, 1)) << "nothing below row 11";
  EXPECT_FALSE(form.IsNeighbour(19, 11, kCellFloor, 3)) << "nothing right of column 19";
  EXPECT_TRUE(form.IsNeighbour(1, 0, kCellFood, 2));
  // Directions 4 and -1 give true here because the cell itself holds the food.
  EXPECT_TRUE(form.IsNeighbour(0, 0, kCellFood, 4)) << "another direction looks at the cell itself";
  EXPECT_TRUE(form.IsNeighbour(0, 0, kCellFood, -1));
}

// ---------------------------------------------------------------- tile geometry

struct TGeometryCase {
  // The resolution setting.
  TResolution Resolution;
  // The width of the screen rectangle SetupTiles sees.
  LONG Width;
  LONG Height;
  // The expected side of a square tile in pixels.
  LONG Edge;
};

TEST(SetupTiles, SizesTheTilesForTheDisplayInUse) {
  // At 320 x 240 a 13-pixel edge makes the board 50 + 20 * 13 = 310 pixels wide, inside the 320;
  // for 60 x 40 the expected edge is 1.
  const TGeometryCase cases[] = {
      {tr800x600, 800, 600, 35},     {tr640x480, 640, 480, 29},    // the board fits: 50 + 20 * 29 = 630
      {tr320x240, 320, 240, 13},     {tr1024x768, 1024, 768, 35},  // wider than 800: the tiles keep their size
      {tr1600x1200, 1600, 1200, 35}, {trNormal, 1920, 1080, 35},  {trNormal, 60, 40, 1},
  };
  for (const TGeometryCase& c : cases) {
    TMainForm form(nullptr);
    form.DD7->Resolution = c.Resolution;
    // SetupTiles reads the screen rectangle directly, so no display has to be started here.
    form.DD7->ScreenRect = RECT{0, 0, c.Width, c.Height};
    form.SetupTiles();
    const RECT expected{0, 0, c.Edge, c.Edge};
    EXPECT_EQ(form.rcTile, expected) << c.Width << " x " << c.Height;
    EXPECT_EQ(form.dwBltFlags, 0u);
    // Besides the tile size, SetupTiles sets zero blit flags and no effects; dwSize is expected to
    // be 100.
    EXPECT_EQ(form.BltEffects.dwSize, 100u);
    EXPECT_EQ(form.BltEffects.dwDDFX, 0u);
  }
}

// ---------------------------------------------------------------- drawing

constexpr COLORREF kBackground = RGB(10, 90, 30);
// The background band that WriteXY puts behind the status text.
constexpr std::uint32_t kSilver = 0xC0C0C0;
// kBackground, RGB(10, 90, 30), as an XRGB pixel: 0x0A, 0x5A, 0x1E.
constexpr std::uint32_t kBackgroundPixel = 0x0A5A1E;

// The tile colours: each sprite is one solid colour of its own.
std::uint32_t PieceColour(int i) { return 0x100000u * static_cast<std::uint32_t>(i + 1) + 0x11; }
// Index 1 gives 0x002022, distinct from every other wall and from every piece colour (piece 6 is
// 0x700011).
std::uint32_t WallColour(int i) { return 0x001000u * static_cast<std::uint32_t>(i + 1) + 0x22; }
constexpr std::uint32_t kTileColour = 0x303030;
constexpr std::uint32_t kFoodColour = 0xE00000;
constexpr std::uint32_t kBonusColour = 0xE0E000;

class DrawingTest : public testing::Test {
 protected:
  DrawingTest() {
    // The desktop is 1024 x 768, so the display can set its own 800 x 600 mode.
    Display.SetDesktop({1024, 768, 32});
    testbmp::TPicture back{
        kPictureWidth, kPictureHeight,
        std::vector<COLORREF>(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, kBackground)};
    // A solid background makes any pixel that no tile covered read as kBackgroundPixel.
    Form.DDScene7->BackgroundBitmap = testbmp::WriteBmp("drawing-back.bmp", back, 24);
  }

  // The display started, the geometry set and 24 solid sprites made.
  void Start() {
    // Init comes first because SetupTiles sizes the tiles from the screen rectangle that Init
    // sets.
    Form.DD7->Init();
    Form.SetupTiles();
    Form.sprTile = Solid(kTileColour);
    Form.sprFood = Solid(kFoodColour);
    Form.sprFood2 = Solid(kBonusColour);
    // Ten serpent pieces and eleven wall pieces, each a solid colour chosen by its index, so a
    // pixel tells which sprite was drawn.
    for (int i = 0; i < 10; ++i) Form.sprPiece[static_cast<std::size_t>(i)] = Solid(PieceColour(i));
    for (int i = 0; i < 11; ++i) Form.sprWall[static_cast<std::size_t>(i)] = Solid(WallColour(i));
    test::EmptyGame(Form);
  }

  // A 35 x 35 surface, the largest tile edge SetupTiles gives, filled with one XRGB pixel value.
  static TComPtr<IDirectDrawSurface7> Solid(std::uint32_t pixel) {
    TComPtr<IDirectDrawSurface7> s = DDCreateSurface(35, 35);
    DDBLTFX fx;
    fx.dwFillColor = pixel;
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    return s;
  }

  // The scene surface, read whole.
  struct TScene {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x] & 0xFFFFFF; }
  };
  // Returns an empty scene if there is no scene surface or the lock fails. Otherwise it copies row
  // by row, starting each row at lPitch bytes after the last, since a row in the surface may be
  // longer than Width * 4 bytes.
  TScene ReadScene() {
    TScene scene;
    IDirectDrawSurface7* s = Form.DDScene7->SceneSurface.Get();
    DDSURFACEDESC2 desc;
    if (s == nullptr || s->Lock(nullptr, &desc, 0, nullptr) != DD_OK) return scene;
    scene.Width = static_cast<int>(desc.dwWidth);
    scene.Height = static_cast<int>(desc.dwHeight);
    scene.Pixels.resize(static_cast<std::size_t>(scene.Width) * scene.Height);
    for (int y = 0; y < scene.Height; ++y) {
      std::memcpy(&scene.Pixels[static_cast<std::size_t>(y) * scene.Width],
                  static_cast<const BYTE*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch,
                  static_cast<std::size_t>(scene.Width) * 4);
    }
    (void)s->Unlock(nullptr);
    return scene;
  }

  // The board starts at (50, 60); for column 19, row 11 and a 35-pixel edge the centre is (50 +
  // 665 + 17, 60 + 385 + 17) = (732, 462).
  std::uint32_t CellPixel(const TScene& scene, int col, int row) const {
    const LONG edge = Form.rcTile.right;
    return scene.At(50 + col * edge + edge / 2, 60 + row * edge + edge / 2);
  }

  // How the text line at y shows from x = 50 on: where the silver band ends,
  // and the rightmost pixel that is neither silver nor the background (ink).
  struct TLine {
    int BandEnd = 50;
    int InkEnd = 50;
  };
  // BandEnd comes from row y alone; InkEnd looks at every row of one font height below y, so glyph
  // parts lower than y still count.
  TLine ReadLine(const TScene& scene, int y) const {
    TLine line;
    const int height = gdi::DefaultFontHeight();
    for (int x = 50; x < scene.Width; ++x) {
      if (scene.At(x, y) == kSilver) line.BandEnd = x + 1;
      for (int dy = 0; dy < height; ++dy) {
        const std::uint32_t p = scene.At(x, y + dy);
        if (p != kSilver && p != kBackgroundPixel) line.InkEnd = x + 1;
      }
    }
    return line;
  }

  // The pixel width of the text in the default font, the same measure the ink and band ends are
  // compared with.
  static int Width(const std::string& text) { return gdi::TextWidth(text.data(), static_cast<int>(text.size())); }

  // The ink of the line at y ends in the last character of `text`: nothing is drawn after it.
  void ExpectInkOf(const TScene& scene, int y, const std::string& text) const {
    const int end = ReadLine(scene, y).InkEnd;
    // The ink must go past the width of all but the last character and stop within the width of
    // the whole text.
    EXPECT_GT(end, 50 + Width(text.substr(0, text.size() - 1))) << "'" << text << "' lacks its last character";
    EXPECT_LE(end, 50 + Width(text)) << "ink after '" << text << "'";
  }

  // Members are built in declaration order, so the fake display and the box recorder exist before
  // the form is built and are destroyed after it.
  fake::TFakeDisplayGuard Display;
  fake::TMessageBoxRecorder Boxes;
  TMainForm Form{nullptr};
};

TEST_F(DrawingTest, EveryCellShowsTheTileItsCodeNames) {
  Start();
  Form.Board[0][0] = kCellFood;
  Form.Board[0][1] = kCellBonus;
  // 263 names no tile, so the background shows in that cell.
  Form.Board[0][2] = 263;          // no tile: the background stays
  Form.Board[11][19] = kCellWall;  // alone: horizontal
  Form.Board[10][0] = kCellWall;   // a vertical pair at the left edge
  Form.Board[11][0] = kCellWall;
  test::PutSerpent(Form, {{6, 4}, {7, 4}, {8, 4}}, 2);
  // In direction 1 and out direction 3 give bend piece 2 in the checks below.
  Form.Board[5][8] = 5;  // a bend: entered going down, left going right
  Form.InDirection[5][8] = 1;
  Form.OutDirection[5][8] = 3;
  // A 0 in the board gives the bend piece 3, as in the never-loaded maze test above.
  Form.Board[7][3] = 0;  // from a never-loaded maze

  const int presented = Display.PresentCount;
  Form.DrawBoard();
  // DrawBoard presents exactly one frame, and no message box comes up.
  EXPECT_EQ(Display.PresentCount, presented + 1) << "the drawing ends with one flip";
  EXPECT_TRUE(Boxes.Texts.empty());

  const TScene scene = ReadScene();
  ASSERT_EQ(scene.Width, kPictureWidth);
  EXPECT_EQ(CellPixel(scene, 0, 0), kFoodColour);
  EXPECT_EQ(CellPixel(scene, 1, 0), kBonusColour);
  EXPECT_EQ(CellPixel(scene, 2, 0), kBackgroundPixel);
  // The lone wall gets piece 1; the pair at the left edge joins vertically, so both cells get
  // piece 0.
  EXPECT_EQ(CellPixel(scene, 19, 11), WallColour(1));
  EXPECT_EQ(CellPixel(scene, 0, 10), WallColour(0));
  EXPECT_EQ(CellPixel(scene, 0, 11), WallColour(0));
  // The head of the leftward serpent gets piece 6, its two body cells get piece 1, and the bend
  // gets piece 2.
  EXPECT_EQ(CellPixel(scene, 6, 4), PieceColour(6));
  EXPECT_EQ(CellPixel(scene, 7, 4), PieceColour(1));
  EXPECT_EQ(CellPixel(scene, 8, 4), PieceColour(1));
  EXPECT_EQ(CellPixel(scene, 8, 5), PieceColour(2));
  EXPECT_EQ(CellPixel(scene, 3, 7), PieceColour(3));
  // Empty floor cells, such as (19, 0) and (10, 10), show the plain tile sprite.
  EXPECT_EQ(CellPixel(scene, 19, 0), kTileColour);
  EXPECT_EQ(CellPixel(scene, 10, 10), kTileColour);

  // Tiles are copied whole and opaque, edge to edge, from x 50 to 749 and y 60 to 479.
  EXPECT_EQ(scene.At(50, 60), kFoodColour);
  EXPECT_EQ(scene.At(84, 94), kFoodColour);
  EXPECT_EQ(scene.At(85, 94), kBonusColour);
  EXPECT_EQ(scene.At(749, 479), WallColour(1));
  EXPECT_EQ(scene.At(49, 60), kBackgroundPixel);
  EXPECT_EQ(scene.At(750, 479), kBackgroundPixel);
  EXPECT_EQ(scene.At(749, 480), kBackgroundPixel);

  // The flip brought the scene to the window.
  EXPECT_EQ(Display.FramePixel(50, 60) & 0xFFFFFF, kFoodColour);
  EXPECT_EQ(Display.FramePixel(749, 479) & 0xFFFFFF, WallColour(1));
}

TEST_F(DrawingTest, StatusLinesEndInSpacesThatCoverTheLinesBefore) {
  Start();
  const std::string sixSpaces(6, ' ');

  Form.fScore = 0.0f;
  Form.iTimeLeft = 0;
  Form.DrawBoard();
  TScene scene = ReadScene();
  // At a score of 0 the silver band covers "Score: 0" plus six spaces, and its ink ends at the 0.
  EXPECT_EQ(ReadLine(scene, 490).BandEnd, 50 + Width("Score: 0" + sixSpaces));
  ExpectInkOf(scene, 490, "Score: 0");
  // With no time left the time line is twenty spaces of band with no ink.
  EXPECT_EQ(ReadLine(scene, 520).BandEnd, 50 + Width(std::string(20, ' ')));
  EXPECT_EQ(ReadLine(scene, 520).InkEnd, 50) << "twenty spaces, no text";

  Form.fScore = 120.0f;
  Form.iTimeLeft = 10;
  Form.DrawBoard();
  scene = ReadScene();
  EXPECT_EQ(ReadLine(scene, 490).BandEnd, 50 + Width("Score: 120" + sixSpaces));
  ExpectInkOf(scene, 490, "Score: 120");
  // The time line has two spaces after its number.
  EXPECT_EQ(ReadLine(scene, 520).BandEnd, 50 + Width("TimeLeft: 10  "));
  ExpectInkOf(scene, 520, "TimeLeft: 10");

  // Shorter lines over longer ones leave no stray digits.
  Form.iTimeLeft = 9;
  Form.DrawBoard();
  scene = ReadScene();
  ExpectInkOf(scene, 520, "TimeLeft: 9");

  // Draws the widest time line first, so that the next line to be drawn over it is shorter.
  Form.iTimeLeft = 19;  // the widest time line
  Form.DrawBoard();
  Form.fScore = 0.0f;
  Form.iTimeLeft = 0;
  Form.DrawBoard();
  scene = ReadScene();
  ExpectInkOf(scene, 490, "Score: 0");
  // At a time of 0 the twenty spaces cover all of the earlier "TimeLeft: 19".
  EXPECT_EQ(ReadLine(scene, 520).InkEnd, 50) << "the time line is wiped out";
}

TEST_F(DrawingTest, ADisplayThatRefuses800x600GetsTheWholeBoardOnSmallerTiles) {
  // Only 640 x 480 is offered, so Init sets that mode and SetupTiles picks the smaller edge; at 29
  // pixels the board is 50 + 20 * 29 = 630 wide and 60 + 12 * 29 = 408 high.
  Display.OfferedModes = {{640, 480, 32}};
  Start();
  ASSERT_EQ(Form.DD7->ScreenRect.right, 640);
  Form.Board[0][0] = kCellFood;
  Form.Board[11][19] = kCellBonus;
  Form.DrawBoard();
  EXPECT_TRUE(Boxes.Texts.empty());
  // The window shows the first 640 x 480 of the scene.
  ASSERT_EQ(Display.FrameWidth, 640);
  const LONG edge = Form.rcTile.right;
  // The centre of a cell as the window shows it, using the same board origin and tile edge as the
  // drawing.
  auto shown = [&](int col, int row) {
    return Display.FramePixel(50 + col * edge + edge / 2, 60 + row * edge + edge / 2) & 0xFFFFFF;
  };
  EXPECT_EQ(shown(0, 0), kFoodColour);
  EXPECT_EQ(shown(11, 5), kTileColour);
  EXPECT_EQ(shown(19, 11), kBonusColour);
}

TEST_F(DrawingTest, WithoutARunningDisplayTicksApplyTheRulesAndDrawNothing) {
  // As after a start-up that failed at the display, once a command runs the clock.
  test::EmptyGame(Form);
  test::PutSerpent(Form, {{6, 4}, {7, 4}}, 2);
  // The tick still runs the game rules: the head, going left (direction 2), moves from (6, 4) to
  // (5, 4), yet no frame is presented.
  Form.ClockTimer(nullptr);
  EXPECT_EQ(Form.Board[4][5], 2) << "the serpent moved";
  EXPECT_EQ(Display.PresentCount, 0);

  Start();
  // A Blt failure is injected, so the drawing fails partway through.
  Display.FailCall("Blt", DDERR_GENERIC, 1, 5);
  try {
    Form.DrawBoard();
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    // The raised message names BltFx.
    EXPECT_NE(error.Message().find("BltFx"), std::string::npos) << error.Message();
  }
  EXPECT_FALSE(Form.DD7->Running) << "a graphics failure stops the display";
  const int presented = Display.PresentCount;
  // After the failure, a tick presents no more frames.
  Form.ClockTimer(nullptr);
  EXPECT_EQ(Display.PresentCount, presented);
}

}  // namespace
