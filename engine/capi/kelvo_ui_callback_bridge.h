#pragma once

/* The hand-over of engine callbacks to the UI runtime's thread. */

#include "engine/capi/kelvo_export.h"
#include "toolkit/ui_runtime_native_api.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A UI closure as the UI passes it: its object handle (valid during the call only) and the
   key by which the engine tells closures apart. */
typedef struct UiClosure
{
    UiObjectHandle handle;
    int64_t key;
} UiClosure;

#ifdef __cplusplus
}
#endif

/* Reads the runtime's function table (a UiRuntimeApiTable). 0 on success, -1 when the major
   version is not 2 (nothing changes then). Names missing from the table leave their slot empty. */
KELVO_API intptr_t kelvo_initUiRuntimeApi (void* table);

/* Stores the UI's receiving port and makes the calling thread the UI thread. */
KELVO_API void kelvo_registerUiSendPort (int64_t port);

/* Stores the function through which UI closures are run (UI thread only). */
KELVO_API void kelvo_assignUiClosureExecutor (void (*executor) (UiObjectHandle));
KELVO_API void kelvo_clearUiClosureExecutor (void);

/* Runs a callback object whose address arrived on the UI port, once, and frees it. UI thread. */
KELVO_API void kelvo_executeUiCallback (void* callbackObject);

/* Test hooks: a callback that kelvo_triggerMockCallbackIn calls on the UI thread with its
   argument after max(1 ms, seconds) have passed. */
KELVO_API void kelvo_registerMockUiCallback (void (*callback) (intptr_t));
KELVO_API void kelvo_triggerMockCallbackIn (int32_t seconds);
