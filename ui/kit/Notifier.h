#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit
{
class Notifier;

/** A listener's registration: removes the listener when it is destroyed or reset. Move-only;
    outliving its notifier is fine (it then does nothing). GUI thread. */
class Listening
{
public:
    Listening() = default;
    Listening (Listening&& other) noexcept = default;
    Listening& operator= (Listening&& other) noexcept;
    Listening (const Listening&) = delete;
    Listening& operator= (const Listening&) = delete;
    ~Listening() { reset(); }

    void reset();
    bool active() const;

private:
    friend class Notifier;
    struct Entry;
    struct State;
    Listening (std::weak_ptr<State> state, std::shared_ptr<Entry> entry);

    std::weak_ptr<State> state;
    std::shared_ptr<Entry> entry;
};

/** Something that tells its listeners that it changed, in the order they were added. A
    listener removed during a notice (also by itself) is not called afterwards; one added during
    a notice is first told at the next. The notifier may be destroyed by a listener. GUI thread. */
class Notifier
{
public:
    Notifier();
    virtual ~Notifier();
    Notifier (const Notifier&) = delete;
    Notifier& operator= (const Notifier&) = delete;

    [[nodiscard]] Listening listen (std::function<void()> listener);

    /** Tells every listener. */
    void notify();

    std::size_t listenerCount() const;

private:
    std::shared_ptr<Listening::State> state;
};
} // namespace kit
