/*
 * Turns the program's argument list into TLaunchArguments in one pass. An argument starting with
 * '+' opens a new console command line, and every later argument joins that line with a space
 * until the next '+'. Before any '+', only the options are accepted. The first argument that fails
 * stops the pass, sets Error and returns what was gathered so far. LaunchUsage builds the text
 * that --help shows.
 */
#include "game/LaunchArguments.h"

#include <cerrno>
#include <cstdlib>

TLaunchArguments ParseLaunchArguments(const std::vector<std::string>& args) {
  TLaunchArguments result;
  bool inLine = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.empty() && arg[0] == '+') {
      result.CommandLines.push_back(arg.substr(1));
      inLine = true;
    } else if (inLine) {
      result.CommandLines.back() += " " + arg;
    } else if (arg == "--help" || arg == "-h") {
      result.Help = true;
    } else if (arg == "--version") {
      result.Version = true;
    } else if (arg == "--seed") {
      if (i + 1 >= args.size()) {
        result.Error = "--seed needs a number";
        return result;
      }
      const std::string& text = args[++i];
      char* end = nullptr;
      // strtoul sets errno only on overflow, so it is cleared first to tell a real overflow from a
      // leftover value.
      errno = 0;
      unsigned long value = std::strtoul(text.c_str(), &end, 10);
      // A leading '-' is refused because strtoul would accept "-1" and wrap it to the largest
      // value. A non-empty *end means trailing text such as "12x". The 32-bit limit matters where
      // unsigned long is wider.
      if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE || value > 0xFFFFFFFFul) {
        result.Error = "--seed needs a whole number from 0 to 4294967295, not '" + text + "'";
        return result;
      }
      result.Seed = static_cast<unsigned>(value);
    } else {
      result.Error = "unknown argument '" + arg + "' (try --help)";
      return result;
    }
  }
  return result;
}

std::string LaunchUsage(const std::string& program) {
  return "Usage: " + program +
         " [--seed N] [+COMMAND [ARGS...]]...\n"
         "Vipla: steer the serpent, eat the food, mind the walls.\n"
         "\n"
         "  +COMMAND ARGS  run a console command line after start-up; each '+' begins a new\n"
         "                 line, e.g. +LEVEL 7 +SZMAZENAME Open.maz +NEW_GAME\n"
         "  --seed N       seed the random generator with N instead of the clock\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "The game reads CONFIG.CFG and the mazes (*.maz) from the current folder.\n";
}
