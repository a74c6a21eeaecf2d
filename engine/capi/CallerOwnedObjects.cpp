/*
 * Keeps the record as two maps behind one mutex: held objects by address, and destructions waiting
 * for the UI thread by ticket. A free away from that thread moves an entry from the first map to
 * the second. Whoever takes an entry out under the lock to destroy it, be it free, runPosted or
 * destroyAll, is the only one to do so, and it runs the destruction after letting go of the lock.
 */
#include "engine/capi/CallerOwnedObjects.h"

#include "engine/capi/UiCallbackBridge.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvo::capi
{
namespace
{
    // An object without its type: `destroy` is the function that adopt made for the concrete type,
    // so the delete runs the right destructor.
    struct Entry
    {
        void* object;
        void (*destroy) (void*);

        void run() const { destroy (object); }
    };

    struct Record
    {
        std::mutex mutex;
        std::unordered_map<const void*, Entry> held;
        // Destructions posted to the UI thread and not run yet, by the ticket the post carries:
        // the object's address may be taken again once a stop destroyed it.
        std::unordered_map<uint64_t, Entry> posted;
        // Raised before use, so the first ticket is 1, and no ticket is given out twice.
        uint64_t lastTicket = 0;
    };

    // Never destroyed: a finalizer may free an object while the process exits.
    Record& record()
    {
        static auto* const objects = new Record();
        return *objects;
    }

    void runPosted (uint64_t ticket)
    {
        auto& objects = record();
        std::unique_lock hold (objects.mutex);
        const auto found = objects.posted.find (ticket);
        if (found == objects.posted.end())
            return;   // a stop destroyed it first
        // Copied because the erase ends the life of the map's own entry.
        const auto entry = found->second;
        objects.posted.erase (found);
        // Unlocked first: a destructor that calls back into this record would otherwise wait for a
        // mutex its own thread holds.
        hold.unlock();
        entry.run();
    }
} // namespace

void CallerOwnedObjects::add (void* object, Destroy destroy)
{
    auto& objects = record();
    const std::scoped_lock hold (objects.mutex);
    // Assigns instead of inserting, so an address that is used again gets the new object's entry.
    objects.held[object] = Entry { object, destroy };
}

bool CallerOwnedObjects::forget (const void* object)
{
    auto& objects = record();
    const std::scoped_lock hold (objects.mutex);
    return objects.held.erase (object) > 0;
}

bool CallerOwnedObjects::acceptsHandOver (const void* mix, const void* object, const char* noun)
{
    const auto refused = [noun] (const juce::String& why) {
        core::logError ("Refused to add " + juce::String (noun) + ": " + why);
        return false;
    };

    if (mix == nullptr)
        return refused ("no mix");
    if (object == nullptr)
        return refused ("no " + juce::String (noun));
    // Checked last because forget changes the record: a hand-over refused for a null mix leaves
    // the object with the caller.
    if (! forget (object))
        return refused ("a mix holds it already, or it is not the caller's");
    return true;
}

bool CallerOwnedObjects::holds (const void* object)
{
    auto& objects = record();
    const std::scoped_lock hold (objects.mutex);
    return objects.held.contains (object);
}

void CallerOwnedObjects::free (const void* object)
{
    auto& objects = record();
    std::unique_lock hold (objects.mutex);
    const auto found = objects.held.find (object);
    if (found == objects.held.end())
        return;

    const auto entry = found->second;
    objects.held.erase (found);

    if (isOnUiThread())
    {
        hold.unlock();
        entry.run();
        return;
    }

    // A refused post leaves the entry here, for the stop to destroy.
    const auto ticket = ++objects.lastTicket;
    // Stored before the post, since the UI thread may run the ticket before the dispatch returns.
    objects.posted.emplace (ticket, entry);
    hold.unlock();
    kelvo_dispatchExecutionToUi ([ticket] { runPosted (ticket); });
}

void CallerOwnedObjects::destroyAll()
{
    // The entries are collected under the lock and destroyed after it. The exchanges leave both
    // maps empty, so a posted ticket that arrives later finds nothing.
    std::vector<Entry> doomed;
    {
        auto& objects = record();
        const std::scoped_lock hold (objects.mutex);
        for (const auto& [object, entry] : std::exchange (objects.held, {}))
            doomed.push_back (entry);
        for (const auto& [ticket, entry] : std::exchange (objects.posted, {}))
            doomed.push_back (entry);
    }

    for (const auto& entry : doomed)
        entry.run();
}
} // namespace kelvo::capi
