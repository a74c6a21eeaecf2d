/*
 * Lays out and paints a dialog's surface, fades it in and closes it once. titleRect and
 * contentRect hold the geometry for painting and layout, and sizeHint adds up the same gaps to
 * find the size they need. The host sets closed, shows the frame and then calls startOpening;
 * close later tells the host first and runs the owner's action second.
 */
#include "ui/kit/DialogFrame.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/IconView.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kit
{
// The icon's initialiser reads settings, so settings must stay declared before icon in the class.
DialogFrame::DialogFrame (QWidget* content, Options options, QWidget* parent)
    : QWidget (parent), settings (std::move (options)), body (content),
      icon (new IconView (settings.leadingIcon.isEmpty() ? QString (defaultIcon) : settings.leadingIcon, QSize (iconSize, iconSize),
                          controlColours::lightGrey, this)),
      opening (openingMs, QEasingCurve (QEasingCurve::OutCubic), [this] (double progress) { fadeTo (progress); })
{
    body->setParent (this);
    if (settings.showClose)
    {
        AppButton::Options close;
        close.icon = closeIcon;
        close.style = AppButton::Style::flat;
        close.size = QSize (closeSize, closeSize);
        close.iconSize = 16;
        close.onClick = [this] (QPoint) { this->close(); };
        closer = new AppButton (std::move (close), this);
    }
    setMinimumSize (settings.minimumSize);
    setMaximumSize (settings.maximumSize);
    setAttribute (Qt::WA_StyledBackground, false);
    resize (sizeHint());
    // A hidden widget gets its resize event only when it is shown, so the children are placed here
    // for anyone who asks for their geometry earlier.
    layOut();
}

DialogFrame::~DialogFrame() = default;

void DialogFrame::startOpening()
{
    // A fade still running keeps its effect and starts over from 0; after a finished one a new
    // effect is needed.
    if (fade == nullptr)
    {
        fade = new QGraphicsOpacityEffect (this);
        setGraphicsEffect (fade);
    }
    fade->setOpacity (0.0);
    opening.start();
}

void DialogFrame::fadeTo (double progress)
{
    if (fade == nullptr)
        return;
    if (progress < 1.0)
        fade->setOpacity (progress);
    else
    {
        // Fully open: drawing goes straight to the screen again.
        setGraphicsEffect (nullptr);
        // Removing the effect has deleted it, so the pointer must be cleared. Null also means
        // fully open: openingProgress then returns 1.
        fade = nullptr;
    }
}

double DialogFrame::openingProgress() const
{
    return fade != nullptr ? fade->opacity() : 1.0;
}

void DialogFrame::close()
{
    // The flag is set before any callback runs, so a callback that calls close again returns here
    // and neither action runs twice.
    if (std::exchange (closedOnce, true))
        return;
    opening.stop();
    hide();
    // The closing action may end the dialog's owner: take what we need first.
    auto onClosed = std::move (closed);
    auto onClose = settings.onClose;
    if (onClosed)
        onClosed();
    if (onClose)
        onClose();
}

void DialogFrame::setTitle (const QString& title)
{
    if (settings.title == title)
        return;
    settings.title = title;
    // Gaining or losing the title moves the content's top between 72 and 112 px, so the body must
    // be placed anew.
    layOut();
    update();
}

int DialogFrame::topRowBottom() const
{
    return iconTop + iconSize;
}

QRect DialogFrame::titleRect() const
{
    if (settings.title.isEmpty())
        return {};
    return { settings.padding, topRowBottom() + gapBelowTopRow, width() - 2 * settings.padding, titleHeight };
}

QRect DialogFrame::contentRect() const
{
    // QRect::bottom() is top + height - 1, hence the + 1. With a title the rows are 48 + 24 = 72
    // for its top, 96 for its end and 112 for the content; without one the content starts at 72.
    const int top = settings.title.isEmpty() ? topRowBottom() + gapBelowTopRow : titleRect().bottom() + 1 + gapBelowTitle;
    return QRect (settings.padding, top, width() - 2 * settings.padding, height() - top - settings.padding);
}

QSize DialogFrame::sizeHint() const
{
    // A plain content widget has no hint of its own: its minimum (or fixed) size stands for it.
    QSize inner = body->sizeHint();
    if (! inner.isValid())
        inner = body->minimumSize();
    inner = inner.expandedTo (body->minimumSize()).expandedTo (body->minimumSizeHint());
    // Must add up to the same top as contentRect (48 + 24 + 24 + 16 = 112 with a title), or the
    // content gets more or less height than it asked for.
    const int top = topRowBottom() + gapBelowTopRow + (settings.title.isEmpty() ? 0 : titleHeight + gapBelowTitle);
    const QSize wanted (inner.width() + 2 * settings.padding, top + inner.height() + settings.padding);
    // The maximum is applied last, so it wins over both the content's wish and the minimum.
    return wanted.expandedTo (settings.minimumSize).boundedTo (settings.maximumSize);
}

void DialogFrame::mousePressEvent (QMouseEvent* event)
{
    event->accept();
}

void DialogFrame::resizeEvent (QResizeEvent*)
{
    layOut();
}

void DialogFrame::layOut()
{
    icon->move ((width() - iconSize) / 2, iconTop);
    if (closer != nullptr)
        closer->move (width() - 8 - closeSize, 8);
    body->setGeometry (contentRect());
}

void DialogFrame::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (controlColours::dialogBorder, 1.0));
    painter.setBrush (controlColours::dialogSurface);
    // The half-pixel inset centres the 1 px pen on the outermost pixels; on the bare edge half the
    // line would be cut off.
    painter.drawRoundedRect (QRectF (rect()).adjusted (0.5, 0.5, -0.5, -0.5), 4, 4);
    if (! settings.title.isEmpty())
    {
        painter.setFont (Fonts::roboto (18, 500));
        painter.setPen (controlColours::lightGrey);
        painter.drawText (titleRect(), Qt::AlignHCenter | Qt::AlignTop, settings.title);
    }
}
} // namespace kit
