// A shared library whose loading runs code: it marks the process's
// environment, so a test can tell whether anything loaded it as code.
#include <cstdlib>

namespace {

struct TMarker {
  TMarker() { setenv("VIPLA_NATIVE_LIBRARY_RAN", "1", 1); }
};
const TMarker gMarker;

}  // namespace
