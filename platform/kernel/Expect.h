// Asserts for programming mistakes, with a text that names the likely cause.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <source_location>

namespace kernel {

// For the result of a call that fails only when its caller misuses it: debug
// builds stop there with the cause; release builds go on. The call is made in both.
inline void Expect(bool ok, const char* likelyCause, const std::source_location at = std::source_location::current()) {
#ifdef NDEBUG
  (void)ok;
  (void)likelyCause;
  (void)at;
#else
  if (ok) return;
  std::fprintf(stderr, "%s:%u: %s\n", at.file_name(), static_cast<unsigned>(at.line()), likelyCause);
  std::abort();
#endif
}

}  // namespace kernel
