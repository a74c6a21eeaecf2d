/*
 * Connects change events of engine objects to the UI in two ways. Structure intervals, mixes,
 * clips, transitions and the generator context take any number of forwarders, each wrapping one to
 * three UI closures, in the listener list of the object itself. The players, the libraries, the
 * playlist and the device manager have one slot each, holding a listener around plain function
 * pointers. Unregistering a forwarder may let its object be deleted, so those functions fetch what
 * they need from the object first and purge last.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineListeners.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/UiClosureOwner.h"
#include "engine/capi/kelvo_change_forwarders.h"

#include <array>
#include <utility>

namespace
{
using namespace kelvo;
using namespace kelvo::capi;

// Dereferences without a check: callers need a running engine, which is why the unregister
// functions ask objectsAreGone first.
AudioEngine& theEngine()
{
    return *currentEngine();
}

// Wraps each handle and key in a shared closure at the same index. The order matters, because a
// forwarder tells its closures apart by position.
template <size_t count>
std::array<SharedUiClosure, count> closuresOf (const std::array<UiClosure, count>& given)
{
    std::array<SharedUiClosure, count> made;
    for (size_t i = 0; i < count; ++i)
        made[i] = UiScopedPersistentClosure::make (given[i]);
    return made;
}

// Builds one forwarder around all the closures and gives it to the list, which owns it until
// unregisterForwarders removes it.
template <typename Forwarder, typename Listener, size_t count>
void registerForwarder (core::OwnedListenerList<Listener>& owned, const std::array<UiClosure, count>& closures)
{
    owned.add (new Forwarder (closuresOf (closures)));
}

/** Removes every forwarder holding the closure's key; other owned listeners stay. */
template <typename Listener>
void unregisterForwarders (core::OwnedListenerList<Listener>& owned, UiObjectHandle handle, int64_t key)
{
    // One handle and key are enough to find a forwarder made with several closures, and the whole
    // forwarder goes, its other closures included.
    const UiClosure closure { handle, key };
    owned.template removeIf<UiClosureOwner> ([closure] (const UiClosureOwner& forwarder) { return forwarder.containsClosure (closure); });
}

/** Replaces the slot's listener: the new one is attached before the old one detaches. */
template <typename Listener, typename... Args>
void assignSlot (std::unique_ptr<Listener>& slot, Args&&... args)
{
    // The exchange fills the slot before the old listener is destroyed, so code that runs during
    // that destruction already sees the new one.
    auto previous = std::exchange (slot, std::make_unique<Listener> (std::forward<Args> (args)...));
    previous.reset();
}

// Clearing an empty slot does nothing, so a clear may come twice or without an assignment before
// it.
template <typename Listener>
void clearSlot (std::unique_ptr<Listener>& slot)
{
    auto previous = std::move (slot);   // the slot is empty before the listener goes
    previous.reset();
}

/** Once the engine has stopped, every object a closure was registered with is gone with it: a
    view that ends afterwards names a freed handle, and there is nothing left to unregister. */
bool objectsAreGone() { return isShuttingDownUiRuntime(); }

// These casts check nothing: a handle must be a live, non-null pointer of exactly this type.
mix::Interval& intervalOf (StructureIntervalHandle handle) { return *reinterpret_cast<mix::Interval*> (handle); }
mix::Mix& mixOf (MixHandle handle) { return *reinterpret_cast<mix::Mix*> (handle); }
mix::Clip& clipOf (MixClipHandle handle) { return *reinterpret_cast<mix::Clip*> (handle); }
mix::ClipTransition& transitionOf (MixClipTransitionHandle handle) { return *reinterpret_cast<mix::ClipTransition*> (handle); }
} // namespace

//==============================================================================
void structureInterval_registerChangeClosure (StructureIntervalHandle interval, UiObjectHandle closure1, int64_t key1,
                                              UiObjectHandle closure2, int64_t key2)
{
    registerForwarder<StructureIntervalChangeForwarder> (intervalOf (interval).getOwnedListeners(),
                                                         std::array<UiClosure, 2> { { { closure1, key1 }, { closure2, key2 } } });
}

void structureInterval_unregisterChangeClosure (StructureIntervalHandle handle, UiObjectHandle closure, int64_t key)
{
    // Comes before the handle is used, because after a stop the handle points to freed memory.
    if (objectsAreGone())
        return;
    auto& interval = intervalOf (handle);
    auto* structure = interval.getStructure();   // read first: the purge may delete the interval
    // The forwarder goes before the purge, so the purge sees the interval without it. An interval
    // that belongs to no structure has nothing to purge.
    unregisterForwarders (interval.getOwnedListeners(), closure, key);
    if (structure != nullptr)
        structure->purgeRemovedIntervals();
}

void mix_registerChangeClosures (MixHandle mix, UiObjectHandle closure1, int64_t key1, UiObjectHandle closure2, int64_t key2,
                                 UiObjectHandle closure3, int64_t key3)
{
    registerForwarder<MixChangeForwarder> (
        mixOf (mix).ownedListeners,
        std::array<UiClosure, 3> { { { closure1, key1 }, { closure2, key2 }, { closure3, key3 } } });
}

// Needs no purge, unlike the functions for intervals, clips and transitions: losing a forwarder
// does not lead to the mix being deleted here.
void mix_unregisterChangeClosures (MixHandle mix, UiObjectHandle closure, int64_t key)
{
    if (objectsAreGone())
        return;
    unregisterForwarders (mixOf (mix).ownedListeners, closure, key);
}

void mixClip_registerChangeClosure (MixClipHandle clip, UiObjectHandle closure1, int64_t key1, UiObjectHandle closure2,
                                    int64_t key2)
{
    registerForwarder<MixClipChangeForwarder> (clipOf (clip).ownedListeners,
                                               std::array<UiClosure, 2> { { { closure1, key1 }, { closure2, key2 } } });
}

void mixClip_unregisterChangeClosure (MixClipHandle handle, UiObjectHandle closure, int64_t key)
{
    if (objectsAreGone())
        return;
    auto& clip = clipOf (handle);
    // Fetched while the clip surely exists: the purge at the end may delete it, and neither the
    // clip nor its handle is touched after that.
    auto& mix = clip.getMix();
    unregisterForwarders (clip.ownedListeners, closure, key);
    mix.purgeParkedClips();
}

void mixClipTransition_registerChangeClosure (MixClipTransitionHandle transition, UiObjectHandle closure, int64_t key)
{
    registerForwarder<MixClipTransitionChangeForwarder> (transitionOf (transition).ownedListeners,
                                                         std::array<UiClosure, 1> { { { closure, key } } });
}

void mixClipTransition_unregisterChangeClosure (MixClipTransitionHandle handle, UiObjectHandle closure, int64_t key)
{
    if (objectsAreGone())
        return;
    auto& transition = transitionOf (handle);
    // The link need not be a mix; for another kind the cast gives null and the purge is left out.
    // Like the mix of a clip, it is read before the forwarder goes.
    auto* mix = dynamic_cast<mix::Mix*> (&transition.getMixLink());
    unregisterForwarders (transition.ownedListeners, closure, key);
    if (mix != nullptr)
        mix->effectBlocks.purgeParkedBlocks();
}

void mixGenerator_registerChangeClosure (UiObjectHandle closure, int64_t key)
{
    // The engine has one generator context, so no object handle is needed; the closure and its key
    // alone identify the registration.
    registerForwarder<MixGeneratorContextChangeForwarder> (theEngine().generatorContext.ownedListeners,
                                                           std::array<UiClosure, 1> { { { closure, key } } });
}

void mixGenerator_unregisterChangeClosure (UiObjectHandle closure, int64_t key)
{
    if (objectsAreGone())
        return;
    unregisterForwarders (theEngine().generatorContext.ownedListeners, closure, key);
}

//==============================================================================
void mixPlayer_assignChangeCallbacks (void (*playStatusChanged) (void), void (*assignedMixChanged) (void))
{
    // The slot holds one listener with both callbacks, so a new assignment replaces the pair and
    // never just one of them.
    assignSlot (listenerSlots().mixPlayerListener, theEngine().mixPlayer, playStatusChanged, assignedMixChanged);
}

void mixPlayer_clearChangeCallbacks()
{
    clearSlot (listenerSlots().mixPlayerListener);
}

void songPlayer_assignChangeCallbacks (void (*playStatusChanged) (void), void (*assignedSongChanged) (void))
{
    assignSlot (listenerSlots().songPlayerListener, theEngine().songPlayer, playStatusChanged, assignedSongChanged);
}

void songPlayer_clearChangeCallbacks()
{
    clearSlot (listenerSlots().songPlayerListener);
}

void musicLibrary_assignLibraryUpdateCallback (void (*libraryUpdated) (void))
{
    assignSlot (listenerSlots().musicLibraryListener, theEngine().musicLibrary, libraryUpdated);
}

void musicLibrary_clearLibraryUpdateCallback()
{
    clearSlot (listenerSlots().musicLibraryListener);
}

void playlistLibrary_assignLibraryUpdateCallback (void (*libraryUpdated) (void))
{
    assignSlot (listenerSlots().playlistLibraryListener, theEngine().playlistLibrary, libraryUpdated);
}

void playlistLibrary_clearLibraryUpdateCallback()
{
    clearSlot (listenerSlots().playlistLibraryListener);
}

void playlist_assignChangeCallback (PlaylistHandle playlist, void (*playlistChanged) (void), const char* key)
{
    const auto keyText = textFromCaller (key);
    // A key that cannot be read changes nothing, and the listener already in the slot stays.
    if (! keyText.has_value())
        return;

    // Unlike the other slots, the old listener goes before the new one is made.
    auto& slot = listenerSlots().playlistListener;
    clearSlot (slot);
    slot = std::make_unique<PlaylistListener> (*reinterpret_cast<mix::Playlist*> (playlist), playlistChanged, *keyText);
}

// Clears only the listener that the same playlist and key assigned. Say one view assigns with key
// "a" and a second then takes the slot with key "b": the first view's late clear with "a" does not
// match and leaves the second one's listener in place.
void playlist_clearChangeCallback (PlaylistHandle playlist, const char* key)
{
    const auto keyText = textFromCaller (key);
    auto& slot = listenerSlots().playlistListener;
    // The playlist handle is only compared as an address and never followed, so it may name a
    // playlist that is already gone.
    if (keyText.has_value() && slot != nullptr && &slot->getSubject() == reinterpret_cast<mix::Playlist*> (playlist)
        && slot->key == *keyText)
        clearSlot (slot);
}

void deviceManager_assignUpdateCallback (void (*deviceChanged) (void))
{
    assignSlot (listenerSlots().deviceManagerListener, theEngine().deviceManager, deviceChanged);
}
