/*
 * Turns SDL game controller events into gamepad key codes queued by fKeys, which also times
 * repeats. The constructor starts SDL's controller subsystem and, only if that worked, the virtual
 * pad. Handle opens and closes controllers as they come and go and passes buttons and axes on.
 * Next pulls keys out, and WaitLimit shortens an event wait to the next repeat or virtual pad
 * poll.
 */
#include "platform/sdl/SdlPads.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlVirtualPad.h"
#include "platform/vcl/ExtCtrls.h"

namespace sdl {
namespace {

bool AxisOf(Uint8 sdlAxis, vcl::TPadAxis& axis) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: axis = vcl::TPadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: axis = vcl::TPadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: axis = vcl::TPadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: axis = vcl::TPadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = vcl::TPadAxis::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = vcl::TPadAxis::RightTrigger; return true;
    // Any other axis is refused, so its event is taken but ignored.
    default: return false;
  }
}

}  // namespace

void TSdlPads::TCloser::operator()(_SDL_GameController* controller) const { SDL_GameControllerClose(controller); }

TSdlPads::TSdlPads() {
  fStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (fStarted) fVirtual = TVirtualPad::FromEnvironment();
}

TSdlPads::~TSdlPads() {
  // The virtual pad and controllers are closed before the subsystem they belong to is quit.
  fVirtual.reset();
  fOpen.clear();
  if (fStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool TSdlPads::Handle(const SDL_Event& e) {
  const std::uint64_t now = vcl::NowMs();
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; the other events name the instance.
      if (SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which)) {
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // Keyed by instance id, matching what the removal event names; reset closes any controller
        // already held under that id.
        fOpen[id].reset(controller);
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // fKeys forgets the pad before its controller is closed.
      fKeys.Removed(e.cdevice.which);
      fOpen.erase(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const WORD key = PadKeyOf(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (key != 0) fKeys.Button(e.cbutton.which, key, e.type == SDL_CONTROLLERBUTTONDOWN, now);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      vcl::TPadAxis axis;
      if (AxisOf(e.caxis.axis, axis)) fKeys.Axis(e.caxis.which, axis, e.caxis.value, now);
      return true;
    }
    // Events that are not controller events return false, so the caller can handle them.
    default: return false;
  }
}

bool TSdlPads::Next(WORD& key) { return fKeys.Next(vcl::NowMs(), key); }

int TSdlPads::WaitLimit(int timeoutMs) {
  if (fVirtual) timeoutMs = fVirtual->Poll(timeoutMs);
  const int repeat = fKeys.MsUntilNext(vcl::NowMs());
  // A negative limit means none: with a 100 ms timeout and a repeat due in 30 the wait is 30, with
  // -1 it is also 30, and with no repeat pending the timeout stands.
  if (repeat < 0) return timeoutMs;
  return timeoutMs < 0 ? repeat : std::min(timeoutMs, repeat);
}

}  // namespace sdl
