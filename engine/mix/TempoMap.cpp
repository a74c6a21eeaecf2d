#include "engine/mix/TempoMap.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mix
{
namespace
{
    double secondsPerBeat (units::Tempo tempo) noexcept
    {
        return 60.0 / tempo.beatsPerMinute();
    }

    bool isUsable (const TempoMap::Point& point) noexcept
    {
        return units::isUsableTempo (point.tempo) && std::isfinite (point.position.count());
    }
} // namespace

TempoMap::TempoMap (std::vector<Point> newPoints) : points (std::move (newPoints))
{
    // A target of tempo 0 (read from a damaged file) would make a beat last forever: the
    // playhead would stop for good and every conversion would divide by zero.
    points.erase (std::remove_if (points.begin(), points.end(), [] (const Point& p) { return ! isUsable (p); }),
                  points.end());
    std::stable_sort (points.begin(), points.end(),
                      [] (const Point& a, const Point& b) { return a.position < b.position; });
}

bool TempoMap::hasConstantTempo() const noexcept
{
    return std::all_of (points.begin(), points.end(),
                        [this] (const Point& p) { return p.tempo == points.front().tempo; });
}

units::Tempo TempoMap::tempoAt (units::Beats x) const noexcept
{
    if (points.empty())
        return defaultTempo;

    const auto& first = points.front();
    const auto& last = points.back();

    if (x <= first.position)
        return first.tempo;

    if (x >= std::max (last.position, first.position))
        return last.tempo;

    for (size_t j = 1; j < points.size(); ++j)
    {
        const auto& next = points[j];

        if (next.position <= x)
            continue;

        const auto& previous = points[j - 1];

        if (next.position == previous.position)
            return next.tempo;

        if (! next.ramp)
            return previous.tempo;

        const auto fraction = (x - previous.position) / (next.position - previous.position);
        const auto from = previous.tempo.beatsPerMinute();
        return units::Tempo { from + fraction * (next.tempo.beatsPerMinute() - from) };
    }

    return last.tempo;
}

units::Seconds TempoMap::secondsAt (units::Beats x) const noexcept
{
    if (points.empty())
        return units::Seconds { x.count() * secondsPerBeat (defaultTempo) };

    if (hasConstantTempo() || x.count() <= 0.0)
        return units::Seconds { x.count() * secondsPerBeat (points.front().tempo) };

    double seconds = 0.0;
    units::Beats segmentStart {};
    auto tempo = points.front().tempo;

    for (const auto& point : points)
    {
        // A point before the segment's start (at or before beat 0, or on top of the previous
        // one) only changes the tempo from here on.
        if (point.position > segmentStart)
        {
            const auto end = std::min (point.position, x);
            const auto length = (end - segmentStart).count();

            if (point.ramp)
            {
                const auto fraction = (end - segmentStart) / (point.position - segmentStart);
                const auto from = tempo.beatsPerMinute();
                const units::Tempo tempoAtEnd { from + fraction * (point.tempo.beatsPerMinute() - from) };
                seconds += length * (secondsPerBeat (tempo) + secondsPerBeat (tempoAtEnd)) / 2.0;
            }
            else
            {
                seconds += length * secondsPerBeat (tempo);
            }

            if (x <= point.position)
                return units::Seconds { seconds };

            segmentStart = point.position;
        }

        tempo = point.tempo;
    }

    return units::Seconds { seconds + (x - segmentStart).count() * secondsPerBeat (tempo) };
}

units::Beats TempoMap::beatsAt (units::Seconds elapsed) const noexcept
{
    auto t = elapsed.count();

    if (points.empty())
        return units::Beats { t / secondsPerBeat (defaultTempo) };

    if (hasConstantTempo() || t <= 0.0)
        return units::Beats { t / secondsPerBeat (points.front().tempo) };

    units::Beats segmentStart {};
    auto tempo = points.front().tempo;

    for (const auto& point : points)
    {
        if (point.position > segmentStart)
        {
            const auto length = (point.position - segmentStart).count();
            const auto from = secondsPerBeat (tempo);
            const auto to = secondsPerBeat (point.tempo);
            const bool ramps = point.ramp && from != to;
            const auto segmentSeconds = ramps ? length * (from + to) / 2.0 : length * from;

            if (t <= segmentSeconds)
                return segmentStart + units::Beats { ramps ? 2.0 * t / (from + to) : t / from };

            t -= segmentSeconds;
            segmentStart = point.position;
        }

        tempo = point.tempo;
    }

    return segmentStart + units::Beats { t / secondsPerBeat (tempo) };
}

//==============================================================================
TempoMap::Publication::Publication()
{
    current.store (new TempoMap());
}

TempoMap::Publication::~Publication()
{
    // Whoever destroys the timeline has made sure that no render thread reads it any more.
    delete current.exchange (nullptr);
}

void TempoMap::Publication::publish (std::unique_ptr<const TempoMap> map)
{
    if (map == nullptr)
        map = std::make_unique<const TempoMap>();

    retired.emplace_back (current.exchange (map.release()));
    freeRetiredIfUnread();
}

void TempoMap::Publication::freeRetiredIfUnread()
{
    // A reader counts itself in before it loads the pointer. Seeing no reader after the
    // exchange therefore means that any reader still to come gets the new map, and every
    // earlier reader has finished with the one it had.
    if (activeReaders.load() == 0)
        retired.clear();
}

TempoMap::Publication::Reader::Reader (const Publication& publication) noexcept : owner (publication)
{
    owner.activeReaders.fetch_add (1);
    map = owner.current.load();
}

TempoMap::Publication::Reader::~Reader()
{
    owner.activeReaders.fetch_sub (1);
}
} // namespace kelvo::mix
