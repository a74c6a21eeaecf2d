/*
 * Covers a widget with a scrim and keeps a stack of dialogs over it, the last opened on top. open
 * adopts a frame and sets its closed callback, through which taken later drops the frame and hides
 * the overlay after the last one. Presses, keys and wheel turns that reach the overlay end there;
 * an outside press or Escape closes the top dialog if it is a notice. showConfirmation builds such
 * a notice with two buttons and gives its answer at most once.
 */
#include "ui/kit/DialogHost.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/Fonts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kit
{
DialogHost::DialogHost (QWidget& covered) : QWidget (&covered)
{
    setGeometry (covered.rect());
    // Qt does not resize a plain child with its parent, so the filter watches for the covered
    // widget's resizes to keep the overlay over all of it.
    covered.installEventFilter (this);
    setFocusPolicy (Qt::StrongFocus);
    hide();
}

DialogHost::~DialogHost() = default;

DialogFrame* DialogHost::open (DialogFrame* frame, Kind kind)
{
    frame->setParent (this);
    // Replaces any closed callback set earlier; the host needs it to learn that the frame has
    // gone.
    frame->closed = [this, frame] { taken (frame); };
    shown.push_back ({ frame, kind });
    setGeometry (parentWidget()->rect());
    show();
    raise();
    // The frame's minimum is applied last and wins over the host's size: a hint of 400 in a host
    // 300 wide with a minimum of 320 gives 320.
    frame->resize (frame->sizeHint().boundedTo (size()).expandedTo (frame->minimumSize()));
    centre();
    frame->show();
    frame->raise();
    frame->setFocus();
    // The host takes the focus after the frame, so that Escape arrives in keyPressEvent.
    setFocus();
    frame->startOpening();
    return frame;
}

std::vector<DialogFrame*> DialogHost::openDialogs() const
{
    // Keeps the opening order, so the last one is the top. A frame that is closing already reports
    // isClosed and is left out, even before taken has removed its entry.
    std::vector<DialogFrame*> frames;
    for (const auto& entry : shown)
        if (entry.frame != nullptr && ! entry.frame->isClosed())
            frames.push_back (entry.frame);
    return frames;
}

DialogFrame* DialogHost::topDialog() const
{
    const auto frames = openDialogs();
    return frames.empty() ? nullptr : frames.back();
}

void DialogHost::taken (DialogFrame* frame)
{
    std::erase_if (shown, [frame] (const Shown& entry) { return entry.frame == nullptr || entry.frame == frame; });
    // Deletion must wait for the event loop: this runs inside the frame's own close, which still
    // has the closing action to run, often within a click on one of its buttons.
    frame->deleteLater();
    if (shown.empty())
        hide();
}

void DialogHost::centre()
{
    for (const auto& entry : shown)
        if (entry.frame != nullptr)
            entry.frame->move ((width() - entry.frame->width()) / 2, (height() - entry.frame->height()) / 2);
}

bool DialogHost::eventFilter (QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
    {
        setGeometry (parentWidget()->rect());
        centre();
    }
    // False lets the covered widget handle its own resize as usual.
    return false;
}

void DialogHost::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (rect(), controlColours::dialogScrim);
}

void DialogHost::mousePressEvent (QMouseEvent* event)
{
    // A press that reaches the overlay is outside every dialog; it goes no further.
    event->accept();
    auto* top = topDialog();
    if (top == nullptr)
        return;
    const auto found = std::find_if (shown.begin(), shown.end(), [top] (const Shown& entry) { return entry.frame == top; });
    // Only the top dialog is considered, so a notice lying under a dialog of another kind stays
    // open.
    if (found != shown.end() && found->kind == Kind::notice)
        top->close();
}

void DialogHost::keyPressEvent (QKeyEvent* event)
{
    event->accept();
    if (event->key() != Qt::Key_Escape)
        return;
    auto* top = topDialog();
    const auto found = std::find_if (shown.begin(), shown.end(), [top] (const Shown& entry) { return entry.frame == top; });
    // Without an open dialog top is null and the search could match an entry whose frame is null,
    // so top is tested before it is used.
    if (top != nullptr && found != shown.end() && found->kind == Kind::notice)
        top->close();
}

void DialogHost::wheelEvent (QWheelEvent* event)
{
    event->accept();
}

DialogFrame* showConfirmation (DialogHost& host, Confirmation confirmation)
{
    // The flag and the answer are shared, because both buttons and the closing action hold their
    // own copy of reply and must see the same state.
    auto answered = std::make_shared<bool> (false);
    auto answer = std::make_shared<std::function<void (bool)>> (std::move (confirmation.answer));
    const auto reply = [answered, answer] (bool confirmed) {
        // Set before the answer runs, so a call made from within the answer is ignored too.
        if (std::exchange (*answered, true))
            return;
        if (*answer)
            (*answer) (confirmed);
    };

    auto* body = new QWidget;
    auto* column = new QVBoxLayout (body);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (24);
    auto* text = new QLabel (confirmation.text);
    text->setWordWrap (true);
    text->setAlignment (Qt::AlignHCenter);
    text->setFont (Fonts::roboto (13));
    text->setStyleSheet (QStringLiteral ("color: %1;").arg (controlColours::lightGrey.name()));
    text->setMinimumWidth (360);
    column->addWidget (text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing (12);
    buttons->addStretch();
    column->addLayout (buttons);

    DialogFrame::Options options;
    options.title = confirmation.title;
    // Closing in any other way (close button, Escape, a press outside) counts as a refusal; after
    // a button's reply this call does nothing.
    options.onClose = [reply] { reply (false); };
    auto* frame = new DialogFrame (body, std::move (options));

    const auto button = [&] (const QString& label, AppButton::Style style, bool confirmed) {
        AppButton::Options choice;
        choice.label = label;
        choice.style = style;
        // 16 px on each side of the label, but at least 96 px: a 40 px label gives 96, an 80 px
        // one 112.
        choice.size = QSize (std::max (96, QFontMetrics (Fonts::roboto (12, 500)).horizontalAdvance (label) + 32), 32);
        choice.onClick = [frame, reply, confirmed] (QPoint) {
            // The reply must come before close, since close runs onClose, which would answer false
            // first and make a confirmation count as a refusal.
            reply (confirmed);
            frame->close();
        };
        auto* widget = new AppButton (std::move (choice));
        widget->setObjectName (label);
        buttons->addWidget (widget);
    };
    button (confirmation.cancelLabel, AppButton::Style::bordered, false);
    button (confirmation.confirmLabel, AppButton::Style::raised, true);
    buttons->addStretch();
    // The frame sized itself in its constructor, before the buttons were in the body, so its size
    // is taken again here.
    frame->resize (frame->sizeHint());
    return host.open (frame, DialogHost::Kind::notice);
}
} // namespace kit
