#pragma once

#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SongSources.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bridge
{
// The word search of the song lists. The search text is lower-cased (`QString::toLower`) and
// cut at every single space, so two spaces in a row give an empty word, which every song
// matches; an empty text is no search at all. A song matches when every word is a substring of
// one of its texts. GUI thread (the texts are read from the engine).

/** The words of a search text; none for the empty text. */
QStringList searchWords (const QString& searchText);

/** A song's lower-cased texts that the words are looked for in: the file name up to its first
    "." (the whole name when it starts with one), the artist and the title; then, only while
    the song's analysis is not running, its key text and, when it has a beat grid, its tempo cut
    to a whole number. A tempo that is not finite gives no text. */
QStringList searchTextsOf (const SongRecord& song);

/** Whether every word is contained in at least one of the texts; the first word found in none
    decides. */
bool matchesSearchWords (const QStringList& words, const QStringList& texts);

/** The songs, in order, that the search text matches; every song for the empty text. */
std::vector<SongRecord> searchSongs (const SongList& songs, const QString& searchText);
} // namespace bridge
