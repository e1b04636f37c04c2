// The program's entry: the SDL platform, the application with its main form,
// the "+" command lines of the command line, then the message loop.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/KeyComs.h"
#include "game/LaunchArguments.h"
#include "game/MainForm.h"
#include "platform/ddraw/Display.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/StartTrace.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SysUtils.h"

namespace {

std::string ProgramFolder() {
  const std::string program = kernel::ProgramFileName();
  return program.substr(0, program.find_last_of('/') + 1);
}

// Marks the end of main's scope in the quit trace: the devices are gone.
struct TDevicesGoneTrace {
  ~TDevicesGoneTrace() { kernel::TraceQuit("devices gone"); }
};

// The application and its main form until the loop ends; when this returns the
// form and its components (the sound device's output among them) are gone.
void RunGame(const TLaunchArguments& launch) {
  TApplication application(nullptr);
  application.Guard([&application, &launch] {
    application.Initialize();
    application.Title = "Vipla";
    TMainForm* MainForm = nullptr;
    application.CreateForm(MainForm);
    // A page leaves the browser the keys bound to nothing.
    sdl::SetKeyInUse([MainForm](WORD key) { return !Trim(MainForm->KeyComs->GetCommand(key)).empty(); });
    for (const std::string& line : launch.CommandLines) {
      application.Guard([MainForm, &line] { MainForm->ExecCommand(line, true); });
    }
    Application->ProcessMessages();  // the first frame
    kernel::TraceStart("first frame");
    malloc_trim(0);  // start-up's scratch memory (pictures as read, font files) goes back
    application.Run();
    kernel::TraceQuit("loop ended");
  });
  sdl::SetKeyInUse(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  kernel::TraceStart("main");
  const TLaunchArguments launch = ParseLaunchArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!launch.Error.empty()) {
    std::fprintf(stderr, "vipla: %s\n", launch.Error.c_str());
    return 2;
  }
  if (launch.Help) {
    std::fputs(LaunchUsage("vipla").c_str(), stdout);
    return 0;
  }
  if (launch.Version) {
    std::printf("Vipla %s\n", VIPLA_VERSION);
    return 0;
  }

  const TDevicesGoneTrace devicesGone;
  // The devices: window with the controls, events and message boxes; display; sound.
  std::unique_ptr<sdl::TSdlPlatform> platform;
  try {
    platform = std::make_unique<sdl::TSdlPlatform>(ProgramFolder() + "vipla.bmp");
  } catch (const Exception& error) {
    std::fprintf(stderr, "vipla: %s\n", error.Message().c_str());
    return 1;
  }
  sdl::TSdlDisplay display;
  ddraw::TScopedDisplay displayGuard(display);
  const auto audio = sdl::InstallAudio();
  audio->Device().StartInBackground();   // while the form comes up; its sound device waits for it
  audio->Device().LeaveRunningAtExit();  // the outputs close with the form; SDL's driver ends with the process
  kernel::TraceStart("devices installed");

  TMainForm::StartOptions.Seed = launch.Seed;
  TMainForm::StartOptions.MemoToStdout = true;
  RunGame(launch);
  kernel::TraceQuit("form gone");
#ifdef __EMSCRIPTEN__
  // A main that waited for events (ASYNCIFY) returns to nobody: the page learns of the end from exit.
  std::exit(0);
#endif
  return 0;
}
