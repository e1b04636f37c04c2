/*
 * Checks the text GetOleError gives for DirectDraw result codes, and how EDDError builds its
 * message. A table pairs each code constant with its value written out and its expected text. One
 * test checks that each constant matches its value, that GetOleError gives the expected text, and
 * that no value repeats. Another checks that codes outside the table fall back to a system text or
 * an "Unknown error" form with the hex value. A third checks when EDDError treats its argument as
 * a format and when as plain text.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/DDError.h"
#include "platform/ddraw/DDraw.h"

namespace {

// Writing the value out checks the constant independently. Text is what GetOleError must append
// after "GetOleError: ", compared character for character.
struct TText {
  HRESULT Code;
  // Most values are written as the base 0x88760000 plus an offset; the first four are full values
  // outside that base.
  std::uint32_t Value;  // as published
  const char* Text;
};

// Every code with a text of its own, with its published value.
const TText kTexts[] = {
    {DDERR_UNSUPPORTED, 0x80004001, "Unsuported"},
    {DDERR_GENERIC, 0x80004005, "Generic Error"},
    {DDERR_OUTOFMEMORY, 0x8007000E, "Out Of Memory"},
    {DDERR_INVALIDPARAMS, 0x80070057, "Invalid Parameters"},
    {DDERR_ALREADYINITIALIZED, 0x88760000 + 5, "Already Initialized"},
    {DDERR_CANNOTATTACHSURFACE, 0x88760000 + 10, "Can't Attach Surface"},
    {DDERR_CANNOTDETACHSURFACE, 0x88760000 + 20, "Can't Detach Surface"},
    {DDERR_CURRENTLYNOTAVAIL, 0x88760000 + 40, "Currently Not Available"},
    {DDERR_EXCEPTION, 0x88760000 + 55, "Exception"},
    {DDERR_HEIGHTALIGN, 0x88760000 + 90, "Height Align"},
    {DDERR_INCOMPATIBLEPRIMARY, 0x88760000 + 95, "Incompatible Primary"},
    {DDERR_INVALIDCAPS, 0x88760000 + 100, "Invalid Caps"},
    {DDERR_INVALIDCLIPLIST, 0x88760000 + 110, "Invalid Clip List"},
    {DDERR_INVALIDMODE, 0x88760000 + 120, "Invalid Mode"},
    {DDERR_INVALIDOBJECT, 0x88760000 + 130, "Invalid Object"},
    {DDERR_INVALIDPIXELFORMAT, 0x88760000 + 145, "Invalid Pixel Format"},
    {DDERR_INVALIDRECT, 0x88760000 + 150, "Invalid Rectangle"},
    {DDERR_LOCKEDSURFACES, 0x88760000 + 160, "Locked Surfaces"},
    {DDERR_NO3D, 0x88760000 + 170, "No 3D"},
    {DDERR_NOALPHAHW, 0x88760000 + 180, "No Alpha HW"},
    {DDERR_NOCLIPLIST, 0x88760000 + 205, "No Clip List"},
    {DDERR_NOCOLORCONVHW, 0x88760000 + 210, "No Color Conv HW"},
    {DDERR_NOCOOPERATIVELEVELSET, 0x88760000 + 212, "No Cooperative Level Set"},
    {DDERR_NOCOLORKEY, 0x88760000 + 215, "No Color Key"},
    {DDERR_NOCOLORKEYHW, 0x88760000 + 220, "No Color Key HW"},
    {DDERR_NODIRECTDRAWSUPPORT, 0x88760000 + 222, "No Direct Draw Support"},
    {DDERR_NOEXCLUSIVEMODE, 0x88760000 + 225, "No Exclusive Mode"},
    {DDERR_NOFLIPHW, 0x88760000 + 230, "No Flip HW"},
    {DDERR_NOGDI, 0x88760000 + 240, "No GDI"},
    {DDERR_NOMIRRORHW, 0x88760000 + 250, "No Mirror HW"},
    {DDERR_NOTFOUND, 0x88760000 + 255, "Not Found"},
    {DDERR_NOOVERLAYHW, 0x88760000 + 260, "No Overlay HW"},
    {DDERR_NORASTEROPHW, 0x88760000 + 280, "No Raster HW"},
    {DDERR_NOROTATIONHW, 0x88760000 + 290, "No Rotation HW"},
    {DDERR_NOSTRETCHHW, 0x88760000 + 310, "No Streach HW"},
    {DDERR_NOT4BITCOLOR, 0x88760000 + 316, "Not 4 Bit Color"},
    {DDERR_NOT4BITCOLORINDEX, 0x88760000 + 317, "Not 4 Bit Color Index"},
    {DDERR_NOT8BITCOLOR, 0x88760000 + 320, "Not 8 Bit Color"},
    {DDERR_NOTEXTUREHW, 0x88760000 + 330, "No Texture HW"},
    {DDERR_NOVSYNCHW, 0x88760000 + 335, "No Vertical Sync HW"},
    {DDERR_NOZBUFFERHW, 0x88760000 + 340, "No Z Buffer HW"},
    {DDERR_NOZOVERLAYHW, 0x88760000 + 350, "No Z Overlay HW"},
    {DDERR_OUTOFCAPS, 0x88760000 + 360, "Out of Caps"},
    {DDERR_OUTOFVIDEOMEMORY, 0x88760000 + 380, "Out Of Video Memory"},
    {DDERR_OVERLAYCANTCLIP, 0x88760000 + 382, "Overlay Can't Clip"},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, 0x88760000 + 384, "Overlay Color Key Only One Active"},
    {DDERR_PALETTEBUSY, 0x88760000 + 387, "Palette Busy"},
    {DDERR_COLORKEYNOTSET, 0x88760000 + 400, "ColorKey Not Set"},
    {DDERR_SURFACEALREADYATTACHED, 0x88760000 + 410, "Surface Already Attached"},
    {DDERR_SURFACEALREADYDEPENDENT, 0x88760000 + 420, "Surface Already Dependent"},
    {DDERR_SURFACEBUSY, 0x88760000 + 430, "Surface Busy"},
    {DDERR_SURFACEISOBSCURED, 0x88760000 + 440, "Surface Is Obscured"},
    {DDERR_SURFACELOST, 0x88760000 + 450, "Surface Lost"},
    {DDERR_SURFACENOTATTACHED, 0x88760000 + 460, "Surface Not Attached"},
    {DDERR_TOOBIGHEIGHT, 0x88760000 + 470, "Too Big Height"},
    {DDERR_TOOBIGSIZE, 0x88760000 + 480, "Too Big Size"},
    {DDERR_TOOBIGWIDTH, 0x88760000 + 490, "Too Big Width"},
    {DDERR_UNSUPPORTEDFORMAT, 0x88760000 + 510, "Unsupported Format"},
    {DDERR_UNSUPPORTEDMASK, 0x88760000 + 520, "Unsuported Mask"},
    {DDERR_VERTICALBLANKINPROGRESS, 0x88760000 + 537, "Vertical Blank in Progress"},
    {DDERR_WASSTILLDRAWING, 0x88760000 + 540, "Was Still Drawing"},
    {DDERR_XALIGN, 0x88760000 + 560, "X Align"},
    {DDERR_INVALIDDIRECTDRAWGUID, 0x88760000 + 561, "Invalid DD GUID"},
    {DDERR_DIRECTDRAWALREADYCREATED, 0x88760000 + 562, "DD Already Created"},
    {DDERR_NODIRECTDRAWHW, 0x88760000 + 563, "No DD HW"},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, 0x88760000 + 564, "Primary Surface already Exists"},
    {DDERR_NOEMULATION, 0x88760000 + 565, "No Emulation"},
    {DDERR_REGIONTOOSMALL, 0x88760000 + 566, "Region Too Small"},
    {DDERR_CLIPPERISUSINGHWND, 0x88760000 + 567, "Clipper is using HWND"},
    {DDERR_NOCLIPPERATTACHED, 0x88760000 + 568, "No Clipper Attached"},
    {DDERR_NOHWND, 0x88760000 + 569, "No HWND"},
    {DDERR_HWNDSUBCLASSED, 0x88760000 + 570, "HWND Sub classed"},
    {DDERR_HWNDALREADYSET, 0x88760000 + 571, "HWND Already Set"},
    {DDERR_NOPALETTEATTACHED, 0x88760000 + 572, "No Pallete Attached"},
    {DDERR_NOPALETTEHW, 0x88760000 + 573, "No Pallete HW"},
    {DDERR_BLTFASTCANTCLIP, 0x88760000 + 574, "BlitFast Can't Clip"},
    {DDERR_NOBLTHW, 0x88760000 + 575, "No Blit HW"},
    {DDERR_NODDROPSHW, 0x88760000 + 576, "No DD Rops HW"},
    {DDERR_OVERLAYNOTVISIBLE, 0x88760000 + 577, "Overlay Not Visible"},
    {DDERR_NOOVERLAYDEST, 0x88760000 + 578, "No Overlay Dest"},
    {DDERR_INVALIDPOSITION, 0x88760000 + 579, "Invalid Position"},
    {DDERR_NOTAOVERLAYSURFACE, 0x88760000 + 580, "Not an Overlay Surface"},
    {DDERR_EXCLUSIVEMODEALREADYSET, 0x88760000 + 581, "Exclusive mode already set"},
    {DDERR_NOTFLIPPABLE, 0x88760000 + 582, "Unable to Flip"},
    {DDERR_CANTDUPLICATE, 0x88760000 + 583, "Can't Duplicate"},
    {DDERR_NOTLOCKED, 0x88760000 + 584, "Not Locked"},
    {DDERR_CANTCREATEDC, 0x88760000 + 585, "Can't Create DC"},
    {DDERR_NODC, 0x88760000 + 586, "No DC"},
    {DDERR_WRONGMODE, 0x88760000 + 587, "Invalid Mode"},
    {DDERR_IMPLICITLYCREATED, 0x88760000 + 588, "Implicitlt Created"},
    {DDERR_NOTPALETTIZED, 0x88760000 + 589, "Not Palettized"},
    {DDERR_UNSUPPORTEDMODE, 0x88760000 + 590, "Unsuported Mode"},
};

// The cast compares the constant's bit pattern with the listed value. GetOleError is then called
// with the value rather than the constant, so a wrong constant cannot hide a wrong text.
TEST(GetOleError, EveryListedCodeHasItsText) {
  std::set<std::uint32_t> values;
  for (const TText& t : kTexts) {
    EXPECT_EQ(static_cast<std::uint32_t>(t.Code), t.Value) << t.Text;
    EXPECT_EQ(GetOleError(static_cast<HRESULT>(t.Value)), std::string("GetOleError: ") + t.Text);
    values.insert(t.Value);
  }
  // Only values must be distinct; texts may repeat, as DDERR_INVALIDMODE and DDERR_WRONGMODE both
  // give "Invalid Mode". A set smaller than the table means two rows share a value.
  EXPECT_EQ(values.size(), std::size(kTexts));  // no value listed twice
}

// An unlisted system code gets the system's text. 0x88760001 shares the table's base but is not
// listed, so it gets "Unknown error" followed by its hex value.
TEST(GetOleError, CodesOutsideTheListGetTheSystemText) {
  EXPECT_EQ(GetOleError(static_cast<HRESULT>(0x80004002u)), "GetOleError: No such interface supported");
  EXPECT_EQ(GetOleError(static_cast<HRESULT>(0x88760001u)), "GetOleError: Unknown error 0x88760001");
}

TEST(EDDError, FromATextOrAFormat) {
  // A literal is a format the compiler checks ("100% plain" would not build); a text made at run time is never one.
  EXPECT_EQ(EDDError("100%% plain").Message(), "100% plain");
  // A std::string is taken as text, so its "%s" stays as written.
  EXPECT_EQ(EDDError(std::string("a %s b")).Message(), "a %s b");
  // Extra arguments fill the format printf-style: %d takes -1 and %s takes "x".
  EXPECT_EQ(EDDError("CreateSurface: %d %s", -1, "x").Message(), "CreateSurface: -1 x");
  // This is the layout DDTest messages use: the step name, then " :", the code as a signed
  // decimal, and the GetOleError text.
  EXPECT_EQ(EDDError("DDTest Error: %s :%d %s", "Flip", -2005532132, "GetOleError: Surface Lost").Message(),
            "DDTest Error: Flip :-2005532132 GetOleError: Surface Lost");
  // Binding the temporary to a const Exception& shows that EDDError derives from Exception and
  // that Message() gives the same text through the base.
  const Exception& base = EDDError("x");
  EXPECT_EQ(base.Message(), "x");
}

}  // namespace
