#pragma once

#include "engine/library/BeatMap.h"

#include <functional>
#include <optional>

namespace kelvo::musical
{
/** Something that holds a beat grid which others read and edit while it may be replaced or
    read elsewhere (a song's analysed grid, a clip's local grid). Access goes through the
    owner's own guard, so a reader never sees a grid half edited or half replaced; the owner's
    address stays the same for its whole life, whatever grid it holds. */
class BeatMapOwner
{
public:
    virtual ~BeatMapOwner() = default;

    /** A copy of the current grid, or nothing while there is none. Any thread. */
    virtual std::optional<BeatMap> beatMapCopy() const = 0;

    /** Runs the edit on the current grid under the owner's guard; false (nothing run) while
        there is none. The edit must not call back into the owner. Any thread. */
    virtual bool editBeatMap (const std::function<void (BeatMap&)>& edit) = 0;
};
} // namespace kelvo::musical
