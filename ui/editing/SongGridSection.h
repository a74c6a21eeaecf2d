#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"

#include <span>
#include <vector>

namespace editing
{
/** Where one song's own beat grid lies on the mix, read once from its first clip: positions
    inside the song snap to the song's grid, counted from its grid origin, not from beat 0 of the
    mix. All values in beats. GUI thread (the reads are engine calls). */
struct SongGridSection
{
    /** The first clip's start on the mix. */
    double start = 0.0;
    /** The position inside the song that plays at `start` (the clip's bounds start). */
    double innerStart = 0.0;
    /** The song's beat nearest to its grid origin, as a beat number inside the song. */
    double gridOrigin = 0.0;
    /** The bar line (every 4 beats from `gridOrigin`) at or after `innerStart`. */
    double firstBarInSong = 0.0;
    /** `firstBarInSong` − `innerStart`; 0 within a millionth of a beat. */
    double offsetToFirstBar = 0.0;

    /** The section of the song whose first clip this is; a clip without a beat map has its
        origin at beat 0. */
    static SongGridSection ofFirstClip (bridge::Handle<MixClipHandle> clip);
};

/** One section per song, in the order given (the song list's, by start); songs without clips
    are left out. GUI thread. */
std::vector<SongGridSection> gridSectionsOf (std::span<const Song> songsByStart);
} // namespace editing
