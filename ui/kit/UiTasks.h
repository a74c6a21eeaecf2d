#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <utility>

namespace kit
{
/** The one top-level handler of the UI's tasks (closures, timers, menu actions): a task that
    lets an exception escape does not end the application. The exception goes to the handler
    the application installed (the crash reporter, which reports it as unhandled), or, before
    one is installed, to stderr as "Mixwell: unhandled exception in <where>: <what>"; then the
    event loop goes on. GUI thread (the handler may be installed from any thread before the
    UI starts). */
class UiTasks
{
public:
    using Handler = std::function<void (std::exception_ptr error, const char* where)>;

    /** Installs the handler; an empty one restores the default line. Returns the previous one. */
    static Handler setUnhandledHandler (Handler handler);

    /** Runs `task` under the handler. `where` names the task in the report ("menu action"). */
    static void run (const char* where, const std::function<void()>& task) noexcept;

    /** `task` wrapped so that every call of it runs under the handler. */
    template <typename Task>
    static auto guarded (const char* where, Task task)
    {
        return [where, task = std::move (task)] (auto&&... arguments) mutable {
            run (where, [&] { task (std::forward<decltype (arguments)> (arguments)...); });
        };
    }

    /** Runs `task` once after `delayMs`, under the handler, unless `context` has ended. */
    static void after (int delayMs, QObject* context, std::function<void()> task);

    /** "<type>: <what>" of an exception, for reports and lines ("std::logic_error: …"). */
    static QString describe (std::exception_ptr error);
};
} // namespace kit
