// The display component: display mode, primary and back surfaces, presenting
// a frame, recovery of lost surfaces, and the engine's error checks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ddraw/ComPtr.h"
#include "platform/ddraw/DDraw.h"
#include "platform/vcl/Classes.h"

class TE_DDSurface;
class TTimer;

enum TResolution : std::uint8_t {
  trNormal,  // the current display mode
  tr320x240,
  tr400x300,
  tr512x384,
  tr640x480,
  tr800x600,
  tr960x720,
  tr1024x768,
  tr1152x864,
  tr1280x1024,
  tr1600x1200,
};

// How often the engine tries a call that answers "still drawing", or a flip
// whose lost surfaces do not come back, before it reports the failure.
constexpr int kBusyTries = 1000;

class TE_DDraw : public TComponent {
 public:
  // The owner is the form whose window shows the frames.
  explicit TE_DDraw(TComponent* AOwner);
  ~TE_DDraw() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool Running = false;
  TComPtr<IDirectDrawSurface7> BackSurface;
  int BitsPerPixel = 16;
  TComPtr<IDirectDrawClipper> Clipper;  // normal mode only
  TComPtr<IDirectDraw7> DDObject;
  bool Exclusive = false;
  bool NeedCreate = true;
  HWND WindowHandle = nullptr;
  TComPtr<IDirectDrawSurface7> PrimarySurface;
  TResolution Resolution = trNormal;
  int TimerInterval = 0;  // ms
  bool UseTimer = false;
  RECT ScreenRect;  // (0, 0, width, height) of the display mode

  TE_DDSurface* E_DDSurface() const { return FE_DDSurface; }
  void SetScene(TE_DDSurface* scene);

  void Init();
  void Flip();
  std::string GetVersion() const { return "Orvane7: Version 7.2"; }
  void EndExclusive();

  void CreateDD();
  void SetScreenSize();
  int ChoseColourDepth(int depth) const;
  void CreatePrimary();
  void CreateBack();
  void DrawBitmaps();
  bool MakeItSo(HRESULT result);
  HRESULT RestoreSurfaces();

  // Raises EDDError for a negative result, after leaving exclusive mode.
  void DDTest(HRESULT result, const std::string& where);
  [[noreturn]] void ErrorEvent(const std::string& message);

  // Lets the form library handle pending messages between exclusive flips; empty: none.
  std::function<void()> ProcessMessages;
  // The present timer, made by Init when UseTimer; null before.
  TTimer* PresentTimer() const { return fPresentTimer; }

 private:
  TE_DDSurface* FE_DDSurface = nullptr;
  TTimer* fPresentTimer = nullptr;  // owned as a component
};

// The display the free functions and the scene work with; set by Init.
extern TE_DDraw* ActiveDDraw;
// ActiveDDraw itself; raises Exception when no display has run Init yet.
TE_DDraw& ActiveDisplay();

// A new off-screen plain surface in the display's pixel format.
TComPtr<IDirectDrawSurface7> DDCreateSurface(int width, int height);

// Releases what the reference holds, if anything, and clears it.
template <class T>
void DDRelease(TComPtr<T>& reference) {
  reference.Reset();
}
