/*
 * Keeps a shared list of listeners that registrations can leave at any time, even during a notice.
 * The notifier owns the list and a Listening refers to it weakly, while both share the entry,
 * whose `removed` flag tells a running notice to skip it.
 */
#include "ui/kit/Notifier.h"

#include <algorithm>

namespace kit
{
struct Listening::Entry
{
    std::function<void()> listener;
    bool removed = false;
};

struct Listening::State
{
    std::vector<std::shared_ptr<Entry>> entries;
};

Listening::Listening (std::weak_ptr<State> s, std::shared_ptr<Entry> e)
    : state (std::move (s)),
      entry (std::move (e))
{
}

Listening& Listening::operator= (Listening&& other) noexcept
{
    if (this != &other)
    {
        // Drops the listener held so far before taking over the other's.
        reset();
        state = std::move (other.state);
        entry = std::move (other.entry);
    }
    return *this;
}

void Listening::reset()
{
    if (entry == nullptr)
        return;
    // Erasing alone would not reach the copy that a running `notify` walks; the flag does.
    entry->removed = true;
    if (auto s = state.lock())
        std::erase (s->entries, entry);
    entry.reset();
    state.reset();
}

bool Listening::active() const
{
    return entry != nullptr && ! entry->removed && ! state.expired();
}

Notifier::Notifier()
    : state (std::make_shared<Listening::State>())
{
}

Notifier::~Notifier()
{
    // Stops a notice under way from calling the remaining listeners when one of them destroys the
    // notifier.
    for (auto& entry : state->entries)
        entry->removed = true;
}

Listening Notifier::listen (std::function<void()> listener)
{
    auto entry = std::make_shared<Listening::Entry>();
    entry->listener = std::move (listener);
    state->entries.push_back (entry);
    return Listening (state, std::move (entry));
}

void Notifier::notify()
{
    // A copy, so that listeners may add, remove, or end this notifier while being told.
    const auto keepAlive = state;
    const auto entries = keepAlive->entries;
    for (const auto& entry : entries)
        if (! entry->removed)
            entry->listener();
}

std::size_t Notifier::listenerCount() const
{
    return state->entries.size();
}
} // namespace kit
