// Asserts for programming mistakes, with a text that names the likely cause.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kernel {

// For the result of a call that fails only when its caller misuses it: debug
// builds stop there with the cause; release builds go on. The call is made in both.
// (__builtin_FILE and __builtin_LINE: clang 14 has no std::source_location.)
inline void Expect(bool ok, const char* likelyCause, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
#ifdef NDEBUG
  (void)ok;
  (void)likelyCause;
  (void)file;
  (void)line;
#else
  if (ok) return;
  std::fprintf(stderr, "%s:%d: %s\n", file, line, likelyCause);
  std::abort();
#endif
}

}  // namespace kernel
