// SDL's video start-up: the window system's driver chosen from the displays
// that are named, no D-Bus session started for the program, no signal handlers
// of SDL's own.
#pragma once

namespace sdl {

// Starts SDL's video (one more reference when it runs already). Throws
// Exception when no display answers.
void StartVideo();

}  // namespace sdl
