/*
 * Builds the messages of the graphics engine's exception and turns DirectDraw and COM result codes
 * into readable text. The variadic constructor formats its message printf-style. GetOleError looks
 * a result up in a map of DirectDraw codes, falls back to a short switch of general codes, and
 * finally prints the code in hex. Every text it returns carries the same prefix, so callers can
 * append it after their own code and context, as in "CreateSurface: %d %s".
 */
#include "engine/DDError.h"

#include <cstdarg>
#include <unordered_map>

#include "platform/ddraw/DDraw.h"

// The base starts with an empty message, which is replaced once the arguments are formatted;
// va_end runs only after FormatList has consumed the list.
EDDError::EDDError(const char* format, ...) : Exception(std::string()) {
  std::va_list args;
  va_start(args, format);
  SetMessage(FormatList(format, args));
  va_end(args);
}

namespace {

// The map is built once, on the first call, as a function-local static, and every later lookup
// shares it; its keys are the HRESULT values themselves. DDERR_WRONGMODE and DDERR_INVALIDMODE
// share the text "Invalid Mode", so the text alone does not tell those two codes apart.
const std::unordered_map<HRESULT, const char*>& Texts() {
  static const std::unordered_map<HRESULT, const char*> texts = {
      {DDERR_UNSUPPORTED, "Unsuported"},
      {DDERR_GENERIC, "Generic Error"},
      {DDERR_OUTOFMEMORY, "Out Of Memory"},
      {DDERR_INVALIDPARAMS, "Invalid Parameters"},
      {DDERR_ALREADYINITIALIZED, "Already Initialized"},
      {DDERR_CANNOTATTACHSURFACE, "Can't Attach Surface"},
      {DDERR_CANNOTDETACHSURFACE, "Can't Detach Surface"},
      {DDERR_CURRENTLYNOTAVAIL, "Currently Not Available"},
      {DDERR_EXCEPTION, "Exception"},
      {DDERR_HEIGHTALIGN, "Height Align"},
      {DDERR_INCOMPATIBLEPRIMARY, "Incompatible Primary"},
      {DDERR_INVALIDCAPS, "Invalid Caps"},
      {DDERR_INVALIDCLIPLIST, "Invalid Clip List"},
      {DDERR_INVALIDMODE, "Invalid Mode"},
      {DDERR_INVALIDOBJECT, "Invalid Object"},
      {DDERR_INVALIDPIXELFORMAT, "Invalid Pixel Format"},
      {DDERR_INVALIDRECT, "Invalid Rectangle"},
      {DDERR_LOCKEDSURFACES, "Locked Surfaces"},
      {DDERR_NO3D, "No 3D"},
      {DDERR_NOALPHAHW, "No Alpha HW"},
      {DDERR_NOCLIPLIST, "No Clip List"},
      {DDERR_NOCOLORCONVHW, "No Color Conv HW"},
      {DDERR_NOCOOPERATIVELEVELSET, "No Cooperative Level Set"},
      {DDERR_NOCOLORKEY, "No Color Key"},
      {DDERR_NOCOLORKEYHW, "No Color Key HW"},
      {DDERR_NODIRECTDRAWSUPPORT, "No Direct Draw Support"},
      {DDERR_NOEXCLUSIVEMODE, "No Exclusive Mode"},
      {DDERR_NOFLIPHW, "No Flip HW"},
      {DDERR_NOGDI, "No GDI"},
      {DDERR_NOMIRRORHW, "No Mirror HW"},
      {DDERR_NOTFOUND, "Not Found"},
      {DDERR_NOOVERLAYHW, "No Overlay HW"},
      {DDERR_NORASTEROPHW, "No Raster HW"},
      {DDERR_NOROTATIONHW, "No Rotation HW"},
      {DDERR_NOSTRETCHHW, "No Streach HW"},
      {DDERR_NOT4BITCOLOR, "Not 4 Bit Color"},
      {DDERR_NOT4BITCOLORINDEX, "Not 4 Bit Color Index"},
      {DDERR_NOT8BITCOLOR, "Not 8 Bit Color"},
      {DDERR_NOTEXTUREHW, "No Texture HW"},
      {DDERR_NOVSYNCHW, "No Vertical Sync HW"},
      {DDERR_NOZBUFFERHW, "No Z Buffer HW"},
      {DDERR_NOZOVERLAYHW, "No Z Overlay HW"},
      {DDERR_OUTOFCAPS, "Out of Caps"},
      {DDERR_OUTOFVIDEOMEMORY, "Out Of Video Memory"},
      {DDERR_OVERLAYCANTCLIP, "Overlay Can't Clip"},
      {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "Overlay Color Key Only One Active"},
      {DDERR_PALETTEBUSY, "Palette Busy"},
      {DDERR_COLORKEYNOTSET, "ColorKey Not Set"},
      {DDERR_SURFACEALREADYATTACHED, "Surface Already Attached"},
      {DDERR_SURFACEALREADYDEPENDENT, "Surface Already Dependent"},
      {DDERR_SURFACEBUSY, "Surface Busy"},
      {DDERR_SURFACEISOBSCURED, "Surface Is Obscured"},
      {DDERR_SURFACELOST, "Surface Lost"},
      {DDERR_SURFACENOTATTACHED, "Surface Not Attached"},
      {DDERR_TOOBIGHEIGHT, "Too Big Height"},
      {DDERR_TOOBIGSIZE, "Too Big Size"},
      {DDERR_TOOBIGWIDTH, "Too Big Width"},
      {DDERR_UNSUPPORTEDFORMAT, "Unsupported Format"},
      {DDERR_UNSUPPORTEDMASK, "Unsuported Mask"},
      {DDERR_VERTICALBLANKINPROGRESS, "Vertical Blank in Progress"},
      {DDERR_WASSTILLDRAWING, "Was Still Drawing"},
      {DDERR_XALIGN, "X Align"},
      {DDERR_INVALIDDIRECTDRAWGUID, "Invalid DD GUID"},
      {DDERR_DIRECTDRAWALREADYCREATED, "DD Already Created"},
      {DDERR_NODIRECTDRAWHW, "No DD HW"},
      {DDERR_PRIMARYSURFACEALREADYEXISTS, "Primary Surface already Exists"},
      {DDERR_NOEMULATION, "No Emulation"},
      {DDERR_REGIONTOOSMALL, "Region Too Small"},
      {DDERR_CLIPPERISUSINGHWND, "Clipper is using HWND"},
      {DDERR_NOCLIPPERATTACHED, "No Clipper Attached"},
      {DDERR_NOHWND, "No HWND"},
      {DDERR_HWNDSUBCLASSED, "HWND Sub classed"},
      {DDERR_HWNDALREADYSET, "HWND Already Set"},
      {DDERR_NOPALETTEATTACHED, "No Pallete Attached"},
      {DDERR_NOPALETTEHW, "No Pallete HW"},
      {DDERR_BLTFASTCANTCLIP, "BlitFast Can't Clip"},
      {DDERR_NOBLTHW, "No Blit HW"},
      {DDERR_NODDROPSHW, "No DD Rops HW"},
      {DDERR_OVERLAYNOTVISIBLE, "Overlay Not Visible"},
      {DDERR_NOOVERLAYDEST, "No Overlay Dest"},
      {DDERR_INVALIDPOSITION, "Invalid Position"},
      {DDERR_NOTAOVERLAYSURFACE, "Not an Overlay Surface"},
      {DDERR_EXCLUSIVEMODEALREADYSET, "Exclusive mode already set"},
      {DDERR_NOTFLIPPABLE, "Unable to Flip"},
      {DDERR_CANTDUPLICATE, "Can't Duplicate"},
      {DDERR_NOTLOCKED, "Not Locked"},
      {DDERR_CANTCREATEDC, "Can't Create DC"},
      {DDERR_NODC, "No DC"},
      {DDERR_WRONGMODE, "Invalid Mode"},
      {DDERR_IMPLICITLYCREATED, "Implicitlt Created"},
      {DDERR_NOTPALETTIZED, "Not Palettized"},
      {DDERR_UNSUPPORTEDMODE, "Unsuported Mode"},
  };
  // The map is returned by reference, so a lookup never copies it.
  return texts;
}

// The system's own texts for the general codes outside the list.
std::string SystemMessage(HRESULT result) {
  // The code is compared as an unsigned 32-bit value so the case labels can be written as hex
  // constants; a failure HRESULT is negative when read as signed.
  switch (static_cast<std::uint32_t>(result)) {
    case 0x00000000u: return "The operation completed successfully";
    case 0x80004002u: return "No such interface supported";
    case 0x80004003u: return "Invalid pointer";
    case 0x80004004u: return "Operation aborted";
    case 0x8000FFFFu: return "Catastrophic failure";
    case 0x80070005u: return "General access denied error";
    case 0x80070006u: return "Invalid handle";
    // Any other code is printed as eight hex digits, e.g. 0x1234 gives "Unknown error 0x00001234".
    default: return Format("Unknown error 0x%08X", static_cast<unsigned>(result));
  }
}

}  // namespace

// The map is tried first, so a DirectDraw code never reaches the general switch. A code found in
// neither place still yields a text with the prefix, never an empty string.
std::string GetOleError(HRESULT result) {
  const auto& texts = Texts();
  auto it = texts.find(result);
  return std::string("GetOleError: ") + (it != texts.end() ? std::string(it->second) : SystemMessage(result));
}
