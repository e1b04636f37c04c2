// The program's own file, and libraries. On this platform a library is a
// folder: its files are its resources, found by name. Nothing loads as code.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"

constexpr DWORD MAX_PATH = 260;

// The full path of the program's own file (module null) into `buffer`; returns
// the length written, truncated to size - 1 as Windows does.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// A library handle for a folder of resources, or null for anything else.
HMODULE LoadLibraryA(const char* name);
BOOL FreeLibrary(HMODULE module);

namespace kernel {

// The full path of the running program.
std::string ProgramFileName();

// The file of resource `name` with one of the given extensions (".bmp") in a
// folder library, or empty when the module has none or is not a folder library.
std::string FindResourceFile(HMODULE module, std::string_view name, std::string_view extension);

// Number of libraries loaded and not yet freed (for leak checks).
int LoadedLibraryCount();

}  // namespace kernel
