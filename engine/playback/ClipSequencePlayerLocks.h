#pragma once

#include "engine/mix/ClipTransition.h"

#include <juce_core/juce_core.h>

#include <mutex>

// The lock helpers of the clip sequence player's files.
namespace kelvo::mix::detail
{
/** Takes a mutex the way the calling thread may: waiting for it, or only trying (the device
    render thread). Test the result before touching what it guards. */
class CallerLock
{
public:
    CallerLock (std::mutex& mutexToLock, bool mayWait) noexcept : mutex (mutexToLock)
    {
        if (mayWait)
        {
            mutex.lock();
            held = true;
        }
        else
        {
            held = mutex.try_lock();
        }
    }

    ~CallerLock()
    {
        if (held)
            mutex.unlock();
    }

    CallerLock (const CallerLock&) = delete;
    CallerLock& operator= (const CallerLock&) = delete;

    explicit operator bool() const noexcept { return held; }

private:
    std::mutex& mutex;
    bool held = false;
};

/** Both transitions' effects mutexes at once (one when they are the same, none when the first
    is null), without deadlock: waiting with std::lock, or trying both. */
class TransitionPairLock
{
public:
    TransitionPairLock (std::mutex* first, std::mutex& second, bool mayWait) noexcept : a (first), b (second)
    {
        if (a == &b)
            a = nullptr;

        if (a == nullptr)
        {
            held = mayWait ? (b.lock(), true) : b.try_lock();
            return;
        }

        if (mayWait)
        {
            std::lock (*a, b);
            held = true;
            return;
        }

        held = std::try_lock (*a, b) == -1;
    }

    ~TransitionPairLock()
    {
        if (! held)
            return;

        b.unlock();

        if (a != nullptr)
            a->unlock();
    }

    TransitionPairLock (const TransitionPairLock&) = delete;
    TransitionPairLock& operator= (const TransitionPairLock&) = delete;

    explicit operator bool() const noexcept { return held; }

private:
    std::mutex* a;
    std::mutex& b;
    bool held = false;
};

/** The player is handed constant transitions; locking one changes nothing of its model. */
inline std::mutex& effectsMutexOf (const ClipTransition& transition) noexcept
{
    return const_cast<ClipTransition&> (transition).effectsMutex;
}

inline ClipTransition& renderable (const ClipTransition& transition) noexcept
{
    return const_cast<ClipTransition&> (transition);
}

/** A sequence's player listener list is called on the message thread with the mix's lock held
    for writing; joining or leaving it from another thread (the export) must hold it too. */
class ListenerListLock
{
public:
    explicit ListenerListLock (juce::ReadWriteLock& mixLock) : lock (mixLock) {}

private:
    juce::ScopedWriteLock lock;
};
} // namespace kelvo::mix::detail
