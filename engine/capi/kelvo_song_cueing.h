#pragma once

/* Placing a song of the music library on a lane of a mix as a new clip.

   Threads: the registered UI thread, between engine start and stop. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_song_info.h"
#include "engine/capi/kelvo_value_records.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes a clip of the song (only song.song is read) over span (beats on the mix; the length is
   limited to the song's beat grid and never below 0) on the lane, and inserts it as one undo
   step. The clip belongs to the mix (borrowed). NULL, with an error line and the mix
   unchanged, for a song in neither library list, a song without a beat grid, a lane outside
   the mix's lanes or a span that is not finite. A song whose file is missing is cued all the
   same; the clip then plays nothing. */
KELVO_API MixClipHandle mix_cueSong (MixHandle mix, SongInfo song, TimeSpan span, int64_t lane);

#ifdef __cplusplus
}
#endif
