// DirectDraw 7 in software: the object, surfaces (32, 16 and 8 bits per pixel),
// clipper and palette as reference-counted objects, with the published flags,
// records and result codes. The primary surface is the window: a blit onto it,
// or a flip of its chain, presents through the display seam (Display.h).
#pragma once

#include <cstddef>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/WinTypes.h"

// --- result codes --------------------------------------------------------------

constexpr HRESULT DD_OK = 0;
// S_OK is the same zero as DD_OK, so a result may be tested against either name.
constexpr HRESULT S_OK = 0;
// Adds the code to a fixed base whose top bit is set, so every result made here is negative as an
// HRESULT and reads as a failure; code 5 gives 0x88760005.
constexpr HRESULT MakeDDHResult(int code) { return static_cast<HRESULT>(0x88760000u + static_cast<unsigned>(code)); }

// The general COM failure codes, each also with its top bit set.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// These four DirectDraw names are the very same values as the COM codes above, so
// DDERR_UNSUPPORTED and E_NOTIMPL cannot be told apart, and a test for one also catches the other.
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
// Every remaining code is its own offset from the DirectDraw base, and the offsets are all
// distinct, so no two names below share a value or collide with the COM codes.
constexpr HRESULT DDERR_ALREADYINITIALIZED = MakeDDHResult(5);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MakeDDHResult(10);
constexpr HRESULT DDERR_CANNOTDETACHSURFACE = MakeDDHResult(20);
constexpr HRESULT DDERR_CURRENTLYNOTAVAIL = MakeDDHResult(40);
constexpr HRESULT DDERR_EXCEPTION = MakeDDHResult(55);
constexpr HRESULT DDERR_HEIGHTALIGN = MakeDDHResult(90);
constexpr HRESULT DDERR_INCOMPATIBLEPRIMARY = MakeDDHResult(95);
constexpr HRESULT DDERR_INVALIDCAPS = MakeDDHResult(100);
constexpr HRESULT DDERR_INVALIDCLIPLIST = MakeDDHResult(110);
constexpr HRESULT DDERR_INVALIDMODE = MakeDDHResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDHResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDHResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDDHResult(150);
constexpr HRESULT DDERR_LOCKEDSURFACES = MakeDDHResult(160);
constexpr HRESULT DDERR_NO3D = MakeDDHResult(170);
constexpr HRESULT DDERR_NOALPHAHW = MakeDDHResult(180);
constexpr HRESULT DDERR_NOCLIPLIST = MakeDDHResult(205);
constexpr HRESULT DDERR_NOCOLORCONVHW = MakeDDHResult(210);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDDHResult(212);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDDHResult(215);
constexpr HRESULT DDERR_NOCOLORKEYHW = MakeDDHResult(220);
constexpr HRESULT DDERR_NODIRECTDRAWSUPPORT = MakeDDHResult(222);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDHResult(225);
constexpr HRESULT DDERR_NOFLIPHW = MakeDDHResult(230);
constexpr HRESULT DDERR_NOGDI = MakeDDHResult(240);
constexpr HRESULT DDERR_NOMIRRORHW = MakeDDHResult(250);
constexpr HRESULT DDERR_NOTFOUND = MakeDDHResult(255);
constexpr HRESULT DDERR_NOOVERLAYHW = MakeDDHResult(260);
constexpr HRESULT DDERR_NORASTEROPHW = MakeDDHResult(280);
constexpr HRESULT DDERR_NOROTATIONHW = MakeDDHResult(290);
constexpr HRESULT DDERR_NOSTRETCHHW = MakeDDHResult(310);
constexpr HRESULT DDERR_NOT4BITCOLOR = MakeDDHResult(316);
constexpr HRESULT DDERR_NOT4BITCOLORINDEX = MakeDDHResult(317);
constexpr HRESULT DDERR_NOT8BITCOLOR = MakeDDHResult(320);
constexpr HRESULT DDERR_NOTEXTUREHW = MakeDDHResult(330);
constexpr HRESULT DDERR_NOVSYNCHW = MakeDDHResult(335);
constexpr HRESULT DDERR_NOZBUFFERHW = MakeDDHResult(340);
constexpr HRESULT DDERR_NOZOVERLAYHW = MakeDDHResult(350);
constexpr HRESULT DDERR_OUTOFCAPS = MakeDDHResult(360);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDDHResult(380);
constexpr HRESULT DDERR_OVERLAYCANTCLIP = MakeDDHResult(382);
constexpr HRESULT DDERR_OVERLAYCOLORKEYONLYONEACTIVE = MakeDDHResult(384);
constexpr HRESULT DDERR_PALETTEBUSY = MakeDDHResult(387);
constexpr HRESULT DDERR_COLORKEYNOTSET = MakeDDHResult(400);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MakeDDHResult(410);
constexpr HRESULT DDERR_SURFACEALREADYDEPENDENT = MakeDDHResult(420);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDHResult(430);
constexpr HRESULT DDERR_SURFACEISOBSCURED = MakeDDHResult(440);
constexpr HRESULT DDERR_SURFACELOST = MakeDDHResult(450);
constexpr HRESULT DDERR_SURFACENOTATTACHED = MakeDDHResult(460);
constexpr HRESULT DDERR_TOOBIGHEIGHT = MakeDDHResult(470);
constexpr HRESULT DDERR_TOOBIGSIZE = MakeDDHResult(480);
constexpr HRESULT DDERR_TOOBIGWIDTH = MakeDDHResult(490);
constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = MakeDDHResult(510);
constexpr HRESULT DDERR_UNSUPPORTEDMASK = MakeDDHResult(520);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = MakeDDHResult(537);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDDHResult(540);
constexpr HRESULT DDERR_XALIGN = MakeDDHResult(560);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MakeDDHResult(561);
constexpr HRESULT DDERR_DIRECTDRAWALREADYCREATED = MakeDDHResult(562);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDDHResult(563);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDHResult(564);
constexpr HRESULT DDERR_NOEMULATION = MakeDDHResult(565);
constexpr HRESULT DDERR_REGIONTOOSMALL = MakeDDHResult(566);
constexpr HRESULT DDERR_CLIPPERISUSINGHWND = MakeDDHResult(567);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MakeDDHResult(568);
constexpr HRESULT DDERR_NOHWND = MakeDDHResult(569);
constexpr HRESULT DDERR_HWNDSUBCLASSED = MakeDDHResult(570);
constexpr HRESULT DDERR_HWNDALREADYSET = MakeDDHResult(571);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MakeDDHResult(572);
constexpr HRESULT DDERR_NOPALETTEHW = MakeDDHResult(573);
constexpr HRESULT DDERR_BLTFASTCANTCLIP = MakeDDHResult(574);
constexpr HRESULT DDERR_NOBLTHW = MakeDDHResult(575);
constexpr HRESULT DDERR_NODDROPSHW = MakeDDHResult(576);
constexpr HRESULT DDERR_OVERLAYNOTVISIBLE = MakeDDHResult(577);
constexpr HRESULT DDERR_NOOVERLAYDEST = MakeDDHResult(578);
constexpr HRESULT DDERR_INVALIDPOSITION = MakeDDHResult(579);
constexpr HRESULT DDERR_NOTAOVERLAYSURFACE = MakeDDHResult(580);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDDHResult(581);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDHResult(582);
constexpr HRESULT DDERR_CANTDUPLICATE = MakeDDHResult(583);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDHResult(584);
constexpr HRESULT DDERR_CANTCREATEDC = MakeDDHResult(585);
constexpr HRESULT DDERR_NODC = MakeDDHResult(586);
constexpr HRESULT DDERR_WRONGMODE = MakeDDHResult(587);
constexpr HRESULT DDERR_IMPLICITLYCREATED = MakeDDHResult(588);
constexpr HRESULT DDERR_NOTPALETTIZED = MakeDDHResult(589);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MakeDDHResult(590);

// --- flags ---------------------------------------------------------------------

constexpr DWORD DDSCL_FULLSCREEN = 0x1;
// Cooperative-level bits for SetCooperativeLevel; each is a single bit, so they are ORed together
// and tested with &.
constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

// Bits of DDSURFACEDESC2::dwFlags, each marking which field or group of fields of the record is
// filled in.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

// Capability bits held in DDSCAPS2::dwCaps, the same bits GetAttachedSurface is asked for.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

// Pixel-format bits for DDPIXELFORMAT::dwFlags: RGB goes with the bit count and the masks, and
// PALETTEINDEXED8 goes with one byte per pixel indexing a palette.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;

// Blt flags: COLORFILL takes its colour from DDBLTFX::dwFillColor, DDFX reads dwDDFX for the
// mirror bits below, and KEYSRCOVERRIDE takes the key from ddckSrcColorkey instead of the source
// surface's own.
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_DDFX = 0x800;
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x10000;
constexpr DWORD DDBLT_WAIT = 0x1000000;

// Bits of DDBLTFX::dwDDFX, read when DDBLT_DDFX is among a Blt's flags.
constexpr DWORD DDBLTFX_MIRRORLEFTRIGHT = 0x2;
constexpr DWORD DDBLTFX_MIRRORUPDOWN = 0x4;

// DDBLTFAST_NOCOLORKEY is zero: it is simply the absence of SRCCOLORKEY, so ORing it into the
// flags changes nothing.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

constexpr DWORD DDFLIP_WAIT = 0x1;

// Selects the source-blit key for SetColorKey and GetColorKey, the one DDSURFACEDESC2 carries as
// ddckCKSrcBlt.
constexpr DWORD DDCKEY_SRCBLT = 0x8;

constexpr DWORD DDLOCK_WAIT = 0x1;

// CreatePalette flags: 8BIT asks for a 256-entry palette, and ALLOW256 lets every one of the 256
// entries be set.
constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;

// --- records -------------------------------------------------------------------

struct DDCOLORKEY {
  // A range of pixel values from low to high; when the two are equal, the key is a single colour.
  DWORD dwColorSpaceLowValue = 0;
  DWORD dwColorSpaceHighValue = 0;
};

struct DDPIXELFORMAT {
  // Every record starts dwSize at its own size, so a record built with its defaults already
  // carries the size the published API expects callers to fill in.
  DWORD dwSize = sizeof(DDPIXELFORMAT);
  DWORD dwFlags = 0;
  DWORD dwFourCC = 0;
  // Bits per pixel; the four masks name which bits of a pixel hold red, green, blue and alpha.
  DWORD dwRGBBitCount = 0;
  DWORD dwRBitMask = 0;
  DWORD dwGBitMask = 0;
  DWORD dwBBitMask = 0;
  DWORD dwRGBAlphaBitMask = 0;
};

struct DDSCAPS2 {
  // Takes the DDSCAPS_ bits above; no constants are given here for the other three words.
  DWORD dwCaps = 0;
  DWORD dwCaps2 = 0;
  DWORD dwCaps3 = 0;
  DWORD dwCaps4 = 0;
};

// Laid out as the published record: 124 bytes on a 32-bit system. Here the
// surface pointer is 8 bytes wide, so the record is a little longer.
struct DDSURFACEDESC2 {
  DWORD dwSize = sizeof(DDSURFACEDESC2);
  DWORD dwFlags = 0;
  DWORD dwHeight = 0;
  DWORD dwWidth = 0;
  // Bytes from the start of one row to the next. It is signed and may be wider than the row's
  // pixels, so rows must be stepped with it and not with width times pixel size.
  LONG lPitch = 0;
  // The number of back buffers behind a flipping primary, meaningful with DDSD_BACKBUFFERCOUNT
  // set.
  DWORD dwBackBufferCount = 0;
  DWORD dwMipMapCount = 0;
  DWORD dwAlphaBitDepth = 0;
  DWORD dwReserved = 0;
  // Set by Lock to the first pixel of the locked area, which is then walked row by row with
  // lPitch.
  void* lpSurface = nullptr;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage = 0;
};

// Of its fields, only dwDDFX, dwFillColor and ddckSrcColorkey are named by flags above; the rest
// keep the published layout.
struct DDBLTFX {
  DWORD dwSize = sizeof(DDBLTFX);
  DWORD dwDDFX = 0;
  DWORD dwROP = 0;
  DWORD dwDDROP = 0;
  DWORD dwRotationAngle = 0;
  DWORD dwZBufferOpCode = 0;
  DWORD dwZBufferLow = 0;
  DWORD dwZBufferHigh = 0;
  DWORD dwZBufferBaseDest = 0;
  DWORD dwZDestConstBitDepth = 0;
  DWORD dwZDestConst = 0;
  DWORD dwZSrcConstBitDepth = 0;
  DWORD dwZSrcConst = 0;
  DWORD dwAlphaEdgeBlendBitDepth = 0;
  DWORD dwAlphaEdgeBlend = 0;
  DWORD dwReserved = 0;
  DWORD dwAlphaDestConstBitDepth = 0;
  DWORD dwAlphaDestConst = 0;
  DWORD dwAlphaSrcConstBitDepth = 0;
  DWORD dwAlphaSrcConst = 0;
  DWORD dwFillColor = 0;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};

// The defaulted == compares every field, including all eight Data4 bytes, so two ids match only
// when all of them are equal.
struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};
  bool operator==(const GUID&) const = default;
};
using REFIID = const GUID&;
// The interface id of IDirectDraw7, passed as the iid of DirectDrawCreateEx.
inline constexpr GUID IID_IDirectDraw7{0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

// --- objects -------------------------------------------------------------------

// The reference count every object carries; the last Release frees it.
class IUnknown {
 public:
  // Each AddRef must be matched by exactly one Release.
  ULONG AddRef();
  ULONG Release();

 protected:
  // Protected, so objects exist only as one of the derived interfaces and are deleted only through
  // Release; the virtual destructor lets Release free a derived object through this base.
  IUnknown() = default;
  virtual ~IUnknown() = default;

 private:
  // Starts at one: the creator owns this first reference without calling AddRef.
  ULONG fRefs = 1;
};

class IDirectDrawPalette : public IUnknown {
 public:
  // Reads or writes entries base through base+count-1 of the palette in one call.
  virtual HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) = 0;
  virtual HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, const PALETTEENTRY* entries) = 0;
};

class IDirectDrawClipper : public IUnknown {
 public:
  virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
  virtual HRESULT GetHWnd(HWND* window) = 0;
};

class IDirectDrawSurface7 : public IUnknown {
 public:
  // Copies sourceRect of source onto destRect of this surface, stretched if the sizes differ;
  // flags take the DDBLT_ bits, and fx is read for the bits that need it.
  virtual HRESULT Blt(const RECT* destRect, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags,
                      const DDBLTFX* fx) = 0;
  // Copies without stretching to x, y of this surface; its flags are the DDBLTFAST_ bits, so the
  // only key it can use is the source surface's own.
  virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags) = 0;
  // Swaps this front buffer with the next surface of its chain, or with target when one is named.
  virtual HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) = 0;
  // Finds the surface attached to this one whose caps include the bits in caps, such as
  // DDSCAPS_BACKBUFFER for a primary's back buffer.
  virtual HRESULT GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface7** surface) = 0;
  // Between Lock and Unlock, the pixels are reached through lpSurface and lPitch in desc; rect may
  // name just part of the surface.
  virtual HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event) = 0;
  virtual HRESULT Unlock(const RECT* rect) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
  virtual HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key) = 0;
  virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  // Each GetDC is paired with a ReleaseDC of the same dc.
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  // Restore brings back a surface that IsLost reports as DDERR_SURFACELOST; the pixels it held
  // must then be drawn again.
  virtual HRESULT Restore() = 0;
  virtual HRESULT IsLost() = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
  virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
  virtual HRESULT GetPalette(IDirectDrawPalette** palette) = 0;
};

// SetCooperativeLevel comes before setting a display mode or creating the primary;
// DDERR_NOCOOPERATIVELEVELSET exists for the call made too early.
class IDirectDraw7 : public IUnknown {
 public:
  // Fills desc with the mode now in use.
  virtual HRESULT GetDisplayMode(DDSURFACEDESC2* desc) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitCount, DWORD refreshRate, DWORD flags) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown* outer) = 0;
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                                IUnknown* outer) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
};

// Paired with CoUninitialize.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// Puts the new object in *object as the interface named by iid; IID_IDirectDraw7 is the one
// declared here.
HRESULT DirectDrawCreateEx(GUID* driver, void** object, REFIID iid, IUnknown* outer);

// The window services the display engine needs, answered by the display seam.
BOOL GetWindowRect(HWND window, RECT* rect);

namespace ddraw {
// Objects alive (DirectDraw objects, surfaces, clippers, palettes), for leak checks.
int LiveObjectCount();

// The loop of 32-bit colour-keyed copies: the fastest the processor has, or one
// forced for tests and benchmarks. Every loop gives the same pixels.
enum class TKeyedLoop { Best, Avx2, Sse2, Plain };
// False for a loop this processor or build lacks.
bool HasKeyedLoop(TKeyedLoop loop);
// Uses `loop` from now on (one it lacks: Plain); returns the loop used before.
TKeyedLoop ForceKeyedLoop(TKeyedLoop loop);
}  // namespace ddraw
