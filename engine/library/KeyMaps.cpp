#include "engine/library/KeyMaps.h"

namespace kelvo::musical
{
// Each step of the key number moves the tonic up a fifth (seven semitones).
const std::map<int8_t, int8_t>& alphaNumericToChromaticIndexMinorMap()
{
    static const std::map<int8_t, int8_t> map { { 1, 8 }, { 2, 3 },  { 3, 10 }, { 4, 5 },   { 5, 0 },  { 6, 7 },
                                                { 7, 2 }, { 8, 9 },  { 9, 4 },  { 10, 11 }, { 11, 6 }, { 12, 1 } };
    return map;
}

const std::map<int8_t, int8_t>& alphaNumericToChromaticIndexMajorMap()
{
    static const std::map<int8_t, int8_t> map { { 1, 11 }, { 2, 6 }, { 3, 1 },  { 4, 8 },  { 5, 3 },  { 6, 10 },
                                                { 7, 5 },  { 8, 0 }, { 9, 7 },  { 10, 2 }, { 11, 9 }, { 12, 4 } };
    return map;
}
} // namespace kelvo::musical
