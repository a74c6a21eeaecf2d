/*
 * Turns an analysis status into a short text with a colour and a pulse flag, and draws it as a
 * rounded box at the right of a given area. contentFor() builds the content; paint() sizes the box
 * with widthOf(), which measures in the same font the text is drawn in. Nothing is kept between
 * calls, so the caller supplies the pulse time and repaints to make the pulse move.
 */
#include "ui/library/SongStatusBadge.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/kit/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace library
{
namespace
{
    const QColor mutedText { 0x66, 0x75, 0x79 };
    const QColor abortedText { 0xFB, 0xD0, 0xD4 };
    const QColor notAnalysedText { 0xFD, 0xE1, 0x8A };
    const QColor pulseTarget { 0xE3, 0xE8, 0xEA, 128 };

    QFont badgeFont()
    {
        return kit::Fonts::mono (11, 500);
    }
} // namespace

SongStatusBadge::Content SongStatusBadge::contentFor (int status, bool splittingStems, double stemsProgress)
{
    switch (status)
    {
        case SONG_ANNOTATION_QUEUED:
            return { splittingStems ? QStringLiteral ("QUEUED STEMS") : QStringLiteral ("QUEUED"), mutedText, false };
        case SONG_ANNOTATION_ANALYSING:
            // The percentage is three characters long at any progress, so in the monospaced font
            // the badge keeps its width from 0% to 100%.
            return { splittingStems ? QStringLiteral ("SPLITTING STEMS ") + percentText (stemsProgress) + QLatin1Char ('%')
                                    : QStringLiteral ("ANALYSING"),
                     mutedText, true };
        case SONG_ANNOTATION_ABORTED:
            return { QStringLiteral ("ABORTED"), abortedText, false };
        default:
            return { QStringLiteral ("NOT ANALYSED"), notAnalysedText, false };
    }
}

// 0.456 gives " 46" and 1.7 gives "100". Infinity gives "  0" like NaN, because the finite test
// comes before the clamp.
QString SongStatusBadge::percentText (double progress)
{
    // The engine's figure is a float of its own; anything outside 0…1 is held to the ends.
    const double percent = std::isfinite (progress) ? std::clamp (std::round (progress * 100.0), 0.0, 100.0) : 0.0;
    return QStringLiteral ("%1").arg (static_cast<int> (percent), 3, 10, QLatin1Char (' '));
}

double SongStatusBadge::widthOf (const Content& content)
{
    // Rounded up to whole units before the padding: an advance of 70.2 gives 71 + 16 = 87.
    return std::ceil (QFontMetricsF (badgeFont()).horizontalAdvance (content.text)) + 2.0 * padding;
}

QColor SongStatusBadge::pulsedColour (const QColor& colour, double seconds)
{
    // Starts at 0, the text's own colour, reaches 0.5 after half a second and 1, the full target,
    // after one second, and is back at 0 after two.
    const double amount = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * seconds / pulsePeriodSeconds);
    auto mix = [amount] (double from, double to) { return from + (to - from) * amount; };
    QColor result;
    result.setRgbF (static_cast<float> (mix (colour.redF(), pulseTarget.redF())), static_cast<float> (mix (colour.greenF(), pulseTarget.greenF())),
                    static_cast<float> (mix (colour.blueF(), pulseTarget.blueF())), static_cast<float> (mix (colour.alphaF(), pulseTarget.alphaF())));
    return result;
}

void SongStatusBadge::paint (QPainter& painter, const QRectF& area, const Content& content, double seconds)
{
    const double width = widthOf (content);
    // Anchored at the right edge, so a badge wider than the area sticks out on its left.
    const QRectF box (area.right() - width, area.center().y() - height / 2.0, width, height);
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (background);
    painter.drawRoundedRect (box, 4.0, 4.0);
    painter.setFont (badgeFont());
    painter.setPen (content.pulses ? pulsedColour (content.colour, seconds) : content.colour);
    painter.drawText (box.adjusted (padding, 0, -padding, 0), Qt::AlignVCenter | Qt::AlignLeft, content.text);
    painter.restore();
}
} // namespace library
