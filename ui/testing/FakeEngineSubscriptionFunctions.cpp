// The engine's change registration functions as the fake defines them: they keep the closures
// as the engine does (FakeChangeClosures) and log each call.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/UiObject.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace uitest
{
// The local static is built on first use, and C++ makes that initialisation thread-safe. The C
// functions below and the tests share this one registry.
FakeChangeClosures& FakeChangeClosures::instance()
{
    static FakeChangeClosures closures;
    return closures;
}

void FakeChangeClosures::reset()
{
    // Declared outside the locked block so that the closures swapped into it are released after
    // the mutex is unlocked. A destructor that comes back to this class would otherwise run under
    // the lock.
    std::map<const void*, std::vector<Registration>> dropped;
    {
        std::scoped_lock lock (mutex);
        dropped.swap (held);
        playlist.reset();
    }
}

// Counts registrations, not closures: one mix_registerChangeClosures call adds 1, although it
// passes three closures. An unknown object gives 0.
int FakeChangeClosures::registrations (const void* object) const
{
    std::scoped_lock lock (mutex);
    const auto found = held.find (object);
    return found == held.end() ? 0 : static_cast<int> (found->second.size());
}

// The index is a closure's position within its registration, and that closure runs for each
// registration of the object. With index 2, a registration of two closures is skipped. The index
// must not be negative.
void FakeChangeClosures::change (const void* object, int index)
{
    // The closures are copied under the lock and run after it is released, so a closure may
    // register or unregister while it runs. One that is unregistered by an earlier closure of the
    // same round still runs, because the copy keeps it alive.
    std::vector<std::shared_ptr<UiObject>> toRun;
    {
        std::scoped_lock lock (mutex);
        if (const auto found = held.find (object); found != held.end())
            for (const auto& registration : found->second)
                if (index < static_cast<int> (registration.closures.size()))
                    toRun.push_back (registration.closures[static_cast<std::size_t> (index)]);
    }
    for (const auto& closure : toRun)
        run (closure);
}

// Hands out the closure of the object's first registration without running it. The shared pointer
// keeps it alive after an unregistration, so a test can run a change that arrives late. An unknown
// object or an index past the end gives null.
std::shared_ptr<UiObject> FakeChangeClosures::post (const void* object, int index) const
{
    std::scoped_lock lock (mutex);
    const auto found = held.find (object);
    if (found == held.end() || found->second.empty() || index >= static_cast<int> (found->second.front().closures.size()))
        return nullptr;
    return found->second.front().closures[static_cast<std::size_t> (index)];
}

void FakeChangeClosures::run (const std::shared_ptr<UiObject>& closure)
{
    // A null entry comes from a null handle that add kept in its place.
    if (closure == nullptr)
        return;
    // When an executor is set, it gets the raw handle and decides how to call the closure. Without
    // one, a toolkit::Closure is called directly and an object of another type is ignored.
    if (auto* executor = FakeEngine::instance().closureExecutor())
        executor (closure->handle());
    else if (auto* callable = dynamic_cast<toolkit::Closure*> (closure.get()))
        (*callable)();
}

// Drops all of the object's registrations at once, whatever their keys. As in reset, the closures
// are released after the lock.
void FakeChangeClosures::destroy (const void* object)
{
    std::vector<Registration> dropped;
    {
        std::scoped_lock lock (mutex);
        if (const auto found = held.find (object); found != held.end())
        {
            dropped.swap (found->second);
            held.erase (found);
        }
    }
}

std::optional<FakeChangeClosures::PlaylistAssignment> FakeChangeClosures::playlistAssignment() const
{
    std::scoped_lock lock (mutex);
    return playlist;
}

void FakeChangeClosures::changePlaylist (const void* changed)
{
    // The callback is copied out and called without the lock, so it may assign or clear the
    // playlist callback itself. Nothing runs when another playlist is the assigned one.
    void (*callback) (void) = nullptr;
    {
        std::scoped_lock lock (mutex);
        if (playlist.has_value() && playlist->playlist == changed)
            callback = playlist->callback;
    }
    if (callback != nullptr)
        callback();
}

void FakeChangeClosures::add (const void* object, const std::vector<std::pair<UiObjectHandle, std::int64_t>>& closures)
{
    Registration registration;
    for (const auto& [handle, key] : closures)
    {
        // shared_from_this makes the registry a co-owner, which requires that a shared pointer
        // already owns the object. A null handle still takes a slot, so the closures after it keep
        // the index that change and post use.
        registration.closures.push_back (handle != nullptr ? UiObject::fromHandle (handle)->shared_from_this() : nullptr);
        registration.keys.push_back (key);
    }
    std::scoped_lock lock (mutex);
    held[object].push_back (std::move (registration));
}

void FakeChangeClosures::removeByKey (const void* object, std::int64_t key)
{
    std::vector<Registration> dropped;
    {
        std::scoped_lock lock (mutex);
        const auto found = held.find (object);
        if (found == held.end())
            return;
        auto& list = found->second;
        // One matching key removes the whole registration: with keys 7 and 8, removing 8 drops
        // both closures. The partition is stable because post depends on which registration comes
        // first.
        const auto kept = std::stable_partition (list.begin(), list.end(), [key] (const Registration& r) {
            return std::find (r.keys.begin(), r.keys.end(), key) == r.keys.end();
        });
        std::move (kept, list.end(), std::back_inserter (dropped));
        list.erase (kept, list.end());
        if (list.empty())
            held.erase (found);
    }
}

// There is a single slot for all playlists, so a new assignment replaces the previous one even
// when it was for another playlist.
void FakeChangeClosures::assignPlaylist (const void* assigned, void (*callback) (void), std::string key)
{
    std::scoped_lock lock (mutex);
    playlist = PlaylistAssignment { assigned, callback, std::move (key) };
}

void FakeChangeClosures::clearPlaylist (const void* cleared, const std::string& key)
{
    std::scoped_lock lock (mutex);
    // Both playlist and key must match, so a late clear by an earlier holder leaves a newer
    // assignment in place.
    if (playlist.has_value() && playlist->playlist == cleared && playlist->key == key)
        playlist.reset();
}
} // namespace uitest

namespace
{
uitest::FakeChangeClosures& closures()
{
    return uitest::FakeChangeClosures::instance();
}

// The keys follow the object's address in the order given, so keys 7 and 8 end the text with ", 7,
// 8".
std::string described (const void* object, const std::vector<std::int64_t>& keys = {})
{
    std::ostringstream out;
    out << object;
    for (const auto key : keys)
        out << ", " << key;
    return out.str();
}

void log (const char* name, const std::string& arguments)
{
    uitest::FakeEngine::instance().record (name, arguments);
}
} // namespace

void structureInterval_registerChangeClosure (StructureIntervalHandle interval, UiObjectHandle closure1, int64_t key1,
                                              UiObjectHandle closure2, int64_t key2)
{
    closures().add (interval, { { closure1, key1 }, { closure2, key2 } });
    log ("structureInterval_registerChangeClosure", described (interval, { key1, key2 }));
}

// The closure handle is ignored and the key alone decides, so either key of the registration
// removes both closures. The call is logged even when no registration matches.
void structureInterval_unregisterChangeClosure (StructureIntervalHandle interval, UiObjectHandle, int64_t key)
{
    log ("structureInterval_unregisterChangeClosure", described (interval, { key }));
    closures().removeByKey (interval, key);
}

void mix_registerChangeClosures (MixHandle mix, UiObjectHandle closure1, int64_t key1, UiObjectHandle closure2, int64_t key2,
                                 UiObjectHandle closure3, int64_t key3)
{
    closures().add (mix, { { closure1, key1 }, { closure2, key2 }, { closure3, key3 } });
    log ("mix_registerChangeClosures", described (mix, { key1, key2, key3 }));
}

void mix_unregisterChangeClosures (MixHandle mix, UiObjectHandle, int64_t key)
{
    log ("mix_unregisterChangeClosures", described (mix, { key }));
    closures().removeByKey (mix, key);
}

void mixClip_registerChangeClosure (MixClipHandle clip, UiObjectHandle closure1, int64_t key1, UiObjectHandle closure2,
                                    int64_t key2)
{
    closures().add (clip, { { closure1, key1 }, { closure2, key2 } });
    log ("mixClip_registerChangeClosure", described (clip, { key1, key2 }));
}

void mixClip_unregisterChangeClosure (MixClipHandle clip, UiObjectHandle, int64_t key)
{
    log ("mixClip_unregisterChangeClosure", described (clip, { key }));
    closures().removeByKey (clip, key);
}

// With a single closure per registration, index 0 is the only one that reaches a transition's
// closure.
void mixClipTransition_registerChangeClosure (MixClipTransitionHandle transition, UiObjectHandle closure, int64_t key)
{
    closures().add (transition, { { closure, key } });
    log ("mixClipTransition_registerChangeClosure", described (transition, { key }));
}

void mixClipTransition_unregisterChangeClosure (MixClipTransitionHandle transition, UiObjectHandle, int64_t key)
{
    log ("mixClipTransition_unregisterChangeClosure", described (transition, { key }));
    closures().removeByKey (transition, key);
}

void playlist_assignChangeCallback (PlaylistHandle playlist, void (*playlistChanged) (void), const char* key)
{
    // A std::string must not be built from a null pointer, so a null key becomes an empty one.
    // playlist_clearChangeCallback does the same, so a null key there matches an assignment made
    // with null.
    const std::string text = key != nullptr ? key : "";
    closures().assignPlaylist (playlist, playlistChanged, text);
    uitest::FakeEngine::instance().keepTextArgument ("playlist_assignChangeCallback", key);
    log ("playlist_assignChangeCallback", described (playlist) + ", " + text);
}

void playlist_clearChangeCallback (PlaylistHandle playlist, const char* key)
{
    const std::string text = key != nullptr ? key : "";
    log ("playlist_clearChangeCallback", described (playlist) + ", " + text);
    closures().clearPlaylist (playlist, text);
}
