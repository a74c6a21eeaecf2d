#pragma once

/* How the engine's C interface is declared: C linkage and default visibility, so that the
   program exports each function by name while everything else in it stays hidden. */
#ifdef __cplusplus
#define KELVO_EXTERN_C extern "C"
#else
#define KELVO_EXTERN_C
#endif

#define KELVO_API KELVO_EXTERN_C __attribute__ ((visibility ("default")))
