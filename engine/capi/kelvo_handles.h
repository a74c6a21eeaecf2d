#pragma once

/* Opaque handles to engine objects. Each is the address of one engine object and is never
   dereferenced by the caller; NULL means none. Whether a handle is borrowed or owned is said
   by the function that returns it.

   An owned clip, clip transition, tempo target, interval or effect is the caller's from its
   maker until a hand-over takes it or its free function destroys it. A free may come from any
   thread: the object is destroyed on the UI thread (posted there from another thread), and
   kelvo_stopAudioEngine destroys whatever the caller still holds or has freed but not yet
   seen destroyed. Freeing an object the caller does not hold (one a mix or transition holds,
   one freed before, one of a stopped engine) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

/* A song of the music library (an annotated audio file). */
typedef struct KelvoSong* SongHandle;

/* A song's or a clip's beat grid, as a view that lives as long as its owner. */
typedef struct KelvoBeatMap* BeatMapHandle;

/* A song's waveform summary in the engine's thumbnail cache. */
typedef struct KelvoSongThumbnail* SongThumbnailHandle;

/* A playlist of the playlist library. */
typedef struct KelvoPlaylist* PlaylistHandle;

/* A project of the project library (a mix stored on disk). */
typedef struct KelvoProject* ProjectHandle;

/* A mix, one of its clips, a transition between two clips. */
typedef struct KelvoMix* MixHandle;
typedef struct KelvoMixClip* MixClipHandle;
typedef struct KelvoMixClipTransition* MixClipTransitionHandle;

/* One effect of a transition, and one automation of an effect's parameter. */
typedef struct KelvoTransitionEffect* TransitionEffectHandle;
typedef struct KelvoEffectParameterAutomation* EffectParameterAutomationHandle;

/* One parameter of an effect and its description; both live as long as their effect, and a
   parameter's spec handle is the parameter's own address. */
typedef struct KelvoEffectParameter* EffectParameterHandle;
typedef struct KelvoEffectParameterSpec* EffectParameterSpecHandle;

/* A transition preset of the preset library (owned by the library, never freed by the caller). */
typedef struct KelvoClipTransitionPreset* ClipTransitionPresetHandle;

/* The engine's one library of transition presets; owned by the engine. */
typedef struct KelvoClipTransitionPresetLibrary* ClipTransitionPresetLibraryHandle;

/* The playable view of a clip's source file; owned by its mix clip, never freed by the caller. */
typedef struct KelvoAudioClip* AudioClipHandle;

/* One tempo target of a mix's timeline (the timeline itself is reached through its MixHandle). */
typedef struct KelvoTempoTarget* TempoTargetHandle;

/* A mix's structure and one of its intervals. */
typedef struct KelvoStructure* StructureHandle;
typedef struct KelvoStructureInterval* StructureIntervalHandle;

#ifdef __cplusplus
}
#endif
