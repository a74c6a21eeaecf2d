/*
 * Sorts a song list by reading one value per song into a separate array, ordering that array and
 * then rebuilding the list from it. The small readers at the top decide what a song counts as for
 * a column, and the comparators decide the direction. sortSongs pairs one reader with one
 * comparator per column and hands both to sortByValue, which touches the songs only while reading.
 */
#include "engine/library/SongSortOrders.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace kelvo::musical
{
namespace
{
    bool isTextBefore (const std::string& a, const std::string& b)
    {
        // The casts fix the order whether plain char is signed or not: "é" starts with byte 0xC3,
        // read as -61, so it comes before "Z" (90) and "a" (97).
        return std::lexicographical_compare (a.begin(), a.end(), b.begin(), b.end(), [] (char x, char y) {
            return static_cast<signed char> (x) < static_cast<signed char> (y);
        });
    }

    double playLengthOf (const AnnotatedAudioFile& song)
    {
        double length = song.lengthSecs().count();
        // Written as a negation so that NaN takes the fallback too, along with zero and negative
        // lengths.
        if (! (length > 0.0))
            length = song.lastDuration().value_or (units::Seconds { 0.0 }).count();
        // A NaN must not reach the comparator: it would compare as equal to every number and break
        // the strict weak order that the sort requires.
        return std::isfinite (length) ? length : 0.0;
    }

    bool isRunningMusicalAnalysis (const std::optional<AnnotationStage>& stage)
    {
        // Stem separation does not count, so a song in that stage still sorts by its tempo and
        // key.
        return stage.has_value() && *stage != AnnotationStage::stemSeparation;
    }

    std::optional<double> tempoOf (const AnnotatedAudioFile& song)
    {
        if (isRunningMusicalAnalysis (song.annotationStage()))
            return std::nullopt;

        if (const auto map = song.beatMap())
            return map->tempoIfConstant().beatsPerMinute();
        return std::nullopt;
    }

    std::optional<Key> shownKeyOf (const AnnotatedAudioFile& song)
    {
        // Checked before the analysis stage, so a valid tagged key holds its place even while the
        // song is being analysed.
        if (auto tagged = song.taggedKey(); tagged && tagged->isValid)
            return tagged;

        if (isRunningMusicalAnalysis (song.annotationStage()))
            return std::nullopt;
        return song.analysedKey();
    }

    /** Values before absent ones downwards, after them upwards; strict weak either way. */
    template <typename Value>
    bool isOptionalBefore (const std::optional<Value>& a, const std::optional<Value>& b, bool descending)
    {
        // Upwards gives none, 120, 128 and downwards 128, 120, none; two absent values are equal,
        // so those songs keep their order.
        if (descending)
            return a.has_value() && (! b.has_value() || *b < *a);
        return b.has_value() && (! a.has_value() || *a < *b);
    }

    /** Reads one value per song, sorts their positions stably and reorders the list once. */
    template <typename Value, typename Read, typename Before>
    void sortByValue (std::vector<std::shared_ptr<AnnotatedAudioFile>>& songs, Read read, Before isBefore)
    {
        struct Entry
        {
            Value value;
            size_t position;
        };

        std::vector<Entry> entries;
        entries.reserve (songs.size());
        // A null entry gets the empty value of the column (empty text, 0 or nothing) and stays in
        // the list.
        for (size_t i = 0; i < songs.size(); ++i)
            entries.push_back ({ songs[i] != nullptr ? read (*songs[i]) : Value {}, i });

        std::stable_sort (entries.begin(), entries.end(), [&] (const Entry& a, const Entry& b) { return isBefore (a.value, b.value); });

        std::vector<std::shared_ptr<AnnotatedAudioFile>> sorted;
        sorted.reserve (songs.size());
        // Each position occurs exactly once, so moving the pointers out loses none: values 3, 1, 2
        // give positions 1, 2, 0.
        for (const auto& entry : entries)
            sorted.push_back (std::move (songs[entry.position]));
        songs = std::move (sorted);
    }
} // namespace

std::optional<SongSortColumn> songSortColumnFromNumber (int column)
{
    // The upper bound is the last enumerator, so a column added after `key` has to be named here.
    if (column < 0 || column > static_cast<int> (SongSortColumn::key))
        return std::nullopt;
    return static_cast<SongSortColumn> (column);
}

void sortSongs (std::vector<std::shared_ptr<AnnotatedAudioFile>>& songs, SongSortColumn column, bool descending)
{
    const auto textOrder = [descending] (const std::string& a, const std::string& b) {
        // Descending swaps the arguments instead of negating the result, since a negation would
        // put two equal texts each before the other.
        return descending ? isTextBefore (b, a) : isTextBefore (a, b);
    };

    switch (column)
    {
        case SongSortColumn::title:
            sortByValue<std::string> (songs, [] (const AnnotatedAudioFile& song) { return song.title().toStdString(); }, textOrder);
            break;

        case SongSortColumn::artist:
            sortByValue<std::string> (songs, [] (const AnnotatedAudioFile& song) { return song.artist().toStdString(); }, textOrder);
            break;

        case SongSortColumn::duration:
            sortByValue<double> (songs, playLengthOf, [descending] (double a, double b) { return descending ? a > b : a < b; });
            break;

        case SongSortColumn::tempo:
            sortByValue<std::optional<double>> (songs, tempoOf, [descending] (const auto& a, const auto& b) {
                return isOptionalBefore (a, b, descending);
            });
            break;

        case SongSortColumn::key:
            sortByValue<std::optional<Key>> (songs, shownKeyOf, [descending] (const auto& a, const auto& b) {
                return isOptionalBefore (a, b, descending);
            });
            break;
    }
}
} // namespace kelvo::musical
