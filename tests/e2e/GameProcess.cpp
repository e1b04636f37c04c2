#include "tests/e2e/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace e2e {
namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace

int Run(const std::string& command, std::string* output) {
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
                           const std::map<std::string, std::string>& env, const std::string& errorFile)
    : fErrorFile(errorFile) {
  std::error_code noFileYet;
  if (!fErrorFile.empty()) fErrorStart = std::filesystem::file_size(fErrorFile, noFileYet);
  if (noFileYet) fErrorStart = 0;
  int fds[2];
  if (::pipe(fds) != 0) return;
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    if (env.count(key) == 0) envText.push_back(entry);
  }
  for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child runs in its folder; posix_spawn has no chdir, so go through a shell.
  std::string script = "cd " + Quote(cwd) + " && exec \"$0\" \"$@\"";
  if (!errorFile.empty()) script += " 2>>" + Quote(errorFile);
  std::vector<char*> shellArgv{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), script.data()};
  for (char* a : argv) shellArgv.push_back(a);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  if (::posix_spawn(&fPid, "/bin/sh", &actions, nullptr, shellArgv.data(), envp.data()) != 0) fPid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  fReader = std::thread([this, fd = fds[0]] { ReadLoop(fd); });
}

TGameProcess::~TGameProcess() {
  if (fPid > 0 && Running()) {
    ::kill(fPid, SIGTERM);
    if (!WaitExit(std::chrono::seconds(3))) {
      ::kill(fPid, SIGKILL);
      WaitExit(std::chrono::seconds(3));
    }
  }
  if (fReader.joinable()) fReader.join();
}

void TGameProcess::ReadLoop(int fd) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t pos;
    while ((pos = pending.find('\n')) != std::string::npos) {
      std::lock_guard guard(fLock);
      fLines.push_back(pending.substr(0, pos));
      pending.erase(0, pos + 1);
      fChanged.notify_all();
    }
  }
  ::close(fd);
}

std::vector<std::string> TGameProcess::Lines() {
  std::lock_guard guard(fLock);
  return fLines;
}

bool TGameProcess::WaitForLine(const std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock guard(fLock);
  return fChanged.wait_for(guard, timeout, [&] {
    for (const std::string& line : fLines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  });
}

int TGameProcess::CountLines(const std::string& text) {
  std::lock_guard guard(fLock);
  int n = 0;
  for (const std::string& line : fLines) n += line.find(text) != std::string::npos;
  return n;
}

std::string TGameProcess::WindowId(std::chrono::milliseconds timeout) {
  if (!fWindow.empty()) return fWindow;
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end && Running()) {
    std::string out;
    // The shell exec keeps the pid; the window carries _NET_WM_PID from SDL.
    if (Run("xdotool search --onlyvisible --pid " + std::to_string(fPid), &out) == 0 ||
        Run("xdotool search --onlyvisible --name '^Vipla$'", &out) == 0) {
      std::string id = out.substr(0, out.find('\n'));
      if (!id.empty()) {
        fWindow = id;
        return fWindow;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

void TGameProcess::Key(const std::string& keys) {
  Run("xdotool key --window " + WindowId() + " --delay 30 " + keys);
}
void TGameProcess::KeyDown(const std::string& key) { Run("xdotool keydown --window " + WindowId() + " " + key); }
void TGameProcess::KeyUp(const std::string& key) { Run("xdotool keyup --window " + WindowId() + " " + key); }
void TGameProcess::Type(const std::string& text) {
  Run("xdotool type --window " + WindowId() + " --delay 20 " + Quote(text));
}
void TGameProcess::Click(int x, int y) {
  Run("xdotool mousemove --window " + WindowId() + " " + std::to_string(x) + " " + std::to_string(y) +
      " sleep 0.1 click 1");
}
void TGameProcess::DoubleClick(int x, int y) {
  Run("xdotool mousemove --window " + WindowId() + " " + std::to_string(x) + " " + std::to_string(y) +
      " sleep 0.1 click --repeat 2 --delay 80 1");
}

std::vector<std::string> TGameProcess::BoxLines() const {
  std::vector<std::string> lines;
  std::ifstream in(fErrorFile, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(fErrorStart));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Whole lines only: one still being written counts once it ends.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    if (text.compare(start, 8, "[Vipla] ") == 0) lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

bool TGameProcess::WaitForMessageBox(const std::string& text, std::chrono::milliseconds timeout) {
  if (fErrorFile.empty()) return false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    const std::vector<std::string> boxes = BoxLines();
    if (boxes.size() > fBoxesSeen) return boxes[fBoxesSeen++].find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end && Running());
  return false;
}

// The pointer is moved with --sync: xdotool returns once the X server has it there.
void TGameProcess::Wheel(int x, int y, int notches) {
  Run("xdotool mousemove --sync --window " + WindowId() + " " + std::to_string(x) + " " + std::to_string(y) +
      " click --repeat " + std::to_string(notches < 0 ? -notches : notches) + " --delay 50 " + (notches < 0 ? "5" : "4"));
}
void TGameProcess::Drag(int x0, int y0, int x1, int y1) {
  const std::string id = WindowId();
  auto move = [&id](int x, int y) {
    return " mousemove --sync --window " + id + " " + std::to_string(x) + " " + std::to_string(y);
  };
  Run("xdotool" + move(x0, y0) + " mousedown 1" + move((x0 + x1) / 2, (y0 + y1) / 2) + move(x1, y1) + " mouseup 1");
}
void TGameProcess::Resize(int width, int height) {
  Run("xdotool windowsize --sync " + WindowId() + " " + std::to_string(width) + " " + std::to_string(height));
}

bool TGameProcess::CloseMessageBox(const std::string& text, std::chrono::milliseconds timeout) {
  if (!WaitForMessageBox(text, timeout)) return false;
  // The text is written just before the box's loop starts: a key sent now reaches the box.
  Key("Escape");
  return true;
}

namespace {

// The window's content straight from the X server: ImageMagick's import takes
// most of a second for a 1440 x 1080 window on a loaded machine.
std::optional<TShot> ReadWindow(const std::string& id) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  std::optional<TShot> shot;
  const auto window = static_cast<Window>(std::strtoul(id.c_str(), nullptr, 0));
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
      if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
          image->blue_mask == 0xFF) {
        TShot read;
        read.Width = image->width;
        read.Height = image->height;
        read.Pixels.resize(static_cast<std::size_t>(image->width) * image->height);
        for (int y = 0; y < image->height; ++y) {
          const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
          for (int x = 0; x < image->width; ++x) read.Pixels[static_cast<std::size_t>(y) * image->width + x] = row[x] & 0xFFFFFF;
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
  if (std::optional<TShot> shot = ReadWindow(id)) return shot;
  std::string path = (std::filesystem::temp_directory_path() / ("vipla-shot-" + std::to_string(fPid) + ".bmp")).string();
  if (Run("import -window " + id + " BMP3:" + Quote(path)) != 0) return std::nullopt;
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
    std::memcpy(&shot.Pixels[static_cast<std::size_t>(y) * rgb->w],
                static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch,
                static_cast<std::size_t>(rgb->w) * 4);
  }
  SDL_FreeSurface(rgb);
  return shot;
}

std::optional<int> TGameProcess::WaitExit(std::chrono::milliseconds timeout) {
  if (fStatus) return fStatus;
  if (fPid <= 0) return std::nullopt;
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(fPid, &status, WNOHANG);
    if (r == fPid) {
      fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return fStatus;
    }
    if (r < 0 || std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TGameProcess::Running() {
  if (fStatus) return false;
  return !WaitExit(std::chrono::milliseconds(0)).has_value();
}

}  // namespace e2e
