#pragma once

#include "ui/kit/Notifier.h"

#include <utility>

namespace kit
{
/** A value that tells its listeners when it changes, and only then. GUI thread. */
template <typename T>
class Value : public Notifier
{
public:
    explicit Value (T initial = T {}) : current (std::move (initial)) {}

    const T& get() const noexcept { return current; }
    operator const T&() const noexcept { return current; }

    /** Stores the value; tells the listeners when it differs from the current one. */
    void set (T value)
    {
        if (value == current)
            return;
        current = std::move (value);
        notify();
    }

private:
    T current;
};
} // namespace kit
