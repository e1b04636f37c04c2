// The program's command line: "+WORD args" become console command lines, as in
// engine consoles; a few options of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TLaunchArguments {
  std::vector<std::string> CommandLines;  // run in order after start-up, echo on
  std::optional<unsigned> Seed;           // --seed N: the random generator's seed instead of the clock
  bool Help = false;
  bool Version = false;
  std::string Error;  // not empty when the arguments make no sense
};

TLaunchArguments ParseLaunchArguments(const std::vector<std::string>& args);

// The text of --help.
std::string LaunchUsage(const std::string& program);
