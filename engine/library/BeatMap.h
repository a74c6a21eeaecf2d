#pragma once

#include "engine/audio/BeatMapInterface.h"
#include "engine/core/Units.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace kelvo::musical
{
/** One tempo region of a beat grid: its tempo and the time of one of its downbeats. */
struct BeatRegion
{
    units::Tempo tempo;
    units::Seconds originSecs;

    bool operator== (const BeatRegion&) const = default;
};

/** The beat grid of a song: converts between seconds of the audio file and beats, counts the
    song's beats and finds downbeats (bars of four beats, the first region's origin on a
    downbeat).

    A value type; every const member may be called from any thread while nobody changes the
    map. Beat 0 lies at the grid start, the beat of the first region's grid nearest to 0 s, so
    it need not be a downbeat. Every map holds at least one region, and every region's tempo
    is finite and above 0 (the conversions divide by it). */
class BeatMap final : public audio::BeatMapInterface
{
public:
    /** A grid of one region. The tempo must be usable (see isUsableTempo). */
    BeatMap (units::Tempo tempo, units::Seconds originSecs, units::Seconds totalDurationSecs);

    /** A grid of several regions in time order; the list must not be empty and every tempo
        must be usable. */
    BeatMap (std::vector<BeatRegion> regions, units::Seconds totalDurationSecs);

    BeatMap (const BeatMap&) = default;
    BeatMap& operator= (const BeatMap&) = default;

    /** Whether a tempo can drive a grid: one the engine renders (units::isUsableTempo). */
    static bool isUsableTempo (units::Tempo tempo) noexcept;

    /** The beats of the song: the beat at the total duration, but at least one. */
    double nrOfBeats() const override;

    /** The time of a beat position. Beats at or before 0 use the first region's tempo. */
    units::Seconds secAt (units::Beats beats) const override;

    /** The beat position at a time; times before the second region use the first region. */
    units::Beats beatAt (units::Seconds secs) const override;

    /** The first region's tempo, whatever the other regions hold. */
    units::Tempo tempoIfConstant() const override;

    std::unique_ptr<audio::BeatMapInterface> clone() const override;

    /** The beat position of the downbeat nearest to a time. With several regions, a time at or
        after the grid start gives its own beat position, unrounded. */
    units::Beats nearestDownbeatTo (units::Seconds secs) const;

    /** A new tree of the given type holding "tempo", "originSecs" (both of the first region)
        and "totalDurationSecs". */
    juce::ValueTree toValueTree (const juce::Identifier& type) const;

    /** Sets the tempo of every region. Refuses (returns false, changes nothing) a tempo that
        is not usable. */
    bool changeTempo (units::Tempo tempo);

    /** Moves the first region's origin. */
    void setGridOriginSecs (units::Seconds originSecs);

    const std::vector<BeatRegion>& getRegions() const noexcept { return regions; }
    units::Seconds getTotalDurationSecs() const noexcept { return totalDurationSecs; }

    bool operator== (const BeatMap& other) const
    {
        return regions == other.regions && totalDurationSecs == other.totalDurationSecs;
    }

private:
    double periodOf (size_t region) const noexcept;
    double gridStart() const noexcept;

    std::vector<BeatRegion> regions;
    units::Seconds totalDurationSecs;
};
} // namespace kelvo::musical
