/*
 * Acquires and releases resources by slot name, so that a new configuration disturbs only the
 * slots that changed. Construction also registers the scroll areas at once, whereas a later
 * `reconfigure` leaves them unheld until `registerScrollAreas`. The `acquired` flag of each entry
 * ties the methods together: it makes a repeated release harmless.
 */
#include "ui/kit/ViewScope.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kit
{
ViewScope::ViewScope (Config config)
{
    reconfigure (std::move (config));
    registerScrollAreas();
}

ViewScope::~ViewScope()
{
    end();
}

void ViewScope::acquire (Held& entry)
{
    // A binding without an `acquire` still counts as held; it just has nothing to release.
    entry.release = entry.binding.acquire ? entry.binding.acquire() : Release {};
    entry.acquired = true;
}

void ViewScope::release (Held& entry)
{
    if (! entry.acquired)
        return;

    // The flag and the stored function are cleared before the call, so the entry is already let go
    // while its release runs.
    entry.acquired = false;
    if (auto releaseNow = std::exchange (entry.release, {}))
        releaseNow();
}

void ViewScope::reconfigure (Config config)
{
    if (hasEnded)
        return;

    std::vector<Held> next;
    next.reserve (config.size());

    for (auto& binding : config)
    {
        // Matched entries leave `held`, so what remains after the loop is exactly what the new
        // configuration dropped.
        auto old = std::find_if (held.begin(), held.end(),
                                 [&] (const Held& h) { return h.binding.slot == binding.slot; });

        if (old != held.end())
        {
            const bool sameSource = old->binding.source == binding.source && old->binding.stage == binding.stage;

            if (sameSource && binding.stage != Stage::scrollAreas)
            {
                // The whole old entry is kept, including its old `acquire`; the new binding's
                // closure is discarded. A new listener under the same slot, source and stage
                // therefore does not replace the running one. Two null sources count as the same.
                next.push_back (std::move (*old));
                held.erase (old);
                continue;
            }

            release (*old);
            held.erase (old);
        }

        next.push_back ({ std::move (binding), {}, false });
        if (next.back().binding.stage != Stage::scrollAreas)
            acquire (next.back());
    }

    // Slots the new configuration no longer names.
    for (auto& gone : held)
        release (gone);

    held = std::move (next);
}

void ViewScope::registerScrollAreas()
{
    if (hasEnded)
        return;

    for (auto& entry : held)
        if (entry.binding.stage == Stage::scrollAreas && ! entry.acquired)
            acquire (entry);
}

void ViewScope::end()
{
    if (hasEnded)
        return;

    hasEnded = true;
    // The stable sort keeps configuration order within a stage.
    std::stable_sort (held.begin(), held.end(),
                      [] (const Held& a, const Held& b) { return a.binding.stage < b.binding.stage; });

    for (auto& entry : held)
        release (entry);

    held.clear();
}

bool ViewScope::holds (const std::string& slot) const
{
    return std::any_of (held.begin(), held.end(),
                        [&] (const Held& h) { return h.acquired && h.binding.slot == slot; });
}

ViewScope::Binding ViewScope::listening (std::string slot, Notifier& notifier, std::function<void()> listener)
{
    auto* source = &notifier;
    return { std::move (slot), Stage::listeners, source,
             [source, listener = std::move (listener)]() -> Release
             {
                 // `std::function` needs a copyable closure, so the `Listening` sits behind a
                 // shared pointer and every copy of the release resets the same one.
                 auto listeningNow = std::make_shared<Listening> (source->listen (listener));
                 return [listeningNow] { listeningNow->reset(); };
             } };
}
} // namespace kit
