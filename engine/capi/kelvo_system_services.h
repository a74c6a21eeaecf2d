#pragma once

/* Engine-wide services of the C interface that need no engine object. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_value_records.h"

/* The extensions of every importable audio format, lower case, joined by ";" (owned copy). */
KELVO_API const char* kelvo_supportedAudioFileExtensions (void);

/* Opens an existing file with its default application; a missing file is skipped. */
KELVO_API void kelvo_launchFileInDefaultApplication (const char* absolutePath);

/* Shows an existing file selected in the file manager, or the folder of a missing one. */
KELVO_API void kelvo_revealFileToUser (const char* absolutePath);

/* The pointer: hides are counted (each hide needs one show); positions are global screen
   coordinates with the origin at the top-left of the primary screen. */
KELVO_API void hideCursor (void);
KELVO_API void unhideCursor (void);
KELVO_API MousePosition getMousePosition (void);
KELVO_API void setMousePosition (float x, float y);

/* The default folder of exported mixes, made on first use (owned copy). */
KELVO_API const char* userExportedMixesPath (void);

/* A stable identifier of this machine: 64 lower-case hexadecimal digits, a keyed digest of the
   system's machine id (never the id itself), the same on every call; the empty text when the
   system has no machine id. An owned copy; any thread. */
KELVO_API const char* uniqueDeviceId (void);
