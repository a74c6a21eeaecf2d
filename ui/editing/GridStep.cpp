/*
 * Chooses the beat grid's spacing from the visible length and rounds positions to the grid of the
 * song under them.
 */
#include "ui/editing/GridStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editing
{
GridStep gridStepForZoom (double visibleBeats)
{
    if (! std::isfinite (visibleBeats) || visibleBeats < 10.0)
        return { 1.0, 1.0 };
    if (visibleBeats < 30.0)
        return { 1.0, 4.0 };
    // For 100 visible beats the logarithm is about 1.57, floored to 1 doubling, which gives (2,
    // 8).
    const double doublings = std::floor (std::log (visibleBeats / 30.0) / std::log (2.15));
    const double minor = std::pow (2.0, doublings);
    return { minor, 4.0 * minor };
}

double snapToSongGrid (std::span<const SongGridSection> sections, double position, double step)
{
    if (! std::isfinite (step) || step <= 0.0)
        return position;

    const SongGridSection* section = nullptr;
    double nextStart = std::numeric_limits<double>::infinity();
    if (! sections.empty() && position >= sections.back().start)
        section = &sections.back();
    else
        for (std::size_t j = 0; j + 1 < sections.size(); ++j)
            if (sections[j].start <= position && position < sections[j + 1].start)
            {
                section = &sections[j];
                nextStart = sections[j + 1].start;
                break;
            }

    if (section == nullptr)
        return std::round (position / step) * step;

    // Rounds in the song's own beats, then maps back. With start 100, inner start 8, origin 0.5
    // and step 1, position 103.2 is local 11.2, snaps to 11.5 and returns as 103.5.
    const double local = section->innerStart + (position - section->start);
    const double snapped = section->gridOrigin + std::round ((local - section->gridOrigin) / step) * step;
    const double onMix = section->start + (snapped - section->innerStart);
    // Rounding can cross a section's edge; the last section has no upper limit.
    return std::min (std::max (onMix, section->start), nextStart);
}
} // namespace editing
