#pragma once

/* Starting and stopping the one engine of the process. */

#include "engine/capi/kelvo_export.h"

/* Tears the engine down if one exists; otherwise only traces. Main thread at termination. */
KELVO_API void kelvo_stopAudioEngine (void);
