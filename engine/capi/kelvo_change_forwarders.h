#pragma once

/* How the UI hears of changes.

   A change closure (a UI object handle and its int64_t key) registered on a model object runs
   on the UI thread, with no arguments, after each change of that object until it is
   unregistered or the object goes. Several registrations on one object are kept apart; an
   unregistration removes every registration that holds a closure with the given key.

   A plain callback assigned to an engine-wide subject (a player, a library, one playlist, the
   audio device) is called on the UI thread after each of its changes. There is at most one of
   each kind: an assignment replaces the previous one, a clear removes it.

   All of these are called on the UI thread, between engine start and stop. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "toolkit/ui_runtime_native_api.h"

#include <stdint.h>

/* Interval: closure 1 runs when its name, duration or intensity change, closure 2 when its
   range on the mix changes. The unregistrations also delete removed intervals of its structure
   that nobody observes any more. */
KELVO_API void structureInterval_registerChangeClosure (StructureIntervalHandle interval,
                                                        UiObjectHandle closure1, int64_t key1,
                                                        UiObjectHandle closure2, int64_t key2);
KELVO_API void structureInterval_unregisterChangeClosure (StructureIntervalHandle interval,
                                                          UiObjectHandle closure, int64_t key);

/* Mix: closure 1 runs when intervals or clips are added or removed, closure 2 when their
   ranges change, closure 3 when the tempo timeline changes. */
KELVO_API void mix_registerChangeClosures (MixHandle mix,
                                           UiObjectHandle closure1, int64_t key1,
                                           UiObjectHandle closure2, int64_t key2,
                                           UiObjectHandle closure3, int64_t key3);
KELVO_API void mix_unregisterChangeClosures (MixHandle mix, UiObjectHandle closure, int64_t key);

/* Clip: closure 1 runs when the clip changes; closure 2 is kept but never run. The
   unregistration also deletes removed clips of its mix that nobody observes any more. */
KELVO_API void mixClip_registerChangeClosure (MixClipHandle clip,
                                              UiObjectHandle closure1, int64_t key1,
                                              UiObjectHandle closure2, int64_t key2);
KELVO_API void mixClip_unregisterChangeClosure (MixClipHandle clip, UiObjectHandle closure, int64_t key);

/* Clip transition: the closure runs after any change of its effects or automation. The
   unregistration also deletes removed transitions of its mix that nobody observes any more. */
KELVO_API void mixClipTransition_registerChangeClosure (MixClipTransitionHandle transition,
                                                        UiObjectHandle closure, int64_t key);
KELVO_API void mixClipTransition_unregisterChangeClosure (MixClipTransitionHandle transition,
                                                          UiObjectHandle closure, int64_t key);

/* The mix generator: the closure runs after each newly generated mix. */
KELVO_API void mixGenerator_registerChangeClosure (UiObjectHandle closure, int64_t key);
KELVO_API void mixGenerator_unregisterChangeClosure (UiObjectHandle closure, int64_t key);

/* Mix player: the play-status callback after a start or stop, the assigned-mix callback after
   another mix was assigned (at once when that happens on the UI thread). */
KELVO_API void mixPlayer_assignChangeCallbacks (void (*playStatusChanged) (void), void (*assignedMixChanged) (void));
KELVO_API void mixPlayer_clearChangeCallbacks (void);

/* Song player: the play-status callback, the assigned-song callback. */
KELVO_API void songPlayer_assignChangeCallbacks (void (*playStatusChanged) (void), void (*assignedSongChanged) (void));
KELVO_API void songPlayer_clearChangeCallbacks (void);

/* The music library and the playlist library: the callback after each update of the list. */
KELVO_API void musicLibrary_assignLibraryUpdateCallback (void (*libraryUpdated) (void));
KELVO_API void musicLibrary_clearLibraryUpdateCallback (void);
KELVO_API void playlistLibrary_assignLibraryUpdateCallback (void (*libraryUpdated) (void));
KELVO_API void playlistLibrary_clearLibraryUpdateCallback (void);

/* One playlist at a time: the callback after each change of that playlist (at once when the
   change happens on the UI thread). The key text (UTF-8, NULL read as empty) names the
   assignment: a clear with another playlist or another key text does nothing. */
KELVO_API void playlist_assignChangeCallback (PlaylistHandle playlist, void (*playlistChanged) (void), const char* key);
KELVO_API void playlist_clearChangeCallback (PlaylistHandle playlist, const char* key);

/* The audio device: the callback after each change of the device setup. Cleared at engine stop. */
KELVO_API void deviceManager_assignUpdateCallback (void (*deviceChanged) (void));
