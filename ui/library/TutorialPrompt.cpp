/*
 * Builds the tutorial prompt and the frame around it, and decides whether closing reports back to
 * the caller. Each way out through the prompt's own buttons ends in the frame's close(), and the
 * frame's close callback then reads a flag shared with the prompt. Only skipAll() sets that flag,
 * so the caller's callback runs after the other ways of closing. makeDialog() is the sole way to
 * get a prompt, because it also links the prompt to its frame.
 */
#include "ui/library/TutorialPrompt.h"

#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/editor/TutorialVideoView.h"
#include "ui/editor/VideoFacility.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/Fonts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace library
{
namespace
{
    constexpr const char* tutorialsPage = "https://mixwell.app/tutorials";

    // Colours the text through the label's own palette: the palette is copied, changed in one role
    // and set back, so the other roles keep their values.
    QLabel* textLabel (const QString& text, QFont font, const QColor& colour, QWidget* parent)
    {
        auto* label = new QLabel (text, parent);
        label->setFont (font);
        label->setWordWrap (true);
        QPalette palette = label->palette();
        palette.setColor (QPalette::WindowText, colour);
        label->setPalette (palette);
        return label;
    }

    // Gives icon and label one colour and leaves the remaining colours of the style as they are.
    kit::AppButton::Colours plainColours (kit::AppButton::Style style, const QColor& colour)
    {
        auto colours = kit::AppButton::styleColours (style);
        colours.icon = colour;
        colours.label = colour;
        return colours;
    }
} // namespace

kit::DialogFrame* TutorialPrompt::makeDialog (Inputs inputs)
{
    // Shared ownership lets the close callback read the flag without going through the prompt,
    // whichever of the two lives longer.
    auto skipped = std::make_shared<bool> (false);
    kit::DialogFrame::Options options;
    options.showClose = false;
    options.padding = padding;
    options.minimumSize = { minimumWidth, minimumHeight };
    options.maximumSize = { maximumWidth, maximumHeight };
    // Takes its own copy of the caller's callback, which has to happen before `inputs` is moved
    // into the prompt below.
    options.onClose = [skipped, onClose = inputs.onClose] {
        if (! *skipped && onClose)
            onClose();
    };
    auto* prompt = new TutorialPrompt (std::move (inputs), skipped);
    auto* dialog = new kit::DialogFrame (prompt, std::move (options));
    // The frame needs the prompt at construction, so the link back can only be set afterwards.
    // Until then the buttons' close actions find a null pointer and do nothing.
    prompt->frame = dialog;
    return dialog;
}

// Only the video and the page opener are moved out of `inputs`; the title and description are
// still read from it in the body.
TutorialPrompt::TutorialPrompt (Inputs inputs, std::shared_ptr<bool> skippedFlag)
    : queue (inputs.queue), video (std::move (inputs.video)), openTutorialsPage (std::move (inputs.openTutorialsPage)),
      skipped (std::move (skippedFlag))
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget (textLabel (inputs.title, kit::Fonts::flex (18, 500), titleColour, this), 1);
    kit::AppButton::Options close;
    close.icon = QString::fromLatin1 (kit::DialogFrame::closeIcon);
    close.style = kit::AppButton::Style::flat;
    close.size = QSize (24, 24);
    close.onClick = [this] (QPoint) {
        if (frame)
            frame->close();
    };
    closer = new kit::AppButton (close, this);
    titleRow->addWidget (closer, 0, Qt::AlignTop);
    column->addLayout (titleRow);

    column->addSpacing (16);
    column->addWidget (textLabel (inputs.description, kit::Fonts::flex (14, 300, 90), descriptionColour, this));
    column->addSpacing (16);
    // Either the video or an empty stretch takes the spare height, with the same factor, so the
    // button row stays at the bottom in both cases.
    if (video)
        column->addWidget (new editor::TutorialVideoView (*video, this), 1);
    else
        column->addStretch (1);
    column->addSpacing (16);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing (0);
    kit::AppButton::Options moreOptions;
    moreOptions.icon = QStringLiteral ("assets/icons/external_link.svg");
    moreOptions.label = QStringLiteral ("More tutorials");
    moreOptions.style = kit::AppButton::Style::flat;
    moreOptions.colours = plainColours (kit::AppButton::Style::flat, buttonColour);
    // Opening the page leaves the dialog open, and the tutorial is not marked by it.
    moreOptions.onClick = [this] (QPoint) {
        if (openTutorialsPage)
            openTutorialsPage();
        else
            QDesktopServices::openUrl (QUrl (QString::fromLatin1 (tutorialsPage)));
    };
    more = new kit::AppButton (moreOptions, this);
    kit::AppButton::Options skipOptions;
    skipOptions.label = QStringLiteral ("Skip all");
    skipOptions.style = kit::AppButton::Style::bordered;
    skipOptions.colours = plainColours (kit::AppButton::Style::bordered, buttonColour);
    skipOptions.onClick = [this] (QPoint) { skipAll(); };
    skip = new kit::AppButton (skipOptions, this);
    kit::AppButton::Options okOptions;
    okOptions.icon = QStringLiteral ("assets/icons/checkmark.svg");
    okOptions.label = QStringLiteral ("OK");
    okOptions.style = kit::AppButton::Style::raised;
    auto okColours = kit::AppButton::styleColours (kit::AppButton::Style::raised);
    okColours.icon = checkColour;
    okOptions.colours = okColours;
    okOptions.size = QSize (okWidth, 32);
    okOptions.onClick = [this] (QPoint) { confirm(); };
    ok = new kit::AppButton (okOptions, this);
    buttons->addWidget (more);
    buttons->addStretch (1);
    buttons->addWidget (skip);
    buttons->addSpacing (32);
    buttons->addWidget (ok);
    column->addLayout (buttons);
}

// The flag has to be set before close(), since the frame's close callback reads it; in the other
// order the caller would be told of an ordinary close as well. An empty queue is left untouched,
// but the dialog still closes.
void TutorialPrompt::skipAll()
{
    *skipped = true;
    if (! queue.pending().empty())
        queue.dismissAll();
    if (frame)
        frame->close();
}

// Leaves the flag false, so the close callback goes on to the caller's.
void TutorialPrompt::confirm()
{
    if (frame)
        frame->close();
}
} // namespace library
