#pragma once

#include "engine/core/Units.h"

#include <atomic>
#include <memory>
#include <vector>

namespace kelvo::mix
{
/** An immutable copy of the mix's tempo targets, for the threads that render the mix: the
    tempo at a beat, the seconds elapsed at a beat and the beat reached after some seconds.

    The timeline builds a new map whenever its targets change and publishes it through a
    `TempoMap::Publication`; render threads read the published map without a lock. Points are
    kept sorted by position; a point whose tempo the engine does not render
    (units::isUsableTempo: 0, 0.001 or 1e300 BPM from a damaged file) or whose position is not
    finite is left out, so that every result is finite and no beat lasts for ever.
    Without points the mix runs at 120 beats per minute.
*/
class TempoMap
{
public:
    struct Point
    {
        units::Beats position;
        units::Tempo tempo;
        /** The tempo is reached by a linear ramp (in beats) from the previous point. */
        bool ramp = false;
    };

    static constexpr units::Tempo defaultTempo { 120.0 };

    /** A map without points: 120 beats per minute everywhere. */
    TempoMap() = default;

    /** Sorts the points by position (stable) and leaves out the unusable ones. */
    explicit TempoMap (std::vector<Point> points);

    const std::vector<Point>& getPoints() const noexcept { return points; }

    /** The tempo at a beat: that of the first point before it, of the last point after it,
        and in between that of the previous point, or a linear ramp towards the next point
        when the next point ramps. Any thread. */
    units::Tempo tempoAt (units::Beats position) const noexcept;

    /** The seconds of the mix that have elapsed when the playhead reaches a beat (beat 0 is
        0 s; beats before the first point play at its tempo). A ramp counts with the mean of
        the seconds per beat at its two ends. Any thread. */
    units::Seconds secondsAt (units::Beats position) const noexcept;

    /** The beat reached after some seconds of the mix, the way the player seeks to a fraction
        of the mix. Any thread. */
    units::Beats beatsAt (units::Seconds elapsed) const noexcept;

    /** Whether every point has the first point's tempo (true without points). */
    bool hasConstantTempo() const noexcept;

    /** Publishes maps from the message thread to any number of reading threads.

        The writer swaps the current map atomically and keeps every replaced map until it sees
        no reader at work, so a reader never meets a freed map and never frees one itself.
        Reading takes no lock and never waits. */
    class Publication
    {
    public:
        /** Publishes an empty map. */
        Publication();
        ~Publication();

        Publication (const Publication&) = delete;
        Publication& operator= (const Publication&) = delete;

        /** Makes `map` the current map. Message thread (one writer at a time). */
        void publish (std::unique_ptr<const TempoMap> map);

        /** Holds the map that was current when it was made for as long as it lives. Keep it
            for the duration of one computation only (a block): replaced maps are freed only
            while no reader holds one. */
        class Reader
        {
        public:
            explicit Reader (const Publication& publication) noexcept;
            ~Reader();

            Reader (const Reader&) = delete;
            Reader& operator= (const Reader&) = delete;

            const TempoMap& operator*() const noexcept { return *map; }
            const TempoMap* operator->() const noexcept { return map; }

        private:
            const Publication& owner;
            const TempoMap* map;
        };

        /** Any thread. */
        Reader read() const noexcept { return Reader { *this }; }

        /** Maps replaced but not yet freed (tests and diagnostics). Message thread. */
        size_t getNumRetained() const noexcept { return retired.size(); }

    private:
        void freeRetiredIfUnread();

        std::atomic<const TempoMap*> current { nullptr };
        mutable std::atomic<int> activeReaders { 0 };
        std::vector<std::unique_ptr<const TempoMap>> retired;
    };

private:
    std::vector<Point> points;
};
} // namespace kelvo::mix
