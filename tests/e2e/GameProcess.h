// Drives the real program for end-to-end tests: starts it under the test's X
// server, reads its standard output line by line, sends keys and clicks with
// xdotool, and reads the window back with ImageMagick's import.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// A picture read back from the screen, 0x00RRGGBB per pixel.
struct TShot {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  bool SavePng(const std::string& path) const;
};

// Runs a shell command, returns its exit status and standard output.
int Run(const std::string& command, std::string* output = nullptr);

class TGameProcess {
 public:
  // program: path of the executable; cwd: its working folder; env: added variables;
  // errorFile: when not empty, the program's standard error is appended there.
  TGameProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
               const std::map<std::string, std::string>& env = {}, const std::string& errorFile = {});
  ~TGameProcess();
  TGameProcess(const TGameProcess&) = delete;
  TGameProcess& operator=(const TGameProcess&) = delete;

  pid_t Pid() const { return fPid; }

  // Every line the program printed so far.
  std::vector<std::string> Lines();
  // Waits until a printed line contains `text`; true when one did in time.
  bool WaitForLine(const std::string& text, std::chrono::milliseconds timeout);
  // How many printed lines contain `text`.
  int CountLines(const std::string& text);

  // The X window of the program (searched by pid, then by title), or empty.
  std::string WindowId(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // xdotool key names ("Left", "grave", "alt+n", "Return").
  void Key(const std::string& keys);
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);
  void Type(const std::string& text);
  // A click at window coordinates.
  void Click(int x, int y);
  void DoubleClick(int x, int y);
  // The wheel turned at window coordinates: notches away from the user, negative towards.
  void Wheel(int x, int y, int notches);
  // A press at one point, dragged to another and let go there.
  void Drag(int x0, int y0, int x1, int y1);
  // The window's size (without a window manager the picture follows at once).
  void Resize(int width, int height);

  // The program draws its message boxes inside its window and writes each
  // box's text to its standard error as "[Vipla] text". These wait for the
  // next box of this run to come up (it needs the errorFile) and tell whether
  // its text holds `text`; the second then closes it with Escape.
  bool WaitForMessageBox(const std::string& text, std::chrono::milliseconds timeout);
  bool CloseMessageBox(const std::string& text, std::chrono::milliseconds timeout);

  // The window's content as it is on screen now.
  std::optional<TShot> Screenshot();

  // Exit status once the program has ended within the timeout, else empty.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout);
  bool Running();

 private:
  void ReadLoop(int fd);
  // The box lines this run wrote to the error file so far.
  std::vector<std::string> BoxLines() const;

  pid_t fPid = -1;
  std::thread fReader;
  std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<std::string> fLines;
  std::optional<int> fStatus;
  std::string fWindow;
  std::string fErrorFile;
  std::uintmax_t fErrorStart = 0;  // the error file's size before this run: earlier runs wrote that
  std::size_t fBoxesSeen = 0;      // boxes already waited for
};

}  // namespace e2e
