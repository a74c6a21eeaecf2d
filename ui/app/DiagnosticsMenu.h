#pragma once

#include "ui/kit/MenuEntry.h"

#include <QPoint>
#include <QPointer>

#include <functional>
#include <vector>

namespace kit
{
class DialogHost;
class MenuHost;
}

namespace app
{
class CrashReporter;

/** The menu that tests crash reporting, opened by a secondary click on the top bar's logo:
    "Send handled C++ exception" and "Throw unhandled async C++ exception" raise a state error
    100 ms later (the first is caught and sent as handled; the second escapes to the UI's
    top-level handler, which reports it as unhandled, and the app goes on); "Send handled
    message" sends a test message at level warning; "Trigger native abort() crash" and "Trigger
    audio-thread access violation" ask "Trigger native crash?" first and, only on "Crash app",
    call `kelvo_triggerTestCrash` with false and true. GUI thread. */
class DiagnosticsMenu
{
public:
    struct Context
    {
        CrashReporter* reporter = nullptr;
        kit::DialogHost* dialogs = nullptr;
        /** `kelvo_triggerTestCrash` through the engine bridge. */
        std::function<void (bool onAudioThread)> triggerTestCrash;
        /** Ends the delayed raises when it ends. */
        QPointer<QObject> owner;
    };

    static constexpr const char* handledExceptionText = "Mixwell crash reports test: handled C++ exception";
    static constexpr const char* handledMessageText = "Mixwell crash reports test: handled message";
    static constexpr const char* unhandledExceptionText = "Mixwell crash reports test: unhandled async C++ exception";
    static constexpr int raiseDelayMs = 100;

    static std::vector<kit::MenuEntry> entries (const Context& context);
    /** Opens the menu at the pointer's global position; returns its token. */
    static int open (kit::MenuHost& menus, QPoint globalPosition, const Context& context);

    /** The confirmation's text for an action ("This will ", the action, and what it tests). */
    static QString confirmationText (const QString& action);
};
} // namespace app
