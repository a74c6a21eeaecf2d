/*
 * Builds context-menu rows that provoke test reports and crashes. The exception rows raise theirs
 * later, from a delayed task tied to the context's owner, while the crash rows first go through
 * confirmCrash(), whose answer runs the trigger. entries() wraps each row's action in the UI's
 * task guard, and open() shows the rows.
 */
#include "ui/app/DiagnosticsMenu.h"

#include "ui/app/services/CrashReporter.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/UiTasks.h"

#include <stdexcept>

namespace app
{
namespace
{
    void confirmCrash (const DiagnosticsMenu::Context& context, const QString& action, bool onAudioThread)
    {
        // With no dialog host the question cannot be asked, so the crash is not triggered either.
        if (context.dialogs == nullptr)
            return;
        kit::Confirmation confirmation;
        confirmation.title = QStringLiteral ("Trigger native crash?");
        confirmation.text = DiagnosticsMenu::confirmationText (action);
        confirmation.cancelLabel = QStringLiteral ("Cancel");
        confirmation.confirmLabel = QStringLiteral ("Crash app");
        // Copies the trigger and the flag, because the answer may come after the context reference
        // has ended.
        confirmation.answer = [trigger = context.triggerTestCrash, onAudioThread] (bool yes) {
            if (yes && trigger)
                trigger (onAudioThread);
        };
        kit::showConfirmation (*context.dialogs, std::move (confirmation));
    }
} // namespace

// The action must be a verb phrase without a full stop, since it is placed between "This will "
// and ". This tests".
QString DiagnosticsMenu::confirmationText (const QString& action)
{
    return QStringLiteral ("This will ") + action + QStringLiteral (". This tests the native crash reporting of Mixwell's crash reports.");
}

std::vector<kit::MenuEntry> DiagnosticsMenu::entries (const Context& context)
{
    const auto entry = [] (const char* label, std::function<void()> action) {
        kit::MenuEntry row;
        row.label = QString::fromUtf8 (label);
        row.action = kit::UiTasks::guarded ("menu action", std::move (action));
        return row;
    };
    // The rows keep this as a plain pointer, so the reporter must outlive the menu and the delayed
    // task.
    auto* reporter = context.reporter;
    QObject* owner = context.owner.data();
    return {
        entry ("Send handled C++ exception", [reporter, owner] {
            kit::UiTasks::after (raiseDelayMs, owner, [reporter] {
                try
                {
                    // Really thrown and caught, because std::current_exception() returns an
                    // exception only while one is being handled.
                    throw std::logic_error (handledExceptionText);
                }
                catch (...)
                {
                    if (reporter != nullptr)
                        reporter->captureException (std::current_exception(), true, QStringLiteral ("generic"));
                }
            });
        }),
        entry ("Send handled message", [reporter] {
            if (reporter != nullptr)
                reporter->captureMessage (QString::fromUtf8 (handledMessageText), CrashReporter::Level::warning);
        }),
        entry ("Throw unhandled async C++ exception", [owner] {
            // By the time this throws, the menu action that scheduled it has returned, so the
            // guard around that action does not catch it.
            kit::UiTasks::after (raiseDelayMs, owner, [] { throw std::logic_error (unhandledExceptionText); });
        }),
        entry ("Trigger native abort() crash",
               [context] { confirmCrash (context, QStringLiteral ("terminate Mixwell immediately with std::abort()"), false); }),
        entry ("Trigger audio-thread access violation",
               [context] { confirmCrash (context, QStringLiteral ("queue an access violation in getNextAudioBlock on the audio thread"), true); }),
    };
}

int DiagnosticsMenu::open (kit::MenuHost& menus, QPoint globalPosition, const Context& context)
{
    // The rows are built afresh for each opening and copy what they need, so the context itself
    // may be a temporary.
    return kit::showContextMenu (menus, entries (context), globalPosition);
}
} // namespace app
