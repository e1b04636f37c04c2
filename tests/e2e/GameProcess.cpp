/*
 * Starts the program under test in a process group of its own, gathers its output on a reader
 * thread, and drives its window through shell commands (xdotool, ImageMagick) run against the
 * program's DISPLAY. Start fixes the display and pipes, and ReadLoop then fills fLines and fErrors
 * under fLock, waking every waiter through fChanged. The Wait and Count methods only read that
 * shared state, while input and screenshot calls first find the window by pid in WindowId and
 * cache it. Exit status is peeked at without reaping, so the destructor alone ends the group and
 * then lets the reader drain what is left before joining it.
 */
#include "tests/e2e/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/kernel/PictureSize.h"
#include "platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Wraps s in single quotes for the shell, so nothing inside is expanded; an embedded quote closes
// the string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

// The first line of a command's output that starts with a window id.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Peeks at the child's state with WNOWAIT, so it stays unreaped and its pid is not reused. A
// running child gives si_pid 0 under WNOHANG and so -1; a signal gives 128 plus its number, as a
// shell does, so SIGKILL (9) gives 137.
int ExitOf(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid) {
    return -1;
  }
  return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

}  // namespace

TPicturePlace::TPicturePlace(int width, int height) {
  // The picture is fitted into the client area the same way the window fits it, and Scale is the
  // fitted width over the picture's own; a fitted width twice kPictureWidth gives 2.0.
  const RECT place = sdl::FitPicture({width, height}, kPictureWidth, kPictureHeight);
  Left = place.left;
  Top = place.top;
  Scale = static_cast<double>(place.right - place.left) / kPictureWidth;
}

std::uint32_t TPictureView::At(double x, double y) const {
  // Adding 0.5 samples the middle of the picture pixel, and the clamp keeps points on the
  // picture's edge inside the shot. The mask drops whatever the top byte holds.
  return Shot.At(std::clamp(X(x + 0.5), 0, Shot.Width - 1), std::clamp(Y(y + 0.5), 0, Shot.Height - 1)) & 0xFFFFFF;
}

int Run(const std::string& command, std::string* output) {
  // Standard error is thrown away, so output holds standard output only, and it is filled even
  // when the command fails. The result is -1 when the shell could not start or did not exit
  // normally.
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::string text;
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TShot::SavePng(const std::string& path) const {
  std::string bmp = path + ".bmp";
  // The surface borrows the pixels, which it only reads, and 0x00RRGGBB is what SDL calls RGB888.
  // The BMP is written beside the target, turned into PNG by ImageMagick's convert and removed
  // whether or not that worked.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(Pixels.data()), Width, Height,
                                                            32, Width * 4, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) return false;
  bool ok = SDL_SaveBMP(surface, bmp.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (ok) ok = Run("convert " + Quote(bmp) + " " + Quote(path)) == 0;
  std::remove(bmp.c_str());
  return ok;
}

TGameProcess::TGameProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                           const std::map<std::string, std::string>& env, const std::string& errorFile) {
  TGameOptions options;
  options.Program = program;
  options.Args = args;
  options.Cwd = cwd;
  options.Env = env;
  options.ErrorFile = errorFile;
  Start(options);
}

TGameProcess::TGameProcess(const TGameOptions& options) { Start(options); }

void TGameProcess::Start(const TGameOptions& options) {
  fErrorFile = options.ErrorFile;
  testx::TChildSpec child;
  child.Argv = {options.Program};
  child.Argv.insert(child.Argv.end(), options.Args.begin(), options.Args.end());
  child.Env = options.Env;
  child.Unset = options.Unset;
  child.Cwd = options.Cwd;
  // DISPLAY in Env wins and is only recorded; DISPLAY in Unset leaves fDisplay empty, so X
  // commands run with an empty DISPLAY; otherwise the chosen server's display is both recorded and
  // passed on.
  const bool noDisplay = std::find(options.Unset.begin(), options.Unset.end(), "DISPLAY") != options.Unset.end();
  if (auto it = options.Env.find("DISPLAY"); it != options.Env.end()) {
    fDisplay = it->second;
  } else if (!noDisplay) {
    fDisplay = (options.Server != nullptr ? *options.Server : testx::TestServer()).Display();
    child.Env["DISPLAY"] = fDisplay;
  }

  int out[2];
  int err[2];
  // On a failed pipe the program is never started: fPid stays -1 and no reader thread runs, which
  // the destructor and Running both allow for.
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return;
  }
  child.Fds = {{STDOUT_FILENO, out[1]}, {STDERR_FILENO, err[1]}};
  // The write ends go to the child as its stdout and stderr; the parent closes its copies so the
  // reads see end of file once the program's group has closed theirs. The reader thread owns the
  // read ends and closes them.
  fPid = testx::SpawnInGroup(child);
  ::close(out[1]);
  ::close(err[1]);
  fReader = std::thread([this, o = out[0], e = err[0]] { ReadLoop(o, e); });
}

TGameProcess::~TGameProcess() {
  // Ending the group first closes the pipes, so the reader reaches end of file. fStop only cuts it
  // short when that has not happened within the scaled three seconds, for instance when something
  // outside the group still holds a pipe open.
  if (fPid > 0) testx::EndGroup(fPid, std::chrono::seconds(3));
  if (fReader.joinable()) {
    {
      // The pipes close with the group; then whatever was left is read.
      std::unique_lock guard(fLock);
      fChanged.wait_for(guard, testx::Scaled(std::chrono::seconds(3)), [this] { return fReaderDone; });
    }
    fStop = true;
    fReader.join();
  }
}

void TGameProcess::ReadLoop(int out, int err) {
  std::string pending;
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  char buffer[4096];
  while (!fStop && (fds[0].fd >= 0 || fds[1].fd >= 0)) {
    // The 100 ms timeout keeps fStop looked at even while both pipes stay silent.
    if (::poll(fds, 2, 100) <= 0) continue;
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      // End of file or a read error retires that pipe; poll skips negative descriptors, and the
      // loop ends once both are retired.
      if (n <= 0) {
        ::close(p.fd);
        p.fd = -1;
        continue;
      }
      const std::string chunk(buffer, static_cast<std::size_t>(n));
      std::lock_guard guard(fLock);
      if (p.fd == err) {
        fErrors += chunk;
        // The error file is opened and appended to on each chunk, so it holds what has arrived
        // even if the test dies midway.
        if (!fErrorFile.empty()) std::ofstream(fErrorFile, std::ios::app | std::ios::binary) << chunk;
      } else {
        pending += chunk;
        // Standard output is split at newlines, and a last piece without a newline stays in
        // pending and never reaches fLines.
        for (std::size_t pos; (pos = pending.find('\n')) != std::string::npos;) {
          fLines.push_back(pending.substr(0, pos));
          pending.erase(0, pos + 1);
        }
      }
      fChanged.notify_all();
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  std::lock_guard guard(fLock);
  fReaderDone = true;
  fChanged.notify_all();
}

std::vector<std::string> TGameProcess::Lines() {
  std::lock_guard guard(fLock);
  return fLines;
}

bool TGameProcess::WaitForLine(const std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock guard(fLock);
  // Lines printed before the call count too, so a line already seen satisfies every later wait for
  // it. The result is false when the scaled timeout passes first.
  return fChanged.wait_for(guard, testx::Scaled(timeout), [&] {
    return std::any_of(fLines.begin(), fLines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  });
}

int TGameProcess::CountLines(const std::string& text) {
  std::lock_guard guard(fLock);
  return static_cast<int>(std::count_if(fLines.begin(), fLines.end(),
                                        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

std::string TGameProcess::ErrorText() {
  std::lock_guard guard(fLock);
  return fErrors;
}

bool TGameProcess::WaitForErrorText(const std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock guard(fLock);
  return fChanged.wait_for(guard, testx::Scaled(timeout), [&] { return fErrors.find(text) != std::string::npos; });
}

int TGameProcess::X(const std::string& command, std::string* output) const {
  return Run("DISPLAY=" + Quote(fDisplay) + " " + command, output);
}

std::string TGameProcess::WindowId(std::chrono::milliseconds timeout) {
  // The id is cached once found. When the program has ended or the timeout passes without a
  // window, the result is empty and the next call searches again.
  if (!fWindow.empty()) return fWindow;
  // SDL puts the program's pid on its window (_NET_WM_PID).
  testx::WaitUntil(
      [&] {
        std::string out;
        // A search can list several windows, and the first one is taken.
        if (X("xdotool search --onlyvisible --pid " + std::to_string(fPid), &out) == 0) fWindow = FirstLine(out);
        return !fWindow.empty() || !Running();
      },
      timeout, std::chrono::milliseconds(50));
  return fWindow;
}

void TGameProcess::Key(const std::string& keys) { X("xdotool key --window " + WindowId() + " --delay 30 " + keys); }
void TGameProcess::KeyDown(const std::string& key) { X("xdotool keydown --window " + WindowId() + " " + key); }
void TGameProcess::KeyUp(const std::string& key) { X("xdotool keyup --window " + WindowId() + " " + key); }
void TGameProcess::Type(const std::string& text) {
  X("xdotool type --window " + WindowId() + " --delay 20 " + Quote(text));
}
namespace {

// xdotool words that put the pointer at window coordinates and return once
// the X server has moved it, so SDL has seen it arrive. xdotool's --sync waits
// for the pointer to leave where it was, which never happens when it is there
// already; the last step is therefore a one-pixel move that always moves.
std::string PointerTo(const std::string& window, int x, int y) {
  // x = 10 moves to (9, y) and then one pixel right to 10; x = 0 moves to (1, y) and then one
  // pixel left, so the last move always stays inside the window.
  const int step = x > 0 ? 1 : -1;
  return " mousemove --window " + window + " " + std::to_string(x - step) + " " + std::to_string(y) +
         " mousemove_relative --sync -- " + std::to_string(step) + " 0";
}

}  // namespace

void TGameProcess::Click(int x, int y) { X("xdotool" + PointerTo(WindowId(), x, y) + " click 1"); }
void TGameProcess::DoubleClick(int x, int y) {
  X("xdotool" + PointerTo(WindowId(), x, y) + " click --repeat 2 --delay 80 1");
}

bool TGameProcess::CloseWindow() {
  const std::string id = WindowId();
  // False when no window was found or the close tool exits with a nonzero status.
  return !id.empty() && X(std::string(VIPLA_CLOSE_WINDOW_TOOL) + " " + id) == 0;
}

bool TGameProcess::WaitForMessageBox(const std::string& text, std::chrono::milliseconds timeout) {
  // The box lines of this run's standard error; whole lines only: one still
  // being written counts once it ends.
  auto boxes = [this] {
    std::vector<std::string> lines;
    const std::string errors = ErrorText();
    for (std::size_t start = 0, end; (end = errors.find('\n', start)) != std::string::npos; start = end + 1) {
      // 8 is the length of the "[Vipla] " prefix, which must open the line.
      if (errors.compare(start, 8, "[Vipla] ") == 0) lines.push_back(errors.substr(start, end - start));
    }
    return lines;
  };
  std::vector<std::string> seen;
  testx::WaitUntil(
      [&] {
        seen = boxes();
        return seen.size() > fBoxesSeen || !Running();
      },
      timeout);
  if (seen.size() <= fBoxesSeen) return false;
  // Each call uses up one box, matching or not, so calls must follow the boxes in the order they
  // come up. When the program ends with no new box, the result is false and the count stays.
  return seen[fBoxesSeen++].find(text) != std::string::npos;
}

bool TGameProcess::CloseMessageBox(const std::string& text, std::chrono::milliseconds timeout) {
  if (!WaitForMessageBox(text, timeout)) return false;
  // The text is written just before the box's loop starts: a key sent now reaches the box.
  Key("Escape");
  return true;
}

std::optional<TShot> TGameProcess::ShotWhen(const std::function<bool(const TShot&)>& ready,
                                            std::chrono::milliseconds timeout) {
  std::optional<TShot> shot;
  // A shot takes a good part of a second on a loaded machine: no pause between them.
  if (testx::WaitUntil([&] { return (shot = Screenshot()) && ready(*shot); }, timeout, std::chrono::milliseconds(0))) {
    return shot;
  }
  return std::nullopt;
}

std::string TGameProcess::Stacks() const {
  if (fPid <= 0) return {};
  std::string text = "\nthe program's threads:\n";
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(fPid) + "/task";
  // With the error code, a task folder that is gone (the program has ended) gives an empty loop
  // rather than an exception.
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    auto read = [&](const char* name) {
      std::ifstream in(task.path() / name);
      std::string value;
      std::getline(in, value);
      return value;
    };
    text += "  " + task.path().filename().string() + " " + read("comm") + ": " + read("wchan") + "\n";
  }
  std::string stacks;
  // gdb's stacks are added only when it exits with status 0.
  if (Run("gdb -batch -p " + std::to_string(fPid) + " -ex 'thread apply all bt' 2>/dev/null", &stacks) == 0) {
    text += stacks;
  }
  return text;
}

void TGameProcess::Wheel(int x, int y, int notches) {
  // Button 4 is the wheel turned away from the user and 5 towards, so -3 gives three clicks of
  // button 5.
  X("xdotool" + PointerTo(WindowId(), x, y) + " click --repeat " + std::to_string(notches < 0 ? -notches : notches) +
    " --delay 50 " + (notches < 0 ? "5" : "4"));
}

void TGameProcess::Drag(int x0, int y0, int x1, int y1) {
  const std::string id = WindowId();
  // Passing through the midpoint gives the program motion while the button is down; (0, 0) to
  // (100, 50) goes by (50, 25).
  X("xdotool" + PointerTo(id, x0, y0) + " mousedown 1" + PointerTo(id, (x0 + x1) / 2, (y0 + y1) / 2) +
    PointerTo(id, x1, y1) + " mouseup 1");
}

void TGameProcess::Resize(int width, int height) {
  X("xdotool windowsize --sync " + WindowId() + " " + std::to_string(width) + " " + std::to_string(height));
}

namespace {

// The window's content straight from the X server: ImageMagick's import takes
// most of a second for a 1440 x 1080 window on a loaded machine.
std::optional<TShot> ReadWindow(const std::string& displayName, const std::string& id) {
  // The window can change size between the two requests below (a window
  // manager maximizing it): that read fails with BadMatch and gives no shot,
  // rather than Xlib's default handler ending the test program.
  static const auto quiet = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  (void)quiet;
  // Each shot opens its own connection to the display, so nothing is shared with other calls.
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) return std::nullopt;
  std::optional<TShot> shot;
  // Base 0 takes the id as xdotool prints it, in decimal, or in hex with a 0x prefix.
  const auto window = static_cast<Window>(std::strtoul(id.c_str(), nullptr, 0));
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
      // Only 32-bit pixels laid out as 0x00RRGGBB are read directly; any other layout gives no
      // shot, and Screenshot then falls back to import.
      if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
          image->blue_mask == 0xFF) {
        TShot read;
        read.Width = image->width;
        read.Height = image->height;
        read.Pixels.resize(static_cast<std::size_t>(image->width) * image->height);
        for (int y = 0; y < image->height; ++y) {
          // Rows are bytes_per_line apart, which may be more than width times 4.
          const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) *
                                                                                     image->bytes_per_line);
          for (int x = 0; x < image->width; ++x)
            read.Pixels[static_cast<std::size_t>(y) * image->width + x] = row[x] & 0xFFFFFF;
        }
        shot = std::move(read);
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return shot;
}

}  // namespace

std::optional<TShot> TGameProcess::Screenshot() {
  std::string id = WindowId();
  if (id.empty()) return std::nullopt;
  if (std::optional<TShot> shot = ReadWindow(fDisplay, id)) return shot;
  static std::atomic<int> counter{0};
  // The pid and a counter keep the file names apart between test processes and between shots in
  // one process.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vipla-shot-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".bmp"))
                               .string();
  if (X("import -window " + id + " BMP3:" + Quote(path)) != 0) return std::nullopt;
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  std::remove(path.c_str());
  if (loaded == nullptr) return std::nullopt;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return std::nullopt;
  TShot shot;
  shot.Width = rgb->w;
  shot.Height = rgb->h;
  shot.Pixels.resize(static_cast<std::size_t>(rgb->w) * rgb->h);
  for (int y = 0; y < rgb->h; ++y) {
    // Rows are copied one by one because the surface's pitch may be wider than its width times 4.
    std::memcpy(&shot.Pixels[static_cast<std::size_t>(y) * rgb->w],
                static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch,
                static_cast<std::size_t>(rgb->w) * 4);
  }
  SDL_FreeSurface(rgb);
  return shot;
}

bool TGameProcess::WaitUntilIdle(std::chrono::milliseconds timeout) {
  // The system call the main thread sleeps in, from /proc: poll with a timeout
  // of -1, or ppoll with no timeout at all. With the game controllers started,
  // SDL wakes every 3 s to look for new ones: a poll of a second or more is idle
  // too (the game's own timers are far shorter).
#if defined(__x86_64__)
  constexpr long kPoll = 7;
  constexpr long kPpoll = 271;
#elif defined(__aarch64__)
  constexpr long kPoll = -1;
  constexpr long kPpoll = 73;
#endif
  // The main thread's task id equals the pid, and its syscall file holds the call number followed
  // by its arguments in hex: for poll the third is the timeout in milliseconds, for ppoll the
  // address of the timeout.
  const std::string path = "/proc/" + std::to_string(fPid) + "/task/" + std::to_string(fPid) + "/syscall";
  return testx::WaitUntil(
      [&] {
        std::ifstream in(path);
        long call = -2;
        std::string fds, count, wait;
        // A thread that is not in a system call gives fewer fields, so the read fails and it does
        // not count as idle.
        if (!(in >> call >> fds >> count >> wait)) return false;
        const unsigned long long value = std::strtoull(wait.c_str(), nullptr, 16);
        const bool forever = (call == kPoll && value == 0xFFFFFFFFull) || (call == kPpoll && value == 0);
        // The timeout argument is read as an unsigned 32-bit value: -1 shows as 0xFFFFFFFF, and
        // anything above 0x7FFFFFFF would be negative. For ppoll, 0 is a null timeout pointer,
        // which waits with no end.
        return forever || (call == kPoll && value >= 1000 && value <= 0x7FFFFFFFull);
      },
      timeout, std::chrono::milliseconds(10));
}

std::optional<int> TGameProcess::WaitExit(std::chrono::milliseconds timeout) {
  // A status already known is returned at once; a program never started gives empty.
  if (fStatus || fPid <= 0) return fStatus;
  // The ended program is not reaped here: its group is ended, and the number
  // freed, only by the destructor.
  testx::WaitUntil(
      [&] {
        const int status = ExitOf(fPid);
        if (status >= 0) fStatus = status;
        return fStatus.has_value();
      },
      timeout, std::chrono::milliseconds(10));
  return fStatus;
}

bool TGameProcess::Running() {
  if (fStatus || fPid <= 0) return false;
  const int status = ExitOf(fPid);
  if (status >= 0) fStatus = status;
  // Once an exit is seen, it is kept in fStatus, so later calls skip the system call.
  return !fStatus.has_value();
}

}  // namespace e2e
