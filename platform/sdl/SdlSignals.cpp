#include "platform/sdl/SdlSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <SDL.h>

#include <cerrno>

namespace sdl {
namespace {

constexpr char kQuit = 'q';
constexpr char kEnd = 'x';

int gWakeFd = -1;

// Only what is safe in a signal handler: one byte into the pipe.
void OnQuitSignal(int) {
  const int saved = errno;
  if (gWakeFd >= 0) (void)::write(gWakeFd, &kQuit, 1);
  errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals() {
  if (::pipe2(fPipe, O_CLOEXEC) != 0) return;
  ::fcntl(fPipe[1], F_SETFL, O_NONBLOCK);  // a full pipe drops a repeat, never blocks the handler
  gWakeFd = fPipe[1];
  fWatcher = std::thread([fd = fPipe[0]] {
    bool asked = false;
    for (;;) {
      // Once asked, the quit goes again every quarter second until the program
      // ends it: a wake-up of SDL's wait lost on the way (seen once in some
      // hundreds of starts) would otherwise leave the quit queued unread.
      pollfd ready{fd, POLLIN, 0};
      const int polled = ::poll(&ready, 1, asked ? 250 : -1);
      if (polled < 0 && errno == EINTR) continue;
      if (polled < 0) return;
      if (polled > 0) {
        char what = 0;
        const ssize_t n = ::read(fd, &what, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || what == kEnd) return;
        asked = true;
      }
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);  // thread-safe, and wakes a waiting SDL_WaitEvent
    }
  });
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &fPreviousTerm);
  // A program started in the background of a script has SIGINT ignored: it stays so.
  struct sigaction current {};
  ::sigaction(SIGINT, nullptr, &current);
  if (current.sa_handler != SIG_IGN) {
    ::sigaction(SIGINT, &action, &fPreviousInt);
    fInt = true;
  }
}

TQuitSignals::~TQuitSignals() {
  if (fPipe[1] < 0) return;
  ::sigaction(SIGTERM, &fPreviousTerm, nullptr);
  if (fInt) ::sigaction(SIGINT, &fPreviousInt, nullptr);
  gWakeFd = -1;
  // The watcher ends on its own byte, even behind a quit nobody read.
  while (::write(fPipe[1], &kEnd, 1) < 0 && errno == EINTR) {
  }
  if (fWatcher.joinable()) fWatcher.join();
  ::close(fPipe[0]);
  ::close(fPipe[1]);
}

}  // namespace sdl
