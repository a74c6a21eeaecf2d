/*
 * Runs UI tasks so that an exception escaping one is caught and reported instead of unwinding into
 * the event loop. `after` delays a task and sends it through `run`; `run` hands the exception to
 * the installed handler or, with none installed, prints what `describe` makes of it. The handler
 * is the one piece of shared state, read and replaced under a single mutex.
 */
#include "ui/kit/UiTasks.h"

#include <QString>
#include <QTimer>

#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace kit
{
namespace
{
    std::mutex handlerLock;
    UiTasks::Handler& installed()
    {
        // Built at the first call, so a handler can be installed even during static
        // initialisation.
        static UiTasks::Handler handler;
        return handler;
    }

    QString demangled (const char* name)
    {
        int status = 0;
        // `__cxa_demangle` allocates its result with malloc, hence `std::free` as the deleter. If
        // it fails, the raw name is used: "St11logic_error" normally becomes "std::logic_error".
        std::unique_ptr<char, void (*) (void*)> readable (abi::__cxa_demangle (name, nullptr, nullptr, &status), std::free);
        return QString::fromUtf8 (status == 0 && readable != nullptr ? readable.get() : name);
    }
} // namespace

UiTasks::Handler UiTasks::setUnhandledHandler (Handler handler)
{
    const std::lock_guard hold (handlerLock);
    return std::exchange (installed(), std::move (handler));
}

QString UiTasks::describe (std::exception_ptr error)
{
    try
    {
        // Rethrowing is how the type behind the pointer is recovered; `error` must not be null. A
        // thrown `42` has no `what()`, so it is described by its type alone, "int".
        std::rethrow_exception (error);
    }
    catch (const std::exception& exception)
    {
        return demangled (typeid (exception).name()) + QStringLiteral (": ") + QString::fromUtf8 (exception.what());
    }
    catch (...)
    {
        const auto* type = abi::__cxa_current_exception_type();
        return type != nullptr ? demangled (type->name()) : QStringLiteral ("unknown exception");
    }
}

void UiTasks::run (const char* where, const std::function<void()>& task) noexcept
{
    try
    {
        if (task)
            task();
    }
    catch (...)
    {
        const auto error = std::current_exception();
        Handler handler;
        {
            // The handler is copied under the lock but called after its release, so a handler may
            // itself call `setUnhandledHandler` without deadlocking.
            const std::lock_guard hold (handlerLock);
            handler = installed();
        }
        try
        {
            if (handler)
                handler (error, where);
            else
                std::fprintf (stderr, "Mixwell: unhandled exception in %s: %s\n", where, describe (error).toUtf8().constData());
        }
        catch (...)
        {
            // Stops an exception thrown by the handler or by `describe`; leaving this noexcept
            // function, it would terminate the application.
            std::fprintf (stderr, "Mixwell: the handler of an unhandled exception in %s failed\n", where);
        }
    }
}

void UiTasks::after (int delayMs, QObject* context, std::function<void()> task)
{
    auto guardedTask = [task = std::move (task)] { run ("timer", task); };
    if (context != nullptr)
        QTimer::singleShot (delayMs, context, std::move (guardedTask));
    else
        QTimer::singleShot (delayMs, std::move (guardedTask));
}
} // namespace kit
