#pragma once

/* Starting and stopping the one engine of the process, and the services that need it. */

#include "engine/capi/kelvo_export.h"
#include "toolkit/ui_runtime_native_api.h"

#include <stdbool.h>

/* Tears down any engine, then builds the one engine; its teardown is tied to the owner UI
   object, whose finalizer tears down this engine (and only this one). UI thread. */
KELVO_API void kelvo_startAudioEngine (UiObjectHandle owner);

/* Tears the engine down if one exists; otherwise only traces. Main thread at termination. */
KELVO_API void kelvo_stopAudioEngine (void);

/* Fills the engine from the user's data folder. UI thread, after the start. */
KELVO_API void kelvo_loadDataFromDisk (void);

/* Whether the engine holds a mix export thread (from the export preparation until the
   exporter is cleared); not whether that thread is running. Needs the engine. */
KELVO_API bool kelvo_isMixExportingThreadRunning (void);

/* With true while an engine runs, the audio thread crashes at its next block; with false, or
   without an engine, the process aborts at once. Used by the crash-report test menu. */
KELVO_API void kelvo_triggerTestCrash (bool onAudioThread);

/* The device's processing load, 0…1. Needs the engine. */
KELVO_API double getCpuUsage (void);

/* A one-second 440 Hz test tone on the open device. Needs the engine. */
KELVO_API void playTestSound (void);
