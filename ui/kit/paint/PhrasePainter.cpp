/*
 * Turns a song's phrases into spans relative to a visible range and paints such spans as a
 * coloured strip. The spans keep the order in which they were read, and the painter relies on that
 * order when it compares neighbours to place its markers. Bars, markers and border lines are
 * painted in that sequence, each over the one before.
 */
#include "ui/kit/paint/PhrasePainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit
{
PhraseEnergy phraseEnergyFromValue (std::int64_t value) noexcept
{
    if (value <= 0)
        return PhraseEnergy::low;
    return value == 1 ? PhraseEnergy::medium : PhraseEnergy::high;
}

std::vector<PhraseSpan> phrasesOfRange (std::int64_t count, const std::function<PhraseSpan (std::int64_t)>& phraseAt,
                                        double rangeStart, double rangeLength, double songLength)
{
    std::vector<PhraseSpan> phrases;
    if (count < 1 || ! phraseAt)
        return phrases;
    // The comparison is exact, and a match skips clamping, so a phrase reaching past the song's
    // end keeps its full length.
    const bool wholeSong = rangeStart == 0.0 && rangeLength == songLength;
    const double rangeEnd = rangeStart + rangeLength;
    for (std::int64_t i = 0; i < count; ++i)
    {
        PhraseSpan phrase = phraseAt (i);
        if (wholeSong)
        {
            phrases.push_back (phrase);
            continue;
        }
        // Both comparisons are strict, so a phrase that merely touches an end of the range is
        // dropped instead of becoming an empty span.
        if (! (rangeStart < phrase.end && phrase.start < rangeEnd))
            continue;
        // For a range from 10 to 30, a phrase from 5 to 15 becomes 0 to 5, and one from 25 to 40
        // becomes 15 to 20.
        phrase.start = std::max (phrase.start, rangeStart) - rangeStart;
        phrase.end = std::min (phrase.end, rangeEnd) - rangeStart;
        phrases.push_back (phrase);
    }
    return phrases;
}

QColor phraseColour (PhraseEnergy energy)
{
    return energy == PhraseEnergy::low ? QColor (0x24, 0x34, 0x3C) : QColor (0x3A, 0x59, 0x64);
}

void paintPhraseStrip (QPainter& painter, const QRectF& strip, std::span<const PhraseSpan> phrases, double rangeLength, bool bottomLine)
{
    if (strip.isEmpty())
        return;
    const double scale = strip.width() / rangeLength;
    // The scale is tested too, because a tiny positive range length can push the quotient to
    // infinity.
    if (rangeLength > 0.0 && std::isfinite (rangeLength) && std::isfinite (scale))
    {
        for (const auto& phrase : phrases)
            painter.fillRect (QRectF (strip.left() + phrase.start * scale, strip.top(), (phrase.end - phrase.start) * scale, strip.height()),
                              phraseColour (phrase.energy));

        QPainterPath marker;
        marker.moveTo (0, 0);
        marker.lineTo (8, 0);
        marker.lineTo (4, 6);
        marker.closeSubpath();
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        // Markers get their own loop after all the bars, so a following bar cannot cover the half
        // that reaches into it.
        for (std::size_t i = 1; i < phrases.size(); ++i)
        {
            const double x = phrases[i].start * scale;
            // Colours are compared, not energies, so a change from medium to high gets no marker.
            // At 4 pixels per unit, a phrase starting at 10 puts the tip at x = 40 and the top
            // edge from 36 to 44.
            if (x > 0.0 && phraseColour (phrases[i].energy) != phraseColour (phrases[i - 1].energy))
                painter.fillPath (marker.translated (strip.left() + x - 4.0, strip.top()), Qt::black);
        }
        painter.restore();
    }
    painter.fillRect (QRectF (strip.left(), strip.top(), strip.width(), 1.0), Qt::black);
    if (bottomLine)
        painter.fillRect (QRectF (strip.left(), strip.bottom() - 1.0, strip.width(), 1.0), Qt::black);
}
} // namespace kit
