#pragma once

/* One song of the music library and its analysis: the song record shared by the library,
   playlist and clip families, the song's tags, key, tempo, analysis state, stems, artwork and
   file relocation; its beat grid and phrases; its waveform overview.

   Threads: every function runs on the registered UI thread between engine start and stop,
   except songInfo_loadArtwork (any thread, typically the UI's artwork worker) and
   beats_roundedMusically (any thread, no engine). A NULL handle gives the zero value. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A song passed by value. The texts are borrowed UTF-8 views of the song's tags (empty text for
   a missing tag) that stay valid until the tags are read again (rescan, relocation) or the song
   is destroyed. All zeros (NULL texts, NULL song) stands for no song. */
typedef struct SongInfo
{
    int64_t reserved; /* always 0 */
    const char* title;
    const char* artist;
    double durationSecs; /* tagged length in whole seconds, else the remembered one, else 0 */
    SongHandle song;
} SongInfo;

/* The phrase count of a song (0 without phrases) and the song. */
typedef struct SongMusicalAnatomy
{
    int16_t phraseCount;
    SongHandle song;
} SongMusicalAnatomy;

/* One phrase: start and end in seconds; energy class 0 low, 1 medium, 2 high. */
typedef struct PhraseInfo
{
    double startSecs;
    double endSecs;
    int16_t energyClass;
} PhraseInfo;

/* Whole beat indexes, first <= last. */
typedef struct BeatIndexRange
{
    int64_t first;
    int64_t last;
} BeatIndexRange;

/* Borrowed bytes of a cover picture; size 0 when there is none. */
typedef struct ArtworkData
{
    const uint8_t* data;
    uint32_t size;
} ArtworkData;

/* A song's waveform overview and the song's record duration; thumbnail is NULL when the
   engine could not hold a cache for the file. */
typedef struct SongAudioThumbnail
{
    SongThumbnailHandle thumbnail;
    double durationSecs;
} SongAudioThumbnail;

/* Annotation status codes of songInfo_annotationStatus. */
enum
{
    SONG_ANNOTATION_IDLE = 0,
    SONG_ANNOTATION_QUEUED = 1,
    SONG_ANNOTATION_ANALYSING = 2,
    SONG_ANNOTATION_ABORTED = 3
};

/* Stem type codes. */
enum
{
    SONG_STEM_BASS = 0,
    SONG_STEM_DRUMS = 1,
    SONG_STEM_VOCALS = 2,
    SONG_STEM_OTHER = 3
};

#ifdef __cplusplus
#define KELVO_STATIC_ASSERT static_assert
#else
#define KELVO_STATIC_ASSERT _Static_assert
#endif

KELVO_STATIC_ASSERT (sizeof (void*) == 8, "the records are laid out for 64-bit callers");
KELVO_STATIC_ASSERT (sizeof (SongInfo) == 40, "SongInfo is 40 bytes");
KELVO_STATIC_ASSERT (offsetof (SongInfo, title) == 8, "SongInfo.title");
KELVO_STATIC_ASSERT (offsetof (SongInfo, artist) == 16, "SongInfo.artist");
KELVO_STATIC_ASSERT (offsetof (SongInfo, durationSecs) == 24, "SongInfo.durationSecs");
KELVO_STATIC_ASSERT (offsetof (SongInfo, song) == 32, "SongInfo.song");
KELVO_STATIC_ASSERT (sizeof (SongMusicalAnatomy) == 16, "SongMusicalAnatomy is 16 bytes");
KELVO_STATIC_ASSERT (offsetof (SongMusicalAnatomy, song) == 8, "SongMusicalAnatomy.song");
KELVO_STATIC_ASSERT (sizeof (PhraseInfo) == 24, "PhraseInfo is 24 bytes");
KELVO_STATIC_ASSERT (offsetof (PhraseInfo, energyClass) == 16, "PhraseInfo.energyClass");
KELVO_STATIC_ASSERT (sizeof (BeatIndexRange) == 16, "BeatIndexRange is 16 bytes");
KELVO_STATIC_ASSERT (sizeof (ArtworkData) == 16, "ArtworkData is 16 bytes");
KELVO_STATIC_ASSERT (offsetof (ArtworkData, size) == 8, "ArtworkData.size");
KELVO_STATIC_ASSERT (sizeof (SongAudioThumbnail) == 16, "SongAudioThumbnail is 16 bytes");
KELVO_STATIC_ASSERT (offsetof (SongAudioThumbnail, durationSecs) == 8, "SongAudioThumbnail.durationSecs");

#undef KELVO_STATIC_ASSERT

#ifdef __cplusplus
}
#endif

/* The song's record. */
KELVO_API SongInfo songInfo_fromSongHandle (SongHandle song);
/* Owned copies (free with freeUtf8Pointer): the full path of the song's local file, its name. */
KELVO_API const char* songInfo_path (SongHandle song);
KELVO_API const char* songInfo_fileName (SongHandle song);
/* The exists-on-disk flag as last computed. */
KELVO_API bool songInfo_existsOnDisk (SongHandle song);
/* The shown key in wheel notation, kept with the song; borrowed, the empty text while the
   song has no key. The tagged key is shown, else the analysed key; a stored key that cannot
   be read counts as none. */
KELVO_API const char* songInfo_key (SongHandle song);
/* The remembered tempo of a song without a grid, else the grid's first tempo; 0 with neither. */
KELVO_API double songInfo_bpm (SongHandle song);
KELVO_API uint8_t songInfo_annotationStatus (SongHandle song);
KELVO_API bool songInfo_analysisFailed (SongHandle song);
KELVO_API bool songInfo_isSample (SongHandle song);
/* Sets the sample flag and saves the library file at once. */
KELVO_API void songInfo_setIsSampleState (SongHandle song, bool value);
KELVO_API bool songInfo_isStem (SongHandle song);
/* The stem type code of a stem; 0 for a song that is not one. */
KELVO_API uint8_t songInfo_stemType (SongHandle song);
/* The first stem of the song with that type, or the zero record. */
KELVO_API SongInfo songInfo_stem (SongHandle song, uint8_t stemType);
/* Queues the song's stem separation in the library's analysis pool. */
KELVO_API void songInfo_analyseStems (SongHandle song);
KELVO_API bool songInfo_isAnalysingStems (SongHandle song);
KELVO_API float songInfo_stemsAnalysisProgress (SongHandle song);
KELVO_API bool songInfo_hasAnalysedStems (SongHandle song);
KELVO_API bool songInfo_areStemsAvailable (SongHandle song);
KELVO_API bool songInfo_hasMissingStems (SongHandle song);
/* Forgets the stems folder name; the stem list stays; nothing is saved or notified. */
KELVO_API void songInfo_clearStemsAvailable (SongHandle song);
/* Points the four stems at the files of the same names in an absolute folder path; false (and
   nothing changed) unless all four are found. Saves the library. */
KELVO_API bool songInfo_relocateStemsFolder (SongHandle song, const char* folderPath);
/* Points the song at a moved or renamed file (absolute path) whose length matches the song's
   grid within 0.01 s, and records the move for musicLibrary_completeFileRelocation. False, and
   the song unchanged, when the file is refused. Saves nothing. */
KELVO_API bool songInfo_relocateFile (SongHandle song, const char* newFilePath);
/* Counted artwork use: each load is matched by one unload on the UI thread. The bytes stay
   valid until the last unload, also across a relocation of the song. Loading may run on any
   thread. */
KELVO_API ArtworkData songInfo_loadArtwork (SongHandle song);
KELVO_API void songInfo_unloadArtwork (SongHandle song);

KELVO_API SongMusicalAnatomy songMusicalAnatomy_fromSongHandle (SongHandle song);
/* The song's grid as a view that lives as long as the song and always reads and edits the
   song's current grid; NULL while the song has none. */
KELVO_API BeatMapHandle songMusicalAnatomy_beatMap (SongHandle song);
KELVO_API bool songMusicalAnatomy_isAnalysing (SongHandle song);
KELVO_API bool songMusicalAnatomy_hasAnalysed (SongHandle song);
/* The phrase at an index below the phrase count; all zeros outside the list. */
KELVO_API PhraseInfo songMusicalAnatomy_phrase (SongHandle song, int16_t index);
/* The number of energy classes: 3. */
KELVO_API int32_t songMusicalAnatomy_maxEnergyLevel (void);

/* Starts loading the waveform overview of the song's file; the song keeps the handle valid for
   as long as the song lives. */
KELVO_API SongAudioThumbnail songAudioThumbnail_startLoading (SongHandle song);
KELVO_API bool songAudioThumbnail_isFullyLoaded (SongThumbnailHandle thumbnail);
KELVO_API float songAudioThumbnail_peakAmplitude (SongThumbnailHandle thumbnail, double startSecs, double endSecs);
/* Writes frameCount frames of three band peaks (3 floats each) from startSecs on; returns the
   frames written: 0 (output zeroed) for an unusable start or step. */
KELVO_API int32_t songAudioThumbnail_fillMultibandPeakFrame (SongThumbnailHandle thumbnail,
                                                             double startSecs,
                                                             double secsPerFrame,
                                                             int32_t frameCount,
                                                             float* output);

/* A grid: reads and edits in memory only, nothing is saved or notified. */
KELVO_API double beatMap_beatAt (BeatMapHandle beatMap, double secs);
KELVO_API double beatMap_beatStartInSecs (BeatMapHandle beatMap, double beat);
KELVO_API int64_t beatMap_nearestBeatIndexTo (BeatMapHandle beatMap, double secs);
KELVO_API BeatIndexRange beatMap_indexRangeOfBeatsWithin (BeatMapHandle beatMap, double startSecs, double endSecs);
KELVO_API int64_t beatMap_nrOfBeats (BeatMapHandle beatMap);
KELVO_API double beatMap_bpm (BeatMapHandle beatMap);
/* Sets every region's tempo; an unusable tempo (not finite, not above 0) changes nothing. */
KELVO_API void beatMap_changeBpm (BeatMapHandle beatMap, double bpm);
KELVO_API float beatMap_gridOriginSecs (BeatMapHandle beatMap);
/* Moves the first region's start; a non-finite value changes nothing. */
KELVO_API void beatMap_setGridOriginSecs (BeatMapHandle beatMap, float secs);
KELVO_API int32_t beatMap_beatOfFirstDownbeat (BeatMapHandle beatMap);
KELVO_API int16_t beatMap_countInBarForBeatIndex (BeatMapHandle beatMap, int64_t beatIndex);
/* A length in beats rounded to 1, 2, 4, 8, 12, 16 or a multiple of 16. Any thread. */
KELVO_API double beats_roundedMusically (double beats);
