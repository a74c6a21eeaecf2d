#pragma once

#include <cstdint>
#include <map>

namespace kelvo::musical
{
/** The chromatic pitch class (0 = C … 11 = B) of the tonic of a minor key given by its number
    (1 to 12) in the twelve-position alphanumeric key notation. Built once; any thread. */
const std::map<int8_t, int8_t>& alphaNumericToChromaticIndexMinorMap();

/** The same for major keys: each number's major key is the relative major of its minor key. */
const std::map<int8_t, int8_t>& alphaNumericToChromaticIndexMajorMap();
} // namespace kelvo::musical
