/*
 * Writes one line per traced step to standard error, only while the environment variable
 * VIPLA_TRACE_START is set. Origin decides once, on first use, whether tracing is on and when wall
 * time starts counting; Trace reads that origin, then adds processor time and minor page faults.
 * TraceStart and TraceQuit differ only in the phase label they pass.
 */
#include "platform/kernel/StartTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>

namespace kernel {
namespace {

using Clock = std::chrono::system_clock;

struct TTraceOrigin {
  bool Enabled = false;
  Clock::time_point Origin;
};

const TTraceOrigin& Origin() {
  static const TTraceOrigin origin = [] {
    TTraceOrigin o;
    const char* value = std::getenv("VIPLA_TRACE_START");
    o.Enabled = value != nullptr;
    o.Origin = Clock::now();
    if (o.Enabled) {
      char* end = nullptr;
      // Only a whole positive decimal number moves the origin: "12abc", "0" or an empty value
      // leave it at the first traced step's own time, so that step shows about 0 ms.
      const long long micros = std::strtoll(value, &end, 10);
      if (end != value && *end == '\0' && micros > 0) o.Origin = Clock::time_point(std::chrono::microseconds(micros));
    }
    return o;
  }();
  return origin;
}

double CpuMs() {
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  return static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

void Trace(const char* phase, const char* step) {
  const TTraceOrigin& origin = Origin();
  if (!origin.Enabled) return;
  const double wall = std::chrono::duration<double, std::milli>(Clock::now() - origin.Origin).count();
  // Page faults: each fresh page costs 10 to 30 us on some virtual machines.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_minflt counts minor page faults since the process began, so the figure grows from step to
  // step rather than resetting.
  std::fprintf(stderr, "%s: %8.1f ms, cpu %7.1f ms, %6ld faults: %s\n", phase, wall, CpuMs(), usage.ru_minflt, step);
}

}  // namespace

void TraceStart(const char* step) { Trace("start", step); }
void TraceQuit(const char* step) { Trace("quit", step); }

}  // namespace kernel
