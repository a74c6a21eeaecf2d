/*
 * Filters songs by the words of a search text. The search is split once, then each song's
 * lower-case texts are gathered and tested; lower-casing both sides is what makes the match ignore
 * case.
 */
#include "ui/bridge/SongSearch.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/SongLabel.h"

#include <cmath>

namespace bridge
{
QStringList searchWords (const QString& searchText)
{
    if (searchText.isEmpty())
        return {};
    // Doubled or trailing spaces give empty words, which any text contains, so they exclude
    // nothing.
    return searchText.toLower().split (' ', Qt::KeepEmptyParts);
}

QStringList searchTextsOf (const SongRecord& song)
{
    QStringList texts;
    texts << songFileStem (song.song).toLower()
          << song.artist.toLower() << song.title.toLower();
    // During analysis only the file stem, artist and title can match; key and tempo are left out.
    if (MIXWELL_ENGINE (songMusicalAnatomy_isAnalysing) (song.song))
        return texts;

    texts << borrowedText (MIXWELL_ENGINE (songInfo_key) (song.song)).toLower();
    if (! MIXWELL_ENGINE (songMusicalAnatomy_beatMap) (song.song).isNull())
    {
        // A tempo outside the 64-bit range has no whole-number text either.
        const double tempo = std::trunc (MIXWELL_ENGINE (songInfo_bpm) (song.song));
        // A tempo of 128.9 is found by "128", not "129". The range check keeps the conversion to
        // qint64 defined.
        if (std::isfinite (tempo) && std::abs (tempo) < 9.0e18)
            texts << QString::number (static_cast<qint64> (tempo));
    }
    return texts;
}

bool matchesSearchWords (const QStringList& words, const QStringList& texts)
{
    // Each word may match in a different text, for example one in the artist and another in the
    // title.
    for (const auto& word : words)
    {
        bool found = false;
        for (const auto& text : texts)
            if (text.contains (word))
            {
                found = true;
                break;
            }
        if (! found)
            return false;
    }
    return true;
}

std::vector<SongRecord> searchSongs (const SongList& songs, const QString& searchText)
{
    const auto words = searchWords (searchText);
    std::vector<SongRecord> shown;
    // An empty search keeps all songs without gathering their texts, which spares the engine
    // calls.
    for (const auto& song : songs)
        if (words.isEmpty() || matchesSearchWords (words, searchTextsOf (song)))
            shown.push_back (song);
    return shown;
}
} // namespace bridge
