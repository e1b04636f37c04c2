// File access with Windows path rules: backslashes are separators, and a name
// not found as written is looked up case-insensitively, folder by folder.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kernel {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// The path on this machine that a Windows-style name stands for: separators
// converted, each component matched case-insensitively when the exact one is
// missing. A name that matches nothing comes back with its separators converted.
[[nodiscard]] std::string ResolvePath(std::string_view windowsName);

// Opens a regular file for binary reading; null for a missing file, a folder or
// anything else that cannot be read.
[[nodiscard]] TFilePtr OpenForRead(std::string_view windowsName);

// Makes the folder the process's current folder; false when it cannot be.
[[nodiscard]] bool SetCurrentFolder(std::string_view windowsName);

[[nodiscard]] bool IsDirectory(std::string_view windowsName);
[[nodiscard]] bool IsRegularFile(std::string_view windowsName);

// Reads one line up to a line feed (consumed, not kept), of any length; a
// carriage return before the line feed is dropped. Empty optional at end of file.
[[nodiscard]] std::optional<std::string> ReadLine(std::FILE* f);

}  // namespace kernel
