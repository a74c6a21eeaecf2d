#pragma once

#include "engine/capi/SongInfoRecord.h"

#include <vector>

namespace kelvo::capi
{
/** A copy of an array of song handles from the caller, in its order; NULL or a count below 1
    gives none. The songs are compared by address only, never dereferenced here. */
inline std::vector<const musical::AnnotatedAudioFile*> songsOf (const SongHandle* handles, int32_t count)
{
    std::vector<const musical::AnnotatedAudioFile*> songs;
    if (handles == nullptr || count <= 0)
        return songs;
    songs.reserve (static_cast<size_t> (count));
    for (int32_t i = 0; i < count; ++i)
        songs.push_back (songOf (handles[i]));
    return songs;
}
} // namespace kelvo::capi
