/*
 * Shows a video facility's current frame and progress in a widget, and toggles playback on a
 * click. The facility holds all playback state; its change notice makes the view measure and
 * repaint itself, and each paint reads the frame, position and buffered ranges afresh.
 */
#include "ui/editor/TutorialVideoView.h"

#include "ui/editor/VideoFacility.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace editor
{
TutorialVideoView::TutorialVideoView (VideoFacility& facility, QWidget* parent) : QWidget (parent), video (facility)
{
    QSizePolicy policy (QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth (true);
    setSizePolicy (policy);
    setCursor (Qt::PointingHandCursor);
    changed = video.changed.listen ([this] {
        // The aspect ratio may have changed with the video, so the layout has to ask for the
        // height again before a repaint is enough.
        updateGeometry();
        update();
    });
}

double TutorialVideoView::aspectRatio (bool initialised, QSize size)
{
    // Falling back to 1 keeps heightForWidth from dividing by zero and gives the placeholder a
    // square shape.
    if (! initialised || size.width() <= 0 || size.height() <= 0)
        return 1.0;
    const double ratio = static_cast<double> (size.width()) / size.height();
    return std::isfinite (ratio) && ratio > 0.0 ? ratio : 1.0;
}

double TutorialVideoView::aspectRatio() const
{
    return aspectRatio (video.isInitialised(), video.videoSize());
}

int TutorialVideoView::heightForWidth (int width) const
{
    // At 1920 by 1080 a width of 480 gives a height of 270.
    return static_cast<int> (std::lround (width / aspectRatio()));
}

QSize TutorialVideoView::sizeHint() const
{
    return { 480, heightForWidth (480) };
}

QRect TutorialVideoView::progressRect() const
{
    if (! video.isInitialised())
        return {};
    return { 0, height() - progressHeight, width(), progressHeight };
}

void TutorialVideoView::mouseReleaseEvent (QMouseEvent* event)
{
    // A press that is dragged off the view before its release does nothing.
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return;
    if (video.isPlaying())
        video.pause();
    else
        video.play();
    update();
}

void TutorialVideoView::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    if (! video.isInitialised())
        return;

    const auto frame = video.currentFrame();
    // An initialised video may have no frame yet; the bar is still drawn.
    if (! frame.isNull())
    {
        painter.setRenderHint (QPainter::SmoothPixmapTransform);
        painter.drawImage (QRectF (rect()), frame);
    }

    const auto bar = progressRect();
    painter.fillRect (bar, QColor (255, 255, 255, 0x33));
    const double duration = video.durationSeconds();
    // Without a usable duration only the empty track is drawn, as xAt divides by it.
    if (duration > 0.0 && std::isfinite (duration))
    {
        // With a 200 px bar and a 60 s video, second 15 lies at 50 px; times outside the video
        // stick to the bar's ends.
        auto xAt = [&] (double seconds) { return bar.left() + bar.width() * std::clamp (seconds / duration, 0.0, 1.0); };
        for (const auto& [start, end] : video.bufferedRanges())
            painter.fillRect (QRectF (xAt (start), bar.top(), xAt (end) - xAt (start), bar.height()), QColor (0xE3, 0xE8, 0xEA, 0x80));
        painter.fillRect (QRectF (bar.left(), bar.top(), xAt (video.positionSeconds()) - bar.left(), bar.height()), Qt::white);
    }
}
} // namespace editor
