#pragma once

#include "toolkit/ui_runtime_native_api.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct UiObject;

namespace uitest
{
/** What the fake engine's register functions keep, as the engine keeps it: each registration's
    closures by strong reference (the engine's persistent handles), per object, in order; and the
    one playlist change assignment. Tests drive the engine's side through it: a change runs the
    closures, a destroyed object drops them, a posted closure outlives its registration.

    The register functions log through FakeEngine as every fake function does. GUI thread for
    the runs; registration bookkeeping from any thread. */
class FakeChangeClosures
{
public:
    static FakeChangeClosures& instance();

    /** Drops every registration and the playlist assignment. */
    void reset();

    /** How many registrations the object holds. */
    int registrations (const void* object) const;

    /** A change of `object`: runs closure `index` (0-based) of each registration in order,
        through the closure executor the UI assigned, or directly when none is. */
    void change (const void* object, int index);

    /** What the engine posts for a change: one share of closure `index` of the object's first
        registration, to be run later by `run` (or nullptr when none is held). */
    std::shared_ptr<UiObject> post (const void* object, int index) const;
    static void run (const std::shared_ptr<UiObject>& closure);

    /** The object is destroyed with its forwarders: its closures are dropped, unregistered by
        nobody. */
    void destroy (const void* object);

    struct PlaylistAssignment
    {
        const void* playlist = nullptr;
        void (*callback) (void) = nullptr;
        std::string key;
    };
    std::optional<PlaylistAssignment> playlistAssignment() const;
    /** A change of `playlist`: calls the assigned callback when the assignment is for it. */
    void changePlaylist (const void* playlist);

    // Used by the fake's C functions.
    void add (const void* object, const std::vector<std::pair<UiObjectHandle, std::int64_t>>& closures);
    void removeByKey (const void* object, std::int64_t key);
    void assignPlaylist (const void* playlist, void (*callback) (void), std::string key);
    void clearPlaylist (const void* playlist, const std::string& key);

private:
    FakeChangeClosures() = default;

    struct Registration
    {
        std::vector<std::shared_ptr<UiObject>> closures;
        std::vector<std::int64_t> keys;
    };

    mutable std::mutex mutex;
    std::map<const void*, std::vector<Registration>> held;
    std::optional<PlaylistAssignment> playlist;
};
} // namespace uitest
