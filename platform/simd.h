// Whether the SSE2 fast paths are built: where the compiler targets SSE2, unless the
// build asks for the portable paths (the sanitizer build does, so both are tested).
#pragma once

#if defined(__SSE2__) && !defined(NOCTURNIX_PORTABLE)
#define NOCTURNIX_SSE2 1
#include <emmintrin.h>
#else
#define NOCTURNIX_SSE2 0
#endif
