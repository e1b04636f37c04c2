// A page receives no signals: the browser build's quit signals watch nothing
// (the page closing ends the program with it).
#include "platform/sdl/SdlSignals.h"

namespace sdl {

TQuitSignals::TQuitSignals() = default;
TQuitSignals::~TQuitSignals() = default;

}  // namespace sdl
