#include "platform/kernel/Module.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/kernel/Files.h"

namespace {

// A library is a folder of resources; nothing is ever loaded as code.
struct TLibrary {
  std::string Folder;
};

// Handles are small numbers above 32, so no valid handle looks like an error code.
std::mutex gLock;
std::map<std::uintptr_t, TLibrary> gLibraries;
std::uintptr_t gNextHandle = 0x1000;

}  // namespace

namespace kernel {

std::string ProgramFileName() {
#ifdef VIPLA_PROGRAM_FILE
  return VIPLA_PROGRAM_FILE;  // a program that is no file (the browser's): where its files are laid out
#else
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
#endif
}

std::string FindResourceFile(HMODULE module, std::string_view name, std::string_view extension) {
  std::lock_guard guard(gLock);
  auto it = gLibraries.find(reinterpret_cast<std::uintptr_t>(module));
  if (it == gLibraries.end() || name.empty()) return {};
  std::string candidate = it->second.Folder + "/" + std::string(name);
  if (IsRegularFile(candidate)) return ResolvePath(candidate);
  candidate += std::string(extension);
  if (IsRegularFile(candidate)) return ResolvePath(candidate);
  return {};
}

int LoadedLibraryCount() {
  std::lock_guard guard(gLock);
  return static_cast<int>(gLibraries.size());
}

}  // namespace kernel

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::string path;
  if (module == nullptr) path = kernel::ProgramFileName();
  DWORD n = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return n;
}

HMODULE LoadLibraryA(const char* name) {
  // Any other file named by a script (a shared object beside the game, say) is
  // refused: a resource library never runs code.
  if (name == nullptr || *name == '\0' || !kernel::IsDirectory(name)) return nullptr;
  TLibrary library{kernel::ResolvePath(name)};
  std::lock_guard guard(gLock);
  std::uintptr_t handle = gNextHandle++;
  gLibraries.emplace(handle, std::move(library));
  return reinterpret_cast<HMODULE>(handle);
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard guard(gLock);
  auto it = gLibraries.find(reinterpret_cast<std::uintptr_t>(module));
  if (it == gLibraries.end()) return FALSE;
  gLibraries.erase(it);
  return TRUE;
}
