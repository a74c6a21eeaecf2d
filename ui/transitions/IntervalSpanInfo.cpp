/*
 * Turns an interval's length into two texts and paints them as rows of caption and value. The
 * engine is read only in refresh, so painting works from the stored strings and goes on after
 * forget has emptied the handle.
 */
#include "ui/transitions/IntervalSpanInfo.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TimeTexts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace transitions
{
IntervalSpanInfo::IntervalSpanInfo (bridge::Handle<MixHandle> mixToRead, bridge::Handle<StructureIntervalHandle> shown, QWidget* parent)
    : QWidget (parent), mix (mixToRead), interval (shown)
{
    refresh();
}

void IntervalSpanInfo::refresh()
{
    // After forget the last texts stay as they were.
    if (! interval)
        return;
    const auto inBeats = MIXWELL_ENGINE (mix_intervalSpanInBeats) (mix, interval);
    const auto inSeconds = MIXWELL_ENGINE (mix_intervalSpanInSecs) (mix, interval);
    // 31.6 beats give "32". A length that is not finite leaves the beats empty, while the duration
    // falls back to 0 seconds.
    beats = std::isfinite (inBeats.length) ? QString::number (inBeats.length, 'f', 0) : QString();
    duration = kit::durationText (kit::minutesSeconds (std::isfinite (inSeconds.length) ? std::round (inSeconds.length) : 0.0));
    update();
}

void IntervalSpanInfo::forget()
{
    interval = {};
}

QSize IntervalSpanInfo::sizeHint() const
{
    // Two rows and one gap: 2 * 24 + 8 = 56 px high.
    return { 160, 2 * rowHeight + rowGap };
}

void IntervalSpanInfo::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QFont font = kit::Fonts::roboto (14.0, 400);
    painter.setFont (font);
    const QFontMetricsF metrics (font);
    const auto drawRow = [&] (int index, const QString& caption, const QString& value) {
        // Row 1 starts at 1 * (24 + 8) = 32 px.
        const double top = index * (rowHeight + rowGap);
        painter.setPen (QColor (0xE3, 0xE8, 0xEA));
        painter.drawText (QRectF (0.0, top, captionWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, caption);
        // The box follows its text: a value 30 px wide gets 30 + 2 * 8 = 46 px, an empty one still
        // 16 px.
        const QRectF box (captionWidth, top, metrics.horizontalAdvance (value) + 2.0 * valuePadding, rowHeight);
        painter.setPen (Qt::NoPen);
        painter.setBrush (QColor (0x17, 0x1A, 0x1C));
        painter.drawRoundedRect (box, 4.0, 4.0);
        painter.setPen (QColor (0xAF, 0xB9, 0xBD));
        painter.drawText (box.adjusted (valuePadding, 0.0, -valuePadding, 0.0), Qt::AlignLeft | Qt::AlignVCenter, value);
    };
    drawRow (0, QStringLiteral ("Beats"), beats);
    drawRow (1, QStringLiteral ("Duration"), duration);
}
} // namespace transitions
