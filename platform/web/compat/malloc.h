// The C library's malloc.h for the browser build, with the one glibc call the
// program makes that emscripten's header leaves out: its dlmalloc has it.
#pragma once

#include_next <malloc.h>

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif
int malloc_trim(size_t pad);
#ifdef __cplusplus
}
#endif
