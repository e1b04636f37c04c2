#include "tests/support/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

extern char** environ;

namespace testx {
namespace {

using Clock = std::chrono::steady_clock;

// A program name looked up on PATH, as the shell would; a path stays as it is.
std::string Resolve(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

// The status of an ended child, without reaping it: its exit code, or 128 plus
// the signal that ended it; -1 while it runs.
int PeekExit(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid) {
    return -1;
  }
  return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

// Whether a window manager has announced itself on the root and is done
// starting: it sets the work area once its screen is set up (openbox names
// itself well before), and a window mapped before that can wait forever.
bool ManagerReady(const std::string& display) {
  const std::string command =
      "xprop -display '" + display + "' -root _NET_SUPPORTING_WM_CHECK _NET_WORKAREA 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[256];
  std::string text;
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ::pclose(pipe);
  return text.find("window id") != std::string::npos && text.find("_NET_WORKAREA(CARDINAL) =") != std::string::npos;
}

// jwm without its panel, so the whole screen is the windows' to use; a file
// of each server's own, removed with it.
std::string ManagerConfig(const std::string& display) {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("vipla-tests-jwmrc-" + std::to_string(::getpid()) + "-" + display.substr(1)))
                         .string();
  std::ofstream(path, std::ios::trunc) << "<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"1\" height=\"1\"/>\n"
                                          "  <FocusModel>click</FocusModel>\n"
                                          "  <Key mask=\"A\" key=\"F4\">close</Key>\n</JWM>\n";
  return path;
}

}  // namespace

double TimeFactor() {
  static const double factor = [] {
    if (const char* text = std::getenv("VIPLA_TEST_TIME_FACTOR")) {
      const double f = std::strtod(text, nullptr);
      if (f > 0) return f;
    }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 4.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return 4.0;
#else
    return 1.0;
#endif
#else
    return 1.0;
#endif
  }();
  return factor;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout) {
  return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(timeout.count()) * TimeFactor()));
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, std::chrono::milliseconds every) {
  const auto end = Clock::now() + Scaled(timeout);
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(every);
  }
}

pid_t SpawnInGroup(const TChildSpec& child) {
  if (child.Argv.empty()) return -1;
  // Everything the child needs is made before the fork: after it, in a
  // program with threads, only system calls are safe.
  const std::string program = Resolve(child.Argv[0]);
  std::vector<std::string> argText = child.Argv;
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    bool dropped = child.Env.count(key) != 0;
    for (const std::string& name : child.Unset) dropped = dropped || name == key;
    if (!dropped) envText.push_back(entry);
  }
  for (const auto& [key, value] : child.Env) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::pair<int, int>> fds(child.Fds.begin(), child.Fds.end());
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int fd = 0; fd < 3; ++fd) ::dup2(devNull, fd);
    for (const auto& [child, from] : fds) {
      if (child == from) {
        ::fcntl(child, F_SETFD, 0);
      } else {
        ::dup2(from, child);
      }
    }
    if (!child.Cwd.empty() && ::chdir(child.Cwd.c_str()) != 0) ::_exit(127);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  if (devNull >= 0) ::close(devNull);
  if (pid > 0) ::setpgid(pid, pid);  // also here, so the group exists before anyone signals it
  return pid;
}

int EndGroup(pid_t leader, std::chrono::milliseconds grace) {
  if (leader <= 0) return -1;
  int status = PeekExit(leader);
  if (status < 0) {
    ::kill(-leader, SIGTERM);
    WaitUntil([&] { return (status = PeekExit(leader)) >= 0; }, grace, std::chrono::milliseconds(10));
  }
  // Whatever is left in the group goes too, before the leader is reaped and its
  // number can be given to another process.
  ::kill(-leader, SIGKILL);
  int raw = 0;
  while (::waitpid(leader, &raw, 0) < 0 && errno == EINTR) {
  }
  if (status < 0) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return status;
}

TXServer::TXServer(const TXServerOptions& options) : fOptions(options) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    fError = "no pipe for Xvfb's display number";
    return;
  }
  constexpr int kDisplayFd = 9;
  TChildSpec child;
  child.Argv = {
      "Xvfb",
      "-displayfd",
      std::to_string(kDisplayFd),
      "-screen",
      "0",
      std::to_string(options.Width) + "x" + std::to_string(options.Height) + "x" + std::to_string(options.Depth),
      "-nolisten",
      "tcp",
      "-noreset"};
  child.Fds = {{kDisplayFd, fds[1]}};
  fServer = SpawnInGroup(child);
  ::close(fds[1]);
  // Xvfb writes the display number it took once it accepts connections.
  std::string number;
  const auto end = Clock::now() + Scaled(std::chrono::seconds(20));
  while (number.find('\n') == std::string::npos && fServer > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[32];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    fError = "Xvfb gave no display number (is it installed?)";
    EndGroup(fServer);
    fServer = -1;
    return;
  }
  fDisplay = ":" + number.substr(0, number.find('\n'));
  if (options.WindowManager.empty()) return;

  TChildSpec manager;
  if (options.WindowManager == "jwm") {
    fManagerConfig = ManagerConfig(fDisplay);
    manager.Argv = {"jwm", "-f", fManagerConfig};
  } else if (options.WindowManager == "openbox") {
    manager.Argv = {"openbox", "--sm-disable"};
  } else {
    fError = "no such window manager for the tests: " + options.WindowManager;
    return;
  }
  manager.Env = {{"DISPLAY", fDisplay}};
  fManager = SpawnInGroup(manager);
  if (!WaitUntil([this] { return ManagerReady(fDisplay); }, std::chrono::seconds(10), std::chrono::milliseconds(50))) {
    fError = "the window manager did not come up on " + fDisplay;
  }
}

TXServer::~TXServer() {
  EndGroup(fManager);
  EndGroup(fServer);
  if (!fManagerConfig.empty()) std::remove(fManagerConfig.c_str());
}

namespace {

std::unique_ptr<TXServer> gTestServer;
std::optional<std::string> gDisplayBefore;

// Ends the test's X server after the test, its fixture and everything it
// owned are gone, and puts DISPLAY back.
class TServerPerTest : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    if (!gTestServer) return;
    gTestServer.reset();
    if (gDisplayBefore) {
      ::setenv("DISPLAY", gDisplayBefore->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }
};

}  // namespace

TXServer& TestServer(const TXServerOptions& options) {
  static const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TServerPerTest);  // gtest owns it
    return true;
  }();
  (void)listening;
  if (gTestServer) {
    const TXServerOptions& had = gTestServer->Options();
    if (had.Width != options.Width || had.Height != options.Height || had.Depth != options.Depth ||
        had.WindowManager != options.WindowManager) {
      ADD_FAILURE() << "the test's X server was started with other options: ask for it once";
    }
    return *gTestServer;
  }
  const char* before = std::getenv("DISPLAY");
  gDisplayBefore = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  gTestServer = std::make_unique<TXServer>(options);
  if (gTestServer->Display().empty()) {
    ADD_FAILURE() << "no X server for the test: " << gTestServer->Error();
  } else {
    if (!gTestServer->Error().empty()) ADD_FAILURE() << gTestServer->Error();
    ::setenv("DISPLAY", gTestServer->Display().c_str(), 1);
  }
  return *gTestServer;
}

}  // namespace testx
