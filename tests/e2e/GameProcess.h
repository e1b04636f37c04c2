// Drives the real program for end-to-end tests: starts it in a process group
// of its own on the test's own X server, reads its standard output line by
// line and its standard error whole, sends keys and clicks with xdotool, and
// reads the window back with ImageMagick's import. Every wait polls with a
// deadline scaled for sanitizer builds (testx::Scaled).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/XServer.h"

namespace e2e {

// A picture read back from the screen, 0x00RRGGBB per pixel.
struct TShot {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  bool SavePng(const std::string& path) const;
};

// Where the picture lies in the window's client area of width x height,
// placed as the window places it (sdl::FitPicture).
struct TPicturePlace {
  TPicturePlace(int width, int height);
  int Left = 0;  // the picture's top left corner in the client area
  int Top = 0;
  double Scale = 1.0;  // client pixels a picture pixel
  int X(double x) const { return Left + static_cast<int>(x * Scale); }
  int Y(double y) const { return Top + static_cast<int>(y * Scale); }
};

// A shot of the window and the picture in it.
struct TPictureView : TPicturePlace {
  explicit TPictureView(const TShot& shot) : TPicturePlace(shot.Width, shot.Height), Shot(shot) {}
  const TShot& Shot;
  // The shot's pixel (0x00RRGGBB) under the middle of picture pixel (x, y), held to the shot.
  std::uint32_t At(double x, double y) const;
};

// Runs a shell command, returns its exit status and standard output.
int Run(const std::string& command, std::string* output = nullptr);

// How to start the program.
struct TGameOptions {
  std::string Program;
  std::vector<std::string> Args;
  std::string Cwd;
  std::map<std::string, std::string> Env;  // added variables
  std::vector<std::string> Unset;          // variables taken away ("DISPLAY", "WAYLAND_DISPLAY")
  // The X server to show on; null: the test's own (testx::TestServer), unless
  // DISPLAY is set in Env or unset.
  testx::TXServer* Server = nullptr;
  // When not empty, the program's standard error is also appended there.
  std::string ErrorFile;
};

class TGameProcess {
 public:
  // program: path of the executable; cwd: its working folder; env: added variables;
  // errorFile: when not empty, the program's standard error is also appended there.
  TGameProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
               const std::map<std::string, std::string>& env = {}, const std::string& errorFile = {});
  explicit TGameProcess(const TGameOptions& options);
  // Ends the program's whole process group (SIGTERM, then SIGKILL).
  ~TGameProcess();
  TGameProcess(const TGameProcess&) = delete;
  TGameProcess& operator=(const TGameProcess&) = delete;

  pid_t Pid() const { return fPid; }
  // The DISPLAY the program was given (empty: none).
  const std::string& Display() const { return fDisplay; }

  // Every line the program printed so far.
  std::vector<std::string> Lines();
  // Waits until a printed line contains `text`; true when one did in time.
  bool WaitForLine(const std::string& text, std::chrono::milliseconds timeout);
  // How many printed lines contain `text`.
  int CountLines(const std::string& text);

  // Everything this program wrote on standard error so far (its own, never
  // another test's or another run's).
  std::string ErrorText();
  // Waits until its standard error contains `text`; true when it did in time.
  bool WaitForErrorText(const std::string& text, std::chrono::milliseconds timeout);

  // The X window of the program (found by its pid), or empty.
  std::string WindowId(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // xdotool key names ("Left", "grave", "alt+n", "Return").
  void Key(const std::string& keys);
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);
  void Type(const std::string& text);
  // A click at window coordinates, once the pointer is there.
  void Click(int x, int y);
  void DoubleClick(int x, int y);
  // The wheel turned at window coordinates: notches away from the user, negative towards.
  void Wheel(int x, int y, int notches);
  // A press at one point, dragged to another and let go there.
  void Drag(int x0, int y0, int x1, int y1);
  // The window's size (without a window manager the picture follows at once).
  void Resize(int width, int height);
  // Asks the window to close, as its close button does.
  bool CloseWindow();

  // The program draws its message boxes inside its window and writes each
  // box's text to its standard error as "[Vipla] text". These wait for the
  // next box of this run to come up and tell whether its text holds `text`;
  // the second then closes it with Escape.
  bool WaitForMessageBox(const std::string& text, std::chrono::milliseconds timeout);
  bool CloseMessageBox(const std::string& text, std::chrono::milliseconds timeout);

  // The window's content as it is on screen now.
  std::optional<TShot> Screenshot();
  // Takes screenshots, one after another, until `ready` holds for one, or the
  // scaled timeout has passed (then empty).
  std::optional<TShot> ShotWhen(const std::function<bool(const TShot&)>& ready, std::chrono::milliseconds timeout);

  // Waits until the program's main thread is blocked waiting for events with
  // no timeout, or a long one (no timer due soon, nothing to draw); true when
  // it was in time.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

  // What each thread of the program is waiting in, and its stacks when gdb is
  // there: for the message of a wait that ran out.
  std::string Stacks() const;

  // Exit status once the program has ended within the timeout, else empty.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout);
  bool Running();

 private:
  void Start(const TGameOptions& options);
  void ReadLoop(int out, int err);
  // Runs an X client command on the program's display.
  int X(const std::string& command, std::string* output = nullptr) const;

  pid_t fPid = -1;
  std::string fDisplay;
  std::string fErrorFile;
  std::thread fReader;
  std::atomic<bool> fStop{false};
  std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<std::string> fLines;
  std::string fErrors;
  bool fReaderDone = false;
  std::optional<int> fStatus;
  std::string fWindow;
  std::size_t fBoxesSeen = 0;  // boxes already waited for
};

}  // namespace e2e
