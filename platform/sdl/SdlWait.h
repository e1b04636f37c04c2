// Waiting for the next SDL event, the one place where the message loop sleeps.
// The desktop blocks in SDL; the browser build has its own (platform/web).
#pragma once

union SDL_Event;

namespace sdl {

// The next event into `event`, waiting at most timeoutMs (negative: as long as
// it takes; 0: only what is pending). False when the time ran out.
bool WaitForEvent(SDL_Event& event, int timeoutMs);

}  // namespace sdl
