#pragma once

#include "engine/library/AnnotatedAudioFile.h"

#include <memory>
#include <optional>
#include <vector>

namespace kelvo::musical
{
/** The columns a song list is sorted by; the numbers are those the interface passes. */
enum class SongSortColumn
{
    title = 0,
    artist = 1,
    duration = 2,
    tempo = 3,
    key = 4
};

/** The column of a number, or nothing for a number outside 0 to 4. */
std::optional<SongSortColumn> songSortColumnFromNumber (int column);

/** Stably sorts a song list by one column, upwards or downwards; songs the column does not
    tell apart keep their order.

    Titles and artists compare as UTF-8 bytes read as signed numbers (so "Z" before "a", and
    a non-ASCII letter before both); durations as the play length (the tagged length, else
    the remembered one, else 0). Tempo and key: a song being analysed has no tempo and no
    analysed key (its results are being written), nor has a song without a beat map a tempo;
    songs without the value come first upwards and last downwards.

    Every song is read once before the sort, so a song that an analysis changes meanwhile
    cannot break the order. Takes no lock of the list; the caller holds it. Any thread. */
void sortSongs (std::vector<std::shared_ptr<AnnotatedAudioFile>>& songs, SongSortColumn column, bool descending);
} // namespace kelvo::musical
