// What display tests share: a private X server for each test (Xvfb, found by
// -displayfd, with a window manager when asked), child processes started in
// process groups of their own, and waits that poll a condition with a
// deadline scaled for slow builds.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testx {

// Deadlines of waits are multiplied by this: 1, or 4 in sanitizer builds, or
// the number in VIPLA_TEST_TIME_FACTOR.
double TimeFactor();
std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout);

// Polls `done` every `every` until it holds or the scaled `timeout` has passed;
// true when it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds every = std::chrono::milliseconds(20));

// A child process in a process group of its own (its pid is the group's id),
// killed with SIGKILL should the test program die first.
struct TChildSpec {
  std::vector<std::string> Argv;           // Argv[0]: a path, or a name looked up on PATH
  std::map<std::string, std::string> Env;  // added to, or replacing, the test's environment
  std::vector<std::string> Unset;          // taken out of it
  std::string Cwd;                         // empty: the test's own
  std::map<int, int> Fds;                  // child fd -> test fd; 0, 1, 2 default to /dev/null
};
pid_t SpawnInGroup(const TChildSpec& child);

// Ends a group started by SpawnInGroup: SIGTERM, then SIGKILL after the scaled
// `grace`; reaps the leader. Returns its status as WaitExit gives it, or -1.
int EndGroup(pid_t leader, std::chrono::milliseconds grace = std::chrono::seconds(3));

struct TXServerOptions {
  int Width = 1920;
  int Height = 1080;
  int Depth = 24;
  // "jwm" or "openbox" (decorations, maximising, full screen); empty: none.
  std::string WindowManager;
};

// An Xvfb of its own, on the display number it picks, gone with the object.
class TXServer {
 public:
  explicit TXServer(const TXServerOptions& options = {});
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":N"; empty when the server did not start (Error() says why).
  const std::string& Display() const { return fDisplay; }
  const std::string& Error() const { return fError; }
  const TXServerOptions& Options() const { return fOptions; }

 private:
  TXServerOptions fOptions;
  pid_t fServer = -1;
  pid_t fManager = -1;
  std::string fManagerConfig;
  std::string fDisplay;
  std::string fError;
};

// The X server of the running test: started on first use (with `options`;
// a later call asking for other options is a mistake in the test) and made
// this process's DISPLAY; ended when the test ends, so nothing one test
// leaves on a screen reaches the next.
TXServer& TestServer(const TXServerOptions& options = {});

}  // namespace testx
