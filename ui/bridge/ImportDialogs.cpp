/*
 * Builds the dialogs around importing: a list of failures, a relocation notice, a progress screen
 * and a prompt. Each fills a body widget, wraps it in a DialogFrame and hands that to the host,
 * returning what the host gives back. The first three only inform. The prompt takes an answer, and
 * its callbacks share one flag so that a single answer gets through.
 */
#include "ui/bridge/ImportDialogs.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/IconView.h"
#include "ui/kit/ProgressRing.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace bridge
{
namespace
{
    const QColor warningYellow { 0xFE, 0xF1, 0xC7 };

    QLabel* centredText (const QString& text)
    {
        auto* label = new QLabel (text);
        label->setWordWrap (true);
        label->setAlignment (Qt::AlignHCenter);
        label->setFont (kit::Fonts::roboto (13));
        label->setStyleSheet (QStringLiteral ("color: %1;").arg (kit::controlColours::lightGrey.name()));
        return label;
    }

    // The options are moved into the frame, so the tint goes on afterwards, through the frame's
    // own icon.
    kit::DialogFrame* warningFrame (QWidget* body, const QString& title, QSize minimum, QSize maximum)
    {
        kit::DialogFrame::Options options;
        options.title = title;
        options.leadingIcon = warningIcon;
        options.minimumSize = minimum;
        options.maximumSize = maximum;
        auto* frame = new kit::DialogFrame (body, std::move (options));
        frame->leadingIcon()->setTint (warningYellow);
        return frame;
    }

    // The action must not be empty, since a click calls it unchecked; the click position is
    // dropped.
    kit::AppButton* button (const QString& label, kit::AppButton::Style style, int minimumWidth, std::function<void()> action)
    {
        kit::AppButton::Options choice;
        choice.label = label;
        choice.style = style;
        // The width is the label's text width plus 32, but at least the minimum: with a minimum of
        // 96, a text of 50 gives 96 and a text of 100 gives 132.
        choice.size = QSize (std::max (minimumWidth, QFontMetrics (kit::Fonts::roboto (12, 500)).horizontalAdvance (label) + 32), 32);
        choice.onClick = [action = std::move (action)] (QPoint) { action(); };
        auto* widget = new kit::AppButton (std::move (choice));
        // The object name follows the label, so a lookup by name breaks when the wording changes.
        widget->setObjectName (label);
        return widget;
    }
} // namespace

kit::DialogFrame* reportFailedImports (kit::DialogHost& host, const QStringList& lines, const QString& title)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout (body);
    column->setContentsMargins (0, 0, 0, 0);
    auto* list = new QPlainTextEdit (lines.join (QLatin1Char ('\n')));
    list->setObjectName (QStringLiteral ("failedImportsList"));
    list->setReadOnly (true);
    // Must follow setReadOnly, which resets these flags; it adds keyboard selection so that lines
    // can be selected and copied without the mouse.
    list->setTextInteractionFlags (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Keeps each failure on one row; long ones scroll sideways.
    list->setLineWrapMode (QPlainTextEdit::NoWrap);
    list->setFrameShape (QFrame::NoFrame);
    list->setFont (kit::Fonts::roboto (13));
    list->setStyleSheet (QStringLiteral ("QPlainTextEdit { background: transparent; color: %1; }").arg (kit::controlColours::lightGrey.name()));
    list->moveCursor (QTextCursor::Start);
    column->addWidget (list);

    auto* frame = warningFrame (body, title, QSize (720, 400), QSize (900, 800));
    frame->resize (720, 400);
    return host.open (frame, kit::DialogHost::Kind::notice);
}

kit::DialogFrame* showRelocationFailed (kit::DialogHost& host)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout (body);
    column->setContentsMargins (0, 0, 0, 0);
    column->addWidget (centredText (QStringLiteral ("New file has different format or duration")));
    column->addStretch();
    // Equal minimum and maximum sizes fix the dialog's size.
    auto* frame = warningFrame (body, QStringLiteral ("Relocation failed"), QSize (400, 196), QSize (400, 196));
    frame->resize (400, 196);
    return host.open (frame, kit::DialogHost::Kind::notice);
}

kit::DialogFrame* openProgressScreen (kit::DialogHost& host, const QString& text)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout (body);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (16);
    column->addWidget (centredText (text));
    auto* ring = new kit::ProgressRing (kit::controlColours::progressFill, 24, 2.0);
    column->addWidget (ring, 0, Qt::AlignHCenter);

    kit::DialogFrame::Options options;
    // Without a close button the user is given no control here to end the task.
    options.showClose = false;
    auto* frame = new kit::DialogFrame (body, std::move (options));
    frame->setObjectName (text);
    // The size is taken once the body is filled, so that it allows for the text and the ring.
    frame->resize (frame->sizeHint());
    return host.open (frame, kit::DialogHost::Kind::task);
}

kit::DialogFrame* showImportPrompt (kit::DialogHost& host, ImportPrompt prompt)
{
    // One answer only, whichever way the dialog ends.
    auto answered = std::make_shared<bool> (false);
    // The callbacks run after this function has returned, so they share ownership of the prompt
    // and the flag instead of referring to locals.
    auto shared = std::make_shared<ImportPrompt> (std::move (prompt));
    const auto cancel = [answered, shared] {
        // The exchange sets the flag before the callback runs, so a second call, even from inside
        // the callback, does nothing.
        if (! std::exchange (*answered, true) && shared->cancel)
            shared->cancel();
    };

    auto* body = new QWidget;
    auto* column = new QVBoxLayout (body);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (24);
    auto* message = centredText (shared->message);
    // A word-wrapped label can shrink to a narrow column; this keeps the message readable when the
    // frame takes its size hint.
    message->setMinimumWidth (360);
    column->addWidget (message);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing (12);
    buttons->addStretch();
    column->addLayout (buttons);
    // Stays null when no playlist is offered, which the import button reads as unticked.
    QCheckBox* box = nullptr;
    if (shared->offerNewPlaylist)
    {
        box = new QCheckBox (QStringLiteral ("Add the files into a new playlist"));
        box->setObjectName (QStringLiteral ("addToNewPlaylist"));
        box->setFont (kit::Fonts::roboto (13));
        box->setStyleSheet (QStringLiteral ("color: %1;").arg (kit::controlColours::lightGrey.name()));
        column->addWidget (box, 0, Qt::AlignHCenter);
    }

    kit::DialogFrame::Options options;
    options.title = shared->title;
    // The Cancel button uses the same function, so if closing the frame calls it again, the flag
    // is already set.
    options.onClose = cancel;
    auto* frame = new kit::DialogFrame (body, std::move (options));

    // The buttons are added only now because their actions capture the frame; their row already
    // has its place between the message and the check box.
    buttons->addWidget (button (QStringLiteral ("Cancel"), kit::AppButton::Style::bordered, 96, [frame, cancel] {
        cancel();
        frame->close();
    }));
    buttons->addWidget (button (QStringLiteral ("Import %1 files").arg (shared->count), kit::AppButton::Style::raised, 96,
                                [frame, answered, shared, box] {
                                    // The tick is read before the frame closes, while the check
                                    // box is sure to exist.
                                    const bool ticked = box != nullptr && box->isChecked();
                                    // The flag is set before close, so a close callback cannot
                                    // report a cancel on top of the import. The frame closes
                                    // before accept runs, so whatever accept opens does not
                                    // compete with this prompt.
                                    if (! std::exchange (*answered, true) && shared->accept)
                                    {
                                        frame->close();
                                        shared->accept (ticked);
                                        return;
                                    }
                                    // Reached when an answer was already given or no accept
                                    // function was supplied: the dialog just closes and neither
                                    // callback runs.
                                    frame->close();
                                }));
    buttons->addStretch();
    frame->resize (frame->sizeHint());
    return host.open (frame, kit::DialogHost::Kind::notice);
}
} // namespace bridge
