#pragma once

#include "ui/editing/EditorIntent.h"

#include <functional>
#include <utility>

namespace editing
{
/** The action bound to one editor intent: its availability test and the command it runs.
    `invoke` asks the test first, every time, so a key, a menu entry or a repeat that arrives
    after the state changed runs nothing. GUI thread. */
class EditorAction
{
public:
    using Test = std::function<bool()>;
    using Command = std::function<void (const IntentOptions&)>;

    EditorAction (Test test, Command command) : test (std::move (test)), command (std::move (command)) {}

    bool isBound() const noexcept { return static_cast<bool> (command); }
    bool isAvailable() const { return isBound() && test && test(); }

    /** Runs the command when available; returns whether it ran. */
    bool invoke (const IntentOptions& options = {}) const
    {
        if (! isAvailable())
            return false;
        command (options);
        return true;
    }

    /** Runs the command without asking again: for a caller that has just asked `isAvailable`
        (a key press), so the engine is not queried twice for one press. */
    void run (const IntentOptions& options = {}) const
    {
        if (isBound())
            command (options);
    }

private:
    Test test;
    Command command;
};
} // namespace editing
