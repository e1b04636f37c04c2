/*
 * Windows-style names become paths on this system: backslashes turn to slashes, and a path that
 * does not exist as given is rebuilt component by component, repairing the case of each one
 * missing by looking it up without case in its folder. The other calls resolve their name this way
 * before stat, chdir or fopen. ReadLine reads one line, dropping a trailing CR.
 */
#include "platform/kernel/Files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kernel {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case, or empty.
std::string FindNoCase(const std::string& folder, const std::string& name) {
  // The first entry in readdir order that matches wins; an empty folder means the current one.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string ResolvePath(std::string_view windowsName) {
  std::string path(windowsName);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A path that exists as given is returned without any directory scans.
  if (path.empty() || Exists(path)) return path;

  // Walk the components, keeping each exact match and repairing the case of the rest.
  std::vector<std::string> parts;
  std::string current;
  // Empty components are kept: "/a//b" splits into "", "a", "", "b".
  for (char c : path) {
    if (c == '/') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);

  std::string resolved;
  bool absolute = path.front() == '/';
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    // A leading empty component of an absolute path gives "/"; "." and ".." are kept as they are;
    // other empty components are dropped, which folds doubled slashes.
    if (part.empty() || part == "." || part == "..") {
      if (i == 0 && absolute) {
        resolved.assign(1, '/');
      } else if (!part.empty()) {
        resolved += part + "/";
      }
      continue;
    }
    std::string candidate = resolved + part;
    if (!Exists(candidate)) {
      std::string folder = resolved.empty() ? "." : resolved;
      std::string match = FindNoCase(folder, part);
      // One missing component gives up on repair and returns the slash-converted name unchanged,
      // so callers then fail on it.
      if (match.empty()) return path;
      candidate = resolved + match;
    }
    resolved = candidate;
    // The separator goes only between components, so a path with no trailing slash gets none.
    if (i + 1 < parts.size()) resolved += "/";
  }
  return resolved;
}

bool IsDirectory(std::string_view windowsName) {
  struct stat st {};
  return ::stat(ResolvePath(windowsName).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SetCurrentFolder(std::string_view windowsName) {
  return !windowsName.empty() && ::chdir(ResolvePath(windowsName).c_str()) == 0;
}

bool IsRegularFile(std::string_view windowsName) {
  struct stat st {};
  return ::stat(ResolvePath(windowsName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TFilePtr OpenForRead(std::string_view windowsName) {
  if (windowsName.empty()) return nullptr;
  std::string path = ResolvePath(windowsName);
  struct stat st {};
  // Directories and other non-regular entries give null rather than a stream.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return TFilePtr(std::fopen(path.c_str(), "rb"));
}

std::optional<std::string> ReadLine(std::FILE* f) {
  std::string line;
  int c = std::fgetc(f);
  // Only end of file before any character gives nullopt; an empty line gives an empty string, and
  // a last line without a newline is still returned.
  if (c == EOF) return std::nullopt;
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = std::fgetc(f);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace kernel
