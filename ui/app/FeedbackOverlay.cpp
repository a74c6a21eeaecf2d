/*
 * Covers the app with a form on which the user marks a screenshot and writes a message, then
 * passes both on. open() renders the root view and any visible dialogs into shot, the one image
 * that Form paints, strokes are drawn into and send() encodes. Form passes its mouse events to
 * eventFilter(), which turns them into strokes through toShot(). close() drops the image, and a
 * null image stops the drawing.
 */
#include "ui/app/FeedbackOverlay.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace app
{
namespace
{
    constexpr int margin = 32;
    constexpr int panelHeight = 120;
    const QColor strokeColour (0xFF, 0x45, 0x45);
} // namespace

/** The form's surface: the screenshot, fitted, over the dimmed app, and the message panel. */
class FeedbackOverlay::Form : public QWidget
{
public:
    explicit Form (FeedbackOverlay& overlay) : QWidget (&overlay), overlay (overlay) { setMouseTracking (false); }

protected:
    void paintEvent (QPaintEvent*) override
    {
        QPainter painter (this);
        painter.fillRect (rect(), QColor (0, 0, 0, 200));
        painter.setRenderHint (QPainter::SmoothPixmapTransform);
        if (! overlay.shot.isNull())
            painter.drawImage (overlay.screenshotArea(), overlay.shot);
        painter.setFont (kit::Fonts::roboto (14, 500));
        painter.setPen (kit::controlColours::lightGrey);
        painter.drawText (QRect (margin, 0, width() - 2 * margin, margin), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral ("Give feedback: draw on the screenshot to mark what you mean"));
    }
    // Calls the filter directly, with this as the watched object, since the filter accepts only
    // the form's events.
    void mousePressEvent (QMouseEvent* event) override { overlay.eventFilter (this, event); }
    void mouseMoveEvent (QMouseEvent* event) override { overlay.eventFilter (this, event); }
    void mouseReleaseEvent (QMouseEvent* event) override { overlay.eventFilter (this, event); }

private:
    FeedbackOverlay& overlay;
};

FeedbackOverlay::FeedbackOverlay (Send sendAction, QWidget* parent)
    : QWidget (parent), onSend (std::move (sendAction)), dialogHost (new kit::DialogHost (*this)), form (new Form (*this)),
      message (new QPlainTextEdit (form))
{
    message->setPlaceholderText (QStringLiteral ("What happened? What did you expect?"));
    message->setFont (kit::Fonts::roboto (13));
    message->setStyleSheet (QStringLiteral ("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; }")
                                .arg (kit::controlColours::fieldSurface.name(), kit::controlColours::fieldText.name(),
                                      kit::controlColours::dialogBorder.name()));

    kit::AppButton::Options send;
    send.label = QStringLiteral ("Send");
    send.style = kit::AppButton::Style::raised;
    send.size = QSize (96, 32);
    // this-> is needed because the local options variable send hides the method.
    send.onClick = [this] (QPoint) { this->send(); };
    sender = new kit::AppButton (std::move (send), form);
    kit::AppButton::Options cancel;
    cancel.label = QStringLiteral ("Cancel");
    cancel.style = kit::AppButton::Style::bordered;
    cancel.size = QSize (96, 32);
    cancel.onClick = [this] (QPoint) { close(); };
    canceller = new kit::AppButton (std::move (cancel), form);
    form->hide();
}

FeedbackOverlay::~FeedbackOverlay() = default;

void FeedbackOverlay::setRoot (QWidget* view)
{
    // view must not be null, as it is used at once. The form is raised after the dialog host, or
    // dialogs would cover it.
    rootView = view;
    rootView->setParent (this);
    rootView->setGeometry (rect());
    rootView->lower();
    rootView->show();
    dialogHost->raise();
    form->raise();
}

void FeedbackOverlay::open()
{
    // Going on while open would wipe the marks and the message.
    if (isOpen())
        return;
    // The screenshot at three device pixels per pixel, as the form's drawing is scaled.
    const QSize pixels = size() * screenshotScale;
    shot = QImage (pixels, QImage::Format_ARGB32_Premultiplied);
    shot.fill (Qt::black);
    {
        // The inner block ends this painter before anything else paints on shot. The dialog host
        // is rendered without its window background, which could cover the root drawn before it.
        QPainter painter (&shot);
        painter.scale (screenshotScale, screenshotScale);
        if (rootView != nullptr)
            rootView->render (&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        if (dialogHost->isVisible())
            dialogHost->render (&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    drawingMode = true;
    message->clear();
    form->setGeometry (rect());
    // Called by hand to place the panel for the current size; the handler ignores its argument, so
    // null will do.
    resizeEvent (nullptr);
    form->show();
    form->raise();
    message->setFocus();
}

void FeedbackOverlay::close()
{
    form->hide();
    shot = {};
    stroking = false;
}

bool FeedbackOverlay::isOpen() const
{
    return form->isVisible();
}

// Fits the image into the space above the message panel and centres it. An overlay of 1000 by 800
// leaves 936 by 600; its image of 3000 by 2400 shrinks to 750 by 600, at x 125 and y 32. The
// result is empty when there is no image or no space.
QRect FeedbackOverlay::screenshotArea() const
{
    const QRect room (margin, margin, width() - 2 * margin, height() - 2 * margin - panelHeight - 16);
    if (shot.isNull() || room.width() <= 0 || room.height() <= 0)
        return {};
    const QSize fitted = shot.size().scaled (room.size(), Qt::KeepAspectRatio);
    return { room.x() + (room.width() - fitted.width()) / 2, room.y() + (room.height() - fitted.height()) / 2, fitted.width(), fitted.height() };
}

void FeedbackOverlay::resizeEvent (QResizeEvent*)
{
    if (rootView != nullptr)
        rootView->setGeometry (rect());
    form->setGeometry (rect());
    const int panelTop = height() - margin - panelHeight;
    // 96 is the button width and 16 the gap: at width 1000 the field runs from 32 to 856 and the
    // buttons start at 872.
    message->setGeometry (margin, panelTop, width() - 2 * margin - 96 - 16, panelHeight);
    sender->move (width() - margin - 96, panelTop);
    canceller->move (width() - margin - 96, panelTop + 44);
}

QPointF FeedbackOverlay::toShot (QPointF point) const
{
    // Computed anew for each point, so the mapping follows a resize. In the 1000 by 800 example
    // the factor is 3000 / 750 = 4, and (500, 332) maps to (1500, 1200).
    const QRect area = screenshotArea();
    if (area.isEmpty())
        return {};
    return { (point.x() - area.x()) * shot.width() / area.width(), (point.y() - area.y()) * shot.height() / area.height() };
}

void FeedbackOverlay::drawStroke (QPointF from, QPointF to)
{
    QPainter painter (&shot);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (strokeColour, 3.0 * screenshotScale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine (toShot (from), toShot (to));
    form->update();
}

bool FeedbackOverlay::eventFilter (QObject* watched, QEvent* event)
{
    if (watched != form || ! drawingMode || shot.isNull())
        return false;
    auto* mouse = static_cast<QMouseEvent*> (event);
    switch (event->type())
    {
        case QEvent::MouseButtonPress:
            // A stroke must start on the screenshot but may leave it; what falls outside the image
            // is clipped.
            if (mouse->button() == Qt::LeftButton && screenshotArea().contains (mouse->position().toPoint()))
            {
                stroking = true;
                lastPoint = mouse->position();
                // From the point to itself, so a click without a drag leaves a dot.
                drawStroke (lastPoint, lastPoint);
            }
            return true;
        case QEvent::MouseMove:
            if (stroking)
            {
                drawStroke (lastPoint, mouse->position());
                lastPoint = mouse->position();
            }
            return true;
        case QEvent::MouseButtonRelease: stroking = false; return true;
        default: return false;
    }
}

// Encodes the image and reads the text before close(), which drops the image. The form is already
// hidden when onSend runs.
void FeedbackOverlay::send()
{
    QByteArray png;
    QBuffer buffer (&png);
    buffer.open (QIODevice::WriteOnly);
    shot.save (&buffer, "PNG");
    const QString text = message->toPlainText();
    close();
    if (onSend)
        onSend (text, png);
}
} // namespace app
