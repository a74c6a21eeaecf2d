#pragma once

/* The UI runtime's native API for dynamically linked code, as the runtime lays it out.

   The runtime hands native code one table (UiRuntimeApiTable) of named functions; native
   code looks up the functions it needs by name. This header is plain C so that the engine
   can read the table without depending on the toolkit's implementation. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define UI_RUNTIME_API_MAJOR_VERSION 2
#define UI_RUNTIME_API_MINOR_VERSION 0

/* One named function: the name's address at offset 0, the function's at offset 8. */
typedef struct UiRuntimeApiEntry
{
    const char* name;
    void (*function) (void);
} UiRuntimeApiEntry;

/* The table: versions and an array of entries ending with a NULL name. */
typedef struct UiRuntimeApiTable
{
    int32_t major;
    int32_t minor;
    const UiRuntimeApiEntry* entries;
} UiRuntimeApiTable;

/* A message posted to a receiving port; the runtime copies it. */
#define UI_PORT_MESSAGE_TYPE_INT64 3

typedef struct UiPortMessage
{
    int32_t type;
    int64_t value;
} UiPortMessage;

/* Opaque runtime objects. A UI object handle is valid during the call that receives it; a
   persistent handle keeps its object alive until it is deleted. */
typedef struct UiObject* UiObjectHandle;
typedef struct UiPersistent* UiPersistentHandle;
typedef struct UiFinalizable* UiFinalizableHandle;
typedef struct UiRuntimeInstance* UiRuntimeInstanceHandle;
typedef void (*UiHandleFinalizer) (void* callbackData, void* peer);

/* The functions offered, by name and signature. */
#define UI_RUNTIME_POST_MESSAGE "UiRuntime_PostMessage"
typedef bool (*UiRuntimePostMessageFn) (int64_t port, UiPortMessage* message);

#define UI_RUNTIME_NEW_PERSISTENT_HANDLE "UiRuntime_NewPersistentHandle"
typedef UiPersistentHandle (*UiRuntimeNewPersistentHandleFn) (UiObjectHandle object);

#define UI_RUNTIME_HANDLE_FROM_PERSISTENT "UiRuntime_HandleFromPersistent"
typedef UiObjectHandle (*UiRuntimeHandleFromPersistentFn) (UiPersistentHandle handle);

#define UI_RUNTIME_DELETE_PERSISTENT_HANDLE "UiRuntime_DeletePersistentHandle"
typedef void (*UiRuntimeDeletePersistentHandleFn) (UiPersistentHandle handle);

#define UI_RUNTIME_CURRENT_INSTANCE "UiRuntime_CurrentInstance"
typedef UiRuntimeInstanceHandle (*UiRuntimeCurrentInstanceFn) (void);

#define UI_RUNTIME_NEW_FINALIZABLE_HANDLE "UiRuntime_NewFinalizableHandle"
typedef UiFinalizableHandle (*UiRuntimeNewFinalizableHandleFn) (UiObjectHandle object, void* peer,
                                                                intptr_t externalSize,
                                                                UiHandleFinalizer finalizer);

#ifdef __cplusplus
}
#endif
