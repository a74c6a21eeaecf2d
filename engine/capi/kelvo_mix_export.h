#pragma once

/* A mix's export to an audio file, and its master settings (gain, target loudness, automatic
   gain, limiter).

   Threads: every function runs on the registered UI thread between engine start and stop.
   The export runs on the engine's one export thread, which mix_prepareExporter makes and
   mix_clearExporter ends, so one mix is prepared at a time. A NULL mix, or a mix without an
   exporter, reads as a stopped export (progress -1.0, not finished, no timestamps), begins
   nothing (the path "") and clears nothing. A negative progress means the export stopped;
   the finished flag then tells a complete file from an abort. The master setters write through
   the mix's undo history; a value equal to the current one, or a value that is not a finite
   number, writes nothing. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"

#include <stdbool.h>
#include <stdint.h>

/* Gives the mix an exporter on a new export thread; does nothing while the thread exists. */
KELVO_API void mix_prepareExporter (MixHandle mix);
KELVO_API bool mix_isPreparedForExport (MixHandle mix);
/* Starts writing `fileName` plus the format as its extension into the absolute folder (a
   numbered "name(2)" when the file exists) and returns the full path, borrowed until the
   exporter is cleared or begins again. A folder that is not absolute, or an empty name or
   format, gives "" and starts nothing. Bit depth and quality are limited to the 32-bit range. */
KELVO_API const char* mix_beginExport (MixHandle mix, const char* fileName, const char* folderPath, const char* format,
                                       int64_t bitDepth, int64_t qualityIndex);
KELVO_API float mix_exportProgress (MixHandle mix);
KELVO_API bool mix_finishedExport (MixHandle mix);
/* The export stops at its next step and deletes its file; a stopped one keeps its result. */
KELVO_API void mix_abortExport (MixHandle mix);
/* Destroys the mix's exporter and ends the export thread; nothing for a mix without one. */
KELVO_API void mix_clearExporter (MixHandle mix);
KELVO_API int64_t mix_numSuspiciousZeroTimestampsInExport (MixHandle mix);
/* 0 for an index outside the list. */
KELVO_API float mix_suspiciousZeroTimestampInExport (MixHandle mix, int64_t index);

/* Master settings; a NULL mix reads 0 and false. targetLufs and autoGain changes tell the
   mix's listeners that its clips' play ranges changed (their automatic gain follows). */
KELVO_API float mix_gaindB (MixHandle mix);
KELVO_API void mix_changeGaindB (MixHandle mix, float gaindB);
KELVO_API float mix_targetLufs (MixHandle mix);
KELVO_API void mix_setTargetLufs (MixHandle mix, float targetLufs);
KELVO_API bool mix_autoGainEnabled (MixHandle mix);
KELVO_API void mix_setAutoGainEnabled (MixHandle mix, bool enabled);
KELVO_API bool mix_limiterEnabled (MixHandle mix);
KELVO_API void mix_setLimiterEnabled (MixHandle mix, bool enabled);
