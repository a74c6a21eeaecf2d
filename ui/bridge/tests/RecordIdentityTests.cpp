/*
 * Pins down when bridge values count as equal and how values are read from and written as text.
 * Song records compare by the song's handle, handles by kind and address, and time ranges by their
 * two numbers. The stem test follows the queries sent to the fake engine, one for each kind. The
 * remaining tests are tables of exact input and output, so a change in a printed form shows up
 * here first.
 */
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SongSources.h"
#include "ui/bridge/TimeRange.h"
#include "ui/kit/EnumText.h"
#include "ui/kit/NumberEntry.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

// The address only serves as an identity and is never read through, so small made-up numbers will
// do. The other fields stay at zero.
SongInfo songInfo (std::uintptr_t song, const char* title, const char* artist)
{
    return SongInfo { 0, title, artist, 0.0, reinterpret_cast<SongHandle> (song) };
}
} // namespace

// Two calls for one song give two records; they are one song, whatever texts they copied.
TEST (RecordIdentity, RecordsOfOneSongAreEqualAndKindsNeverMeet)
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    fake.setRecord ("musicLibrary_songInfo", songInfo (0x100, "Old title", "Artist"), 0);
    const auto first = bridge::SongRecord::fromInfo (MIXWELL_ENGINE (musicLibrary_songInfo) (0));
    // Replaces the record under the same key 0, so the second query returns the same handle,
    // 0x100, with another title.
    fake.setRecord ("musicLibrary_songInfo", songInfo (0x100, "Renamed", "Artist"), 0);
    const auto second = bridge::SongRecord::fromInfo (MIXWELL_ENGINE (musicLibrary_songInfo) (0));
    EXPECT_EQ (first, second);
    // The reverse case: the same texts as the first record, but handle 0x101, so a different song.
    EXPECT_NE (first, bridge::SongRecord::fromInfo (songInfo (0x101, "Old title", "Artist")));
    fake.reset();

    // Handles of two kinds at one address are different items; lists compare position by position.
    using Item = std::variant<bridge::Handle<MixClipHandle>, bridge::Handle<MixClipTransitionHandle>>;
    // A variant compares which alternative it holds before the value, so the shared address 0x200
    // does not make these equal.
    EXPECT_NE (Item (handleAt<MixClipHandle> (0x200)), Item (handleAt<MixClipTransitionHandle> (0x200)));
    EXPECT_EQ (Item (handleAt<MixClipHandle> (0x200)), Item (handleAt<MixClipHandle> (0x200)));
    // Comparing handles of two kinds directly must not even compile; only a wrapper such as the
    // variant above can hold both.
    static_assert (! std::equality_comparable_with<bridge::Handle<MixClipHandle>, bridge::Handle<MixClipTransitionHandle>>);
    const std::vector clips { handleAt<MixClipHandle> (0x200), handleAt<MixClipHandle> (0x201) };
    EXPECT_EQ (clips, (std::vector { handleAt<MixClipHandle> (0x200), handleAt<MixClipHandle> (0x201) }));
    // The same two handles in another order make a different list, and so does a shorter list that
    // matches as far as it goes.
    EXPECT_NE (clips, (std::vector { handleAt<MixClipHandle> (0x201), handleAt<MixClipHandle> (0x200) }));
    EXPECT_NE (clips, (std::vector { handleAt<MixClipHandle> (0x200) }));
    const std::vector transitions { handleAt<MixClipTransitionHandle> (0x300) };
    EXPECT_EQ (std::pair (clips, transitions), std::pair (clips, transitions));
    EXPECT_NE (std::pair (clips, transitions), std::pair (clips, std::vector<bridge::Handle<MixClipTransitionHandle>> {}));
}

TEST (RecordIdentity, RangesWithANaNEndAreUnequalEvenToThemselves)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ ((bridge::TimeRange { 1.0, 2.0 }), (bridge::TimeRange { 1.0, 2.0 }));
    EXPECT_NE ((bridge::TimeRange { 1.0, 2.0 }), (bridge::TimeRange { 1.0, 2.5 }));
    // NaN equals nothing, itself included, so one NaN end is enough to make a range differ from
    // its own copy. Code that looks for changes by comparing ranges would see such a range as
    // changed each time.
    for (const bridge::TimeRange range : { bridge::TimeRange { nan, 2.0 }, bridge::TimeRange { 1.0, nan } })
    {
        const auto same = range;
        EXPECT_FALSE (range == same);
    }
}

TEST (RecordIdentity, StemsAreAskedForByKindAndOnlyRealRecordsYielded)
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    const bridge::SongRecord song = bridge::SongRecord::fromInfo (songInfo (0x100, "Song", "Artist"));
    // With no stem recorded the result is empty, yet all four kinds are still asked for.
    EXPECT_TRUE (bridge::stemsOf (song).empty());
    EXPECT_EQ (fake.callCount ("songInfo_stem"), 4);
    // Only vocals (kind 2): one record.
    fake.setRecord ("songInfo_stem", songInfo (0x110, "Song (vocals)", "Artist"), 0x100 * 8 + 2);
    // The record is filed under song * 8 + kind, here 0x100 * 8 + 2 = 0x802, so kinds 0, 1 and 3
    // still find nothing and are left out.
    const auto stems = bridge::stemsOf (song);
    ASSERT_EQ (stems.size(), 1u);
    EXPECT_EQ (stems[0].song, handleAt<SongHandle> (0x110));
    // The log also holds the four calls of the first query, so only the last four are compared.
    // They show the kinds asked in order from 0 to 3, without stopping at the one found.
    const auto calls = fake.calls();
    EXPECT_EQ ((std::vector<std::string> { calls.end() - 4, calls.end() }),
               (std::vector<std::string> { "songInfo_stem(0x100, 0)", "songInfo_stem(0x100, 1)", "songInfo_stem(0x100, 2)",
                                           "songInfo_stem(0x100, 3)" }));
    fake.reset();
}

// A typed number that cannot be read, or reads as no finite number, gives none (a NaN tempo
// would otherwise reach the engine).
TEST (NumberEntry, OnlyAWholeFiniteNumberIsRead)
{
    struct Case
    {
        const char* text;
        std::optional<double> value;
    };
    // Spaces around the number are allowed, but the rest must be used up: "12a" gives none rather
    // than 12. "1e999" is well formed but too large for a double, so it gives none too.
    const Case cases[] = {
        { "124.5", 124.5 }, { " 128 ", 128.0 }, { "-3", -3.0 }, { "+2.5", 2.5 }, { "1e2", 100.0 }, { ".5", 0.5 },
        { "12a", std::nullopt }, { "", std::nullopt }, { "   ", std::nullopt }, { "1.2.3", std::nullopt }, { "nan", std::nullopt },
        { "NaN", std::nullopt }, { "inf", std::nullopt }, { "-infinity", std::nullopt }, { "1e999", std::nullopt },
        { "0x10", std::nullopt }, { "+-1", std::nullopt }, { "1,5", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kit::parseNumberEntry (c.text), c.value) << '"' << c.text << '"';
}

TEST (ValueTexts, EnumerationsAndRecordsPrintInTheirFixedForms)
{
    EXPECT_EQ (kit::enumText (bridge::StemKind::bass), "StemType.bass");
    EXPECT_EQ (kit::enumText (bridge::StemKind::other), "StemType.other");
    // A value without a name prints its number after the same prefix.
    EXPECT_EQ (kit::enumText (static_cast<bridge::StemKind> (7)), "StemType.7");
    EXPECT_EQ (kit::snapPositionText (1.5, "SnapTargetType.grid"), "SnapPosition{position: 1.5, type: SnapTargetType.grid}");
    // The inner position is passed in as finished text and set into the result unchanged.
    EXPECT_EQ (kit::snapResultText (-2.0, kit::snapPositionText (4.0, "SnapTargetType.itemEdge")),
               "SnapResult{delta: -2.0, snapPosition: SnapPosition{position: 4.0, type: SnapTargetType.itemEdge}}");
    // The flags alternate between true and false, so swapping two neighbouring arguments would
    // change the text.
    EXPECT_EQ (kit::selectionRangeBoundaryText ("(0.0, 4.0)", true, false, true, false),
               "SelectionRangeBoundary(beatRange: (0.0, 4.0), includeClipsInLane: true, includeEffectBlocksInLane: false, "
               "includeIntervals: true, includeTempoTargets: false)");
    // The newline at the end belongs to the form.
    EXPECT_EQ (kit::mixClipGroupText ("Song"), "MixClipGroup {song: Song}\n");
    EXPECT_EQ (kit::preferenceText ("showAudioCPUMeter", kit::flagText (true)), "showAudioCPUMeter(true)");
    struct Real
    {
        double value;
        const char* text;
    };
    // Whole numbers keep a ".0", large ones use a signed exponent, and 0.1 prints in its short
    // form rather than with the digits of its binary value.
    for (const Real r : { Real { 0.1, "0.1" }, Real { 2.0, "2.0" }, Real { 1e21, "1e+21" }, Real { -0.25, "-0.25" },
                          Real { std::nan (""), "NaN" }, Real { -INFINITY, "-Infinity" } })
        EXPECT_EQ (kit::realText (r.value), r.text);
}
