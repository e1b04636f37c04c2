// A trace of the start-up, for finding where its time goes: with the
// environment variable VIPLA_TRACE_START set, each step is written to standard
// error with the wall time and the processor time since the start.
#pragma once

namespace kernel {

// Writes "start: <wall ms> ms, cpu <cpu ms> ms: <step>". Wall time counts from
// the system-clock microseconds held in VIPLA_TRACE_START (the moment the
// launcher started the program), or from the first step when it holds no
// number; processor time counts from the process's birth. Does nothing when
// the variable is unset.
void TraceStart(const char* step);
// The same for the steps of the program's end: "quit: <wall ms> ms, ...".
void TraceQuit(const char* step);

}  // namespace kernel
