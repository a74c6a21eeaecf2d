// The order of keys along the alphanumeric wheel: 1A, 1B, 2A, 2B ... 12A, 12B, with keys that
// could not be read before all others. The key sorts of the library and of playlists use it.
#include "engine/library/KeyMaps.h"
#include "engine/library/Key.h"

namespace kelvo::musical
{
namespace
{
    /** The key's number on the wheel, or -1 when the wheel has none for it. */
    int wheelNumberOf (const Key& key)
    {
        const auto chromaticIndex = ((key.letter + key.accidental) % 12 + 12) % 12;
        const auto& wheel = key.isMinor ? alphaNumericToChromaticIndexMinorMap() : alphaNumericToChromaticIndexMajorMap();

        for (const auto& [number, index] : wheel)
            if (index == chromaticIndex)
                return number;

        return -1;
    }
} // namespace

bool Key::operator< (const Key& other) const
{
    if (isValid != other.isValid)
        return ! isValid;

    const auto number = wheelNumberOf (*this);
    const auto otherNumber = wheelNumberOf (other);
    if (number != otherNumber)
        return number < otherNumber;

    return isMinor && ! other.isMinor;
}
} // namespace kelvo::musical
