/*
 * Shows a tempo that can be typed, dragged or doubled and halved, and passes each wish to a
 * handler without changing the value itself. The line edit's text is the one source of the value:
 * it is painted by the field at rest, edited in place while editing, and parsed for commits,
 * previews and drags. setEditing switches between the two looks by showing or hiding the line edit
 * and the draggable label. A click on the value only asks for editing through a handler; the owner
 * has to call setEditing.
 */
#include "ui/kit/TempoField.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/PointerDragRegion.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QRegularExpressionValidator>
#include <QStyleHints>
#include <QTimer>

#include <cmath>

namespace kit
{
namespace
{
    // 112 px: the value, "BPM" (24 px), a 1 px divider and the 32 px button; "128.125" fits.
    constexpr int valueInset = 4;
    constexpr int valueWidth = 51;
    const QColor boxColour (0x13, 0x15, 0x17);
    const QColor dimText (0xAF, 0xB9, 0xBD);
    const QColor brightText (0xE3, 0xE8, 0xEA);
    const QColor dimLabel (0x66, 0x75, 0x79);
    const QColor brightLabel (0xAF, 0xB9, 0xBD);
    const QColor divider (0x28, 0x2D, 0x30);

    // The line edit's own cursor spans the font's whole line: it draws none, and the field
    // draws a 2 × 12 px one in its place.
    class FieldStyle : public QProxyStyle
    {
    public:
        int pixelMetric (PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
        {
            return metric == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric (metric, option, widget);
        }
    };

    /** A line edit whose text cursor is 2 px wide and 12 px high, centred on the line, blinking
        at the platform's rate while the field has the focus. */
    class BpmTextField : public QLineEdit
    {
    public:
        static constexpr int cursorWidth = 2;
        static constexpr int cursorHeight = 12;

        explicit BpmTextField (QWidget* parent) : QLineEdit (parent)
        {
            const int flash = QGuiApplication::styleHints()->cursorFlashTime();
            // The platform's time covers a full cycle, shown and hidden, so each half lasts half
            // of it: 1000 ms gives 500. When the platform asks for no blinking, the interval is 0
            // and the timer is never started, which leaves the cursor steadily visible.
            blink.setInterval (flash > 0 ? flash / 2 : 0);
            connect (&blink, &QTimer::timeout, this, [this] {
                cursorShown = ! cursorShown;
                update();
            });
            // Typing and moving show the cursor again at once, as the platform's fields do.
            const auto showCursor = [this] {
                cursorShown = true;
                // Starting a running timer restarts it, so the cursor stays visible for a full
                // interval after each key. The focus test keeps text set from outside from
                // starting the blink in an unfocused field.
                if (blink.interval() > 0 && hasFocus())
                    blink.start();
                update();
            };
            connect (this, &QLineEdit::cursorPositionChanged, this, showCursor);
            connect (this, &QLineEdit::textChanged, this, showCursor);
        }

    protected:
        void focusInEvent (QFocusEvent* event) override
        {
            QLineEdit::focusInEvent (event);
            cursorShown = true;
            if (blink.interval() > 0)
                blink.start();
        }
        void focusOutEvent (QFocusEvent* event) override
        {
            blink.stop();
            QLineEdit::focusOutEvent (event);
        }
        void paintEvent (QPaintEvent* event) override
        {
            QLineEdit::paintEvent (event);
            // While text is selected the selection takes the cursor's place.
            if (! hasFocus() || ! cursorShown || hasSelectedText())
                return;
            const QRect line = cursorRect();
            QPainter painter (this);
            // With the cursor rectangle centred on x 10, y 12 this fills columns 10 and 11 and
            // rows 7 to 18.
            painter.fillRect (QRect (line.center().x() - cursorWidth / 2 + 1, line.center().y() - cursorHeight / 2 + 1, cursorWidth, cursorHeight),
                              palette().color (QPalette::Text));
        }

    private:
        QTimer blink;
        bool cursorShown = true;
    };

    QLabel* bpmText (QWidget* parent, bool active)
    {
        auto* label = new QLabel (QStringLiteral ("BPM"), parent);
        label->setFont (Fonts::mono (14.0));
        label->setAlignment (Qt::AlignCenter);
        QPalette palette = label->palette();
        palette.setColor (QPalette::WindowText, active ? brightLabel : dimLabel);
        label->setPalette (palette);
        return label;
    }
} // namespace

TempoField::TempoField (Handlers h, QWidget* parent) : QWidget (parent), handlers (std::move (h))
{
    // The fixed size is why the children can be given their geometry once, here, with no resize
    // handling.
    setFixedSize (boxWidth, boxHeight);
    // Without tracking, move events arrive only while a button is held and hovering would not
    // show.
    setMouseTracking (true);

    text = new BpmTextField (this);
    text->setFrame (false);
    text->setTextMargins (0, 0, 0, 0);
    auto* style = new FieldStyle();
    // setStyle does not take ownership; the parent makes the style go away with the line edit.
    style->setParent (text);
    text->setStyle (style);
    text->setContentsMargins (0, 0, 0, 0);
    text->setMaxLength (maximumLength);
    // Limits the characters, not the form: "1.2.3" can be typed, and parse turns it down later.
    text->setValidator (new QRegularExpressionValidator (QRegularExpression (QStringLiteral ("[0-9.]*")), text));
    text->setFont (Fonts::roboto (14.0));
    text->setGeometry (valueRect());
    text->setContextMenuPolicy (Qt::NoContextMenu);
    QPalette palette = text->palette();
    palette.setColor (QPalette::Base, boxColour);
    palette.setColor (QPalette::Text, brightText);
    text->setPalette (palette);
    text->installEventFilter (this);
    text->hide();
    connect (text, &QLineEdit::returnPressed, this, [this] {
        if (const auto value = parse (text->text()); value && handlers.onCommit)
            handlers.onCommit (*value);
    });
    // At rest the field paints this text itself, so a change to the hidden line edit must repaint
    // the field.
    connect (text, &QLineEdit::textChanged, this, [this] { update(); });

    PointerDragRegion::Settings settings;
    settings.builder = [] (QWidget* parent, bool active) { return bpmText (parent, active); };
    settings.cursor = Qt::SizeVerCursor;
    settings.onStart = [this] (QMouseEvent& event) { dragStarted (event); };
    settings.onMove = [this] (QMouseEvent& event) { dragMoved (event); };
    settings.onEnd = [this] (QMouseEvent&) { dragEnded(); };
    label = new PointerDragRegion (std::move (settings), this);
    label->setGeometry (labelRect());
    label->hide();
}

TempoField::~TempoField() = default;

QRect TempoField::valueRect() const
{
    return { valueInset, 0, valueWidth, boxHeight };
}

// The space between value and divider: it starts at 4 + 51 = 55 and, with a 112 px field and a 32
// px button, is 112 - 32 - 1 - 55 = 24 wide.
QRect TempoField::labelRect() const
{
    const int left = valueInset + valueWidth;
    return { left, 0, boxWidth - buttonWidth - 1 - left, boxHeight };
}

QRect TempoField::buttonRect() const
{
    return { boxWidth - buttonWidth, 0, buttonWidth, boxHeight };
}

// Uses the C locale, so the decimal separator is a dot for every user. An empty field, a lone dot
// or "1.2.3" gives no value, and callers then leave their handler uncalled.
std::optional<double> TempoField::parse (const QString& value)
{
    bool ok = false;
    const double number = QLocale::c().toDouble (value, &ok);
    if (! ok || ! std::isfinite (number))
        return std::nullopt;
    return number;
}

void TempoField::setEditing (bool now)
{
    if (now == editing)
        return;
    // Set before the line edit is hidden: hiding can take its focus away, and eventFilter must
    // already see editing as over, or it would send a preview.
    editing = now;
    text->setVisible (editing);
    label->setVisible (editing);
    // An unfinished drag is dropped silently; later moves and the release find no drag and call no
    // handler.
    if (! editing)
        drag.reset();
    update();
}

void TempoField::setBelow100 (bool below)
{
    if (below == below100)
        return;
    below100 = below;
    update();
}

// The owner tells the field through setBelow100 which way to step; the field does not compare the
// value itself.
QString TempoField::doublingText() const
{
    return below100 ? QStringLiteral ("x2") : QStringLiteral ("/2");
}

void TempoField::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (QRectF (rect()), 4.0, 4.0);
    painter.fillPath (box, boxColour);

    // While editing, the line edit and the label draw these two parts as child widgets.
    if (! editing)
    {
        painter.setFont (Fonts::roboto (14.0));
        painter.setPen (valueHovered ? brightText : dimText);
        painter.drawText (valueRect(), Qt::AlignLeft | Qt::AlignVCenter, text->text());
        painter.setFont (Fonts::mono (14.0));
        painter.setPen (valueHovered ? brightLabel : dimLabel);
        painter.drawText (labelRect(), Qt::AlignCenter, QStringLiteral ("BPM"));
    }

    painter.fillRect (QRect (buttonRect().left() - 1, 0, 1, boxHeight), divider);
    painter.setFont (Fonts::mono (12.0, 500));
    painter.setPen (buttonHovered ? brightText : dimText);
    painter.drawText (buttonRect(), Qt::AlignCenter, doublingText());
}

void TempoField::mouseMoveEvent (QMouseEvent* event)
{
    const bool overButton = buttonRect().contains (event->position().toPoint());
    // Everything outside the button counts as the value, the "BPM" text and the divider included.
    const bool overValue = ! overButton && rect().contains (event->position().toPoint());
    if (overButton != buttonHovered || overValue != valueHovered)
    {
        buttonHovered = overButton;
        valueHovered = overValue;
        // The hand marks places where a click acts: the button at any time, the value only before
        // editing has begun.
        setCursor (overButton || ! editing ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void TempoField::leaveEvent (QEvent*)
{
    // No move event reports that the pointer is outside, so the highlight is cleared here.
    buttonHovered = valueHovered = false;
    update();
}

void TempoField::mouseReleaseEvent (QMouseEvent* event)
{
    // Releasing outside the field cancels the click.
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return;
    if (buttonRect().contains (event->position().toPoint()))
    {
        if (handlers.onToggleDouble)
            handlers.onToggleDouble();
    }
    else if (! editing && handlers.onEnterEditing)
        handlers.onEnterEditing();
}

bool TempoField::eventFilter (QObject* watched, QEvent* event)
{
    if (watched == text && event->type() == QEvent::FocusOut && editing)
    {
        const auto reason = static_cast<QFocusEvent*> (event)->reason();
        // Opening a popup or switching windows does not mean the user has finished with the field,
        // so neither sends a preview.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            if (const auto value = parse (text->text()); value && handlers.onPreview)
                handlers.onPreview (*value);
    }
    // The event is passed on, as the line edit needs it to stop its cursor.
    return QWidget::eventFilter (watched, event);
}

// The start value is read once. Later moves build on it and not on the text, so the owner may
// rewrite the text during the drag without the change being counted twice.
void TempoField::dragStarted (const QMouseEvent& event)
{
    drag.reset();
    const auto start = parse (text->text());
    if (! editing || ! start)
        return;
    drag = Drag { *start, 0.0, event.position().y(), false };
}

void TempoField::dragMoved (const QMouseEvent& event)
{
    if (! drag)
        return;
    const double dy = event.position().y() - drag->lastY;
    drag->lastY = event.position().y();
    drag->fine = event.modifiers().testFlag (Qt::ControlModifier);
    // Moving up lowers y and so raises the tempo: pixelsPerBpm pixels upwards add 1. Adding up
    // step by step means that pressing or releasing Ctrl in mid-drag affects only the movement
    // that follows, with no jump in the value.
    drag->change -= dy / (drag->fine ? finePixelsPerBpm : pixelsPerBpm);
    if (handlers.onDrag)
        handlers.onDrag (drag->startValue + drag->change, drag->fine);
}

void TempoField::dragEnded()
{
    if (! drag)
        return;
    const Drag ended = *drag;
    // Cleared before the handler runs, so a handler that calls back into the field finds the drag
    // finished. A drag without any move reports its start value.
    drag.reset();
    if (handlers.onDragEnd)
        handlers.onDragEnd (ended.startValue + ended.change, ended.fine);
}
} // namespace kit
