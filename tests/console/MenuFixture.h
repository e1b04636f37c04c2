// The main form without its start-up, driven through the message loop with
// scripted input, beside a folder of mazes that stands for the program's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/KeyComs.h"
#include "game/MainForm.h"
#include "platform/fake/FakeEvents.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/vcl/Application.h"
#include "tests/support/TempFolder.h"

namespace test {

constexpr WORD kConsoleKey = 223;

// The main form without its start-up: the tests set up what they need.
class TBareForm : public TMainForm {
 public:
  explicit TBareForm(TComponent* owner) : TMainForm(owner) { OnCreate = nullptr; }
};

// A folder standing for the program's folder, with a few mazes in it.
class TMazeFolder : public TTempFolder {
 public:
  TMazeFolder() : TTempFolder("vipla-menus") {
    for (const char* name : {"Alpha.maz", "Beta.maz", "Gamma.maz"}) {
      std::ofstream maze(Path() / name);
      for (int row = 0; row < 12; ++row) maze << std::string(20, '0') << "\r\n";
    }
    std::ofstream(Path() / "notes.txt") << "not a maze\n";
    std::ofstream(Path() / "last-echo.cfg") << "ECHO from script\n";
  }
  ~TMazeFolder() {
    std::error_code error;
    std::filesystem::current_path(fSaved, error);
  }
  std::string Location() const { return Path().string() + "/"; }

 private:
  std::filesystem::path fSaved = std::filesystem::current_path();
};

class TMenuFixture : public ::testing::Test {
 protected:
  TMenuFixture() {
    events.EndWhenIdle = false;
    app.CreateForm(form);
    form->szLocation = folder.Location();
    form->szMazeName = "Beta.maz";
    form->iLevel = 5;
    form->KeyComs->Bind("A", "ECHO bound A");
    form->KeyComs->Bind("Left", "+LEFT");
    Pump();  // the form shows: New Game takes the focus
  }

  // The focus on the window itself, as once a game has started.
  void FocusWindow() { form->SetActiveControl(nullptr); }

  // Runs what is queued, as the message loop does.
  void Pump() { app.ProcessMessages(); }
  void Press(WORD key, TShiftState shift = {}) {
    events.PressKey(key, shift);
    Pump();
  }
  // Clicks the middle of a control, as the mouse would.
  void ClickOn(const TControl* control, int clicks = 1) {
    POINT at = control->ClientOrigin();
    events.Click(at.x + control->Width / 2, at.y + control->Height / 2, clicks);
    Pump();
  }
  void ClickRow(const TFileListBox* list, int row, int clicks) {
    POINT at = list->ClientOrigin();
    events.Click(at.x + 10, at.y + 2 + row * list->ItemHeight + list->ItemHeight / 2, clicks);
    Pump();
  }
  // Opens the console and puts the focus in its edit box.
  void FocusConsole() {
    FocusWindow();
    Press(kConsoleKey);
    ClickOn(form->C_Edit);
    ASSERT_TRUE(form->C_Edit->Focused());
  }
  void TypeLine(const std::string& text) {
    events.Type(text);
    Pump();
  }
  std::vector<std::string> Memo() const { return form->C_Memo->Lines.Lines(); }

  TMazeFolder folder;
  fake::TFakeEvents events;
  fake::TMessageBoxRecorder boxes;
  TApplication app{nullptr};
  TBareForm* form = nullptr;
};

}  // namespace test
