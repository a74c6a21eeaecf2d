#pragma once

#include <cstdint>

namespace bridge
{
/** A column of the song table that the music library and the playlists sort by, with the number
    the engine gives it. */
enum class SortColumn : std::int32_t
{
    title = 0,
    artist = 1,
    duration = 2,
    tempo = 3,
    key = 4
};
} // namespace bridge
