// The scene component: one off-screen surface made from a background bitmap,
// copied onto the display's back surface every frame, with text written on it.
#pragma once

#include <functional>
#include <string>

#include "platform/ddraw/ComPtr.h"
#include "platform/ddraw/DDraw.h"
#include "platform/vcl/Classes.h"

class TE_DDraw;

using TDrawSceneEvent = std::function<void(TObject* Sender, IDirectDrawSurface7* Surface)>;

class TE_DDSurface : public TComponent {
 public:
  explicit TE_DDSurface(TComponent* AOwner) : TComponent(AOwner) {}
  ~TE_DDSurface() override;

  COLORREF BackColor = 0;        // the back surface is cleared to it when BlankScene
  std::string BackgroundBitmap;  // file or resource name
  RECT SceneRect;                // source of the scene copy: the display's ScreenRect
  bool BlankScene = false;
  HMODULE ResourceModule = nullptr;  // the library named by DLLName
  std::string DLLName;
  TDrawSceneEvent OnDrawScene;  // last in every DrawScene; Surface is the back surface
  TNotifyEvent OnSetupSurfaces;
  TComPtr<IDirectDrawPalette> ScenePalette;
  bool ShowBitmap = true;
  TComPtr<IDirectDrawSurface7> SceneSurface;
  COLORREF TransparentColor = 0;  // source colour key of the scene surface

  // Called by the display's Init with the display itself.
  void SetupSurfaces(TE_DDraw* Sender);
  bool CreateSurface(TComPtr<IDirectDrawSurface7>& surface, const std::string& name, bool withPalette);
  TComPtr<IDirectDrawSurface7> CreateBitmap(HBITMAP bitmap);
  // The caller deletes the bitmap.
  HBITMAP Get_Dib(HMODULE module, const std::string& name);
  void DrawScene();
  void WriteXY(int x, int y, const std::string& text, COLORREF textColour, COLORREF backColour);
  HRESULT RestoreSurfaces();
  void DestroyObjects();
};
