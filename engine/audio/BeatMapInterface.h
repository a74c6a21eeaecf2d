#pragma once

#include "engine/core/Units.h"

#include <memory>

namespace kelvo::audio
{
/** A file's beat grid as the audio side needs it: conversions between seconds of the file
    and beat positions. The songs layer implements it (its beat map).

    Implementations are immutable once shared: every member is const and lock-free, so the
    audio thread may call them while the message thread reads them too. */
class BeatMapInterface
{
public:
    virtual ~BeatMapInterface() = default;

    /** The number of beats the grid spans (not necessarily whole). */
    virtual double nrOfBeats() const = 0;

    /** The time in the file of a beat position. */
    virtual units::Seconds secAt (units::Beats beat) const = 0;

    /** The beat position of a time in the file. */
    virtual units::Beats beatAt (units::Seconds time) const = 0;

    /** The grid's tempo when it has a single one. */
    virtual units::Tempo tempoIfConstant() const = 0;

    /** A copy of the same grid, owned by the caller. */
    virtual std::unique_ptr<BeatMapInterface> clone() const = 0;
};
} // namespace kelvo::audio
