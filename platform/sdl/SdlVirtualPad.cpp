/*
 * Plays a test script from a file that keeps growing. Poll reads the new bytes, splits them into
 * lines and runs attach and detach at once. Button and axis lines wait in fLines until SDL calls
 * Update for the virtual joystick, which runs one of them per call, so each becomes a separate
 * controller event.
 */
#include "platform/sdl/SdlVirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sdl {
namespace {

constexpr int kPollMs = 10;

std::string VerbOf(const std::string& line) { return line.substr(0, line.find(' ')); }

}  // namespace

std::unique_ptr<TVirtualPad> TVirtualPad::FromEnvironment() {
  const char* path = std::getenv("VIPLA_TEST_PAD");
  if (path == nullptr || *path == '\0') return nullptr;
  return std::make_unique<TVirtualPad>(path);
}

TVirtualPad::~TVirtualPad() { Detach(); }

int TVirtualPad::Poll(int timeoutMs) {
  // The read resumes at the stored offset each time. An incomplete last line stays in fPartial
  // until its newline arrives. A missing file just yields nothing this time.
  if (std::ifstream in{fPath, std::ios::binary}) {
    in.seekg(fRead);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fRead += static_cast<long long>(text.size());
    fPartial += text;
    for (std::size_t end; (end = fPartial.find('\n')) != std::string::npos;) {
      fLines.push_back(fPartial.substr(0, end));
      fPartial.erase(0, end + 1);
    }
  }
  // Plugging in and out happens here; the lines between wait for Update.
  while (!fLines.empty()) {
    const std::string verb = VerbOf(fLines.front());
    if (verb == "attach") {
      Attach();
    } else if (verb == "detach") {
      Detach();
    } else if (fJoystick != nullptr && (verb == "button" || verb == "axis")) {
      break;
    }
    fLines.pop_front();  // run, or nothing to run it on
  }
  // The loop's wait is capped at 10 ms so that new lines are seen even though no event wakes it.
  return timeoutMs < 0 ? kPollMs : std::min(timeoutMs, kPollMs);
}

void TVirtualPad::Update(void* self) {
  auto& pad = *static_cast<TVirtualPad*>(self);
  if (pad.fLines.empty() || pad.fJoystick == nullptr) return;
  // Not before the program has opened it as a controller: until then its changes are no events.
  if (SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pad.fJoystick)) == nullptr) return;
  std::istringstream words(pad.fLines.front());
  std::string verb;
  std::string name;
  int value = 0;
  words >> verb >> name >> value;
  if (verb == "button") {
    pad.fLines.pop_front();
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    // Unknown names are consumed without effect.
    if (button != SDL_CONTROLLER_BUTTON_INVALID)
      SDL_JoystickSetVirtualButton(pad.fJoystick, button, value != 0 ? 1 : 0);
  } else if (verb == "axis") {
    pad.fLines.pop_front();
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis != SDL_CONTROLLER_AXIS_INVALID) {
      SDL_JoystickSetVirtualAxis(pad.fJoystick, axis, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
    }
  }
}

void TVirtualPad::Attach() {
  if (fJoystick != nullptr) return;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // Every button and axis, so that SDL maps joystick button i to controller button i.
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "Vipla test pad";
  desc.userdata = this;
  desc.Update = &TVirtualPad::Update;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  // Only a successful attach opens the joystick; a failed one leaves the hook unattached until the
  // next attach line.
  if (index >= 0) fJoystick = SDL_JoystickOpen(index);
}

void TVirtualPad::Detach() {
  if (fJoystick == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(fJoystick);
  SDL_JoystickClose(fJoystick);
  fJoystick = nullptr;
  // The virtual device is detached by device index, so the index whose instance id matches the one
  // just closed is looked up.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      return;
    }
  }
}

}  // namespace sdl
