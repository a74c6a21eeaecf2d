/*
 * Drives the song row of the mix editor and its tempo readout against a scripted engine, checking
 * texts, colours, geometry and the tooltip. The helper scriptGroup resets the fake and describes a
 * song of one clip; scriptTempo then says which tempo holds at which beat, and the row or readout
 * built afterwards is questioned or rendered. That order matters, because the reset wipes earlier
 * answers. The tempo range comes from the clip's ends unless transitions move it inwards.
 */
#include "ui/bridge/KeyBadge.h"
#include "ui/editing/EditItem.h"
#include "ui/editor/ClipEditor.h"
#include "ui/editor/MixSongRow.h"
#include "ui/editor/TempoReadout.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

const auto mix = handleAt<MixHandle> (0x1000);
constexpr std::uintptr_t clipAddress = 0x201;
constexpr std::uintptr_t songAddress = 0x10;
const QColor boxColour { 0x13, 0x15, 0x17 };

// The mix timeline's tempo by beat: `tempoAt` answers each call from the beat it is asked about.
void scriptTempo (std::map<double, double> tempoByBeat)
{
    auto& fake = FakeEngine::instance();
    // The map is captured by copy because the handler runs long after this function has returned.
    fake.onCall ("mixTimeline_tempoAtBeat", [&fake, tempoByBeat] {
        // This relies on the fake logging a call before it runs the handler, so that the last
        // entry is the call being answered.
        const auto call = fake.calls().back();
        // The beat is the last argument, so the text after the last comma is parsed; from "64)"
        // stod reads 64 and stops at the bracket.
        const double beat = std::stod (call.substr (call.rfind (", ") + 2));
        // The lookup compares doubles exactly, which works for whole beats such as 16 or 64. A
        // beat that was not scripted answers -1.0, so a read at the wrong place shows up in the
        // result.
        const auto found = tempoByBeat.find (beat);
        fake.setReal ("mixTimeline_tempoAtBeat", found != tempoByBeat.end() ? found->second : -1.0);
    });
}

// One clip [0, 64] of a song titled "Song" by "Artist", analysed at `analysed` BPM.
editing::Song scriptGroup (double analysed, const char* title = "Song")
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    SongInfo source {};
    source.artist = "Artist";
    source.title = title;
    // This handle is also the key for the song's own answers, such as songInfo_fileName@0x10.
    source.song = reinterpret_cast<SongHandle> (songAddress);
    fake.setRecord ("mixClip_sourceSongInfo", source, clipAddress);
    fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 0.0, 64.0 }, clipAddress);
    // The fake's local beat map of a clip is the clip's own address.
    fake.setRealFor ("beatMap_bpm", clipAddress, analysed);
    // The key spells out clipAddress in hex, so the two must be changed together.
    fake.setText ("mixClip_key@0x201", "8A");
    return editing::Song { 0, { handleAt<MixClipHandle> (clipAddress) }, {} };
}

// The percentage is the whole-BPM start tempo over the analysed one, minus one: 120 / 125 gives
// -4.0%, and 260 / 125 gives +108.0% although the text stops at 240. Unrounded, 120.4 would give
// -3.7%.
TEST (MixSongRow, TempoReadoutTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double start, end, analysed;
        const char* tempo;
        const char* speed;
    };
    const Case cases[] = {
        { 120, 126, 125, "120 - 126", "" },   // a ramp shows no percentage
        { 120, 120, 125, "120", "-4.0%" },    // slowed down
        { 125, 125, 125, "125", "+0.0%" },
        { 130, 130, 125, "130", "+4.0%" },    // sped up
        { 260, 260, 125, "240", "+108.0%" },  // the text clamps, the percentage does not
        { 30, 30, 125, "40", "-76.0%" },
        { 120.4, 120.4, 125, "120", "-4.0%" }, // rounded to whole BPM first
        { 120, 120, 0, "120", "" },           // no speed for an unusable analysed tempo
        { 120, 120, nan, "120", "" },
        { 120, 120, -5, "120", "" },
    };
    for (const auto& c : cases)
    {
        const auto group = scriptGroup (c.analysed);
        // With no transitions in the group, the range is read at the clip's two ends, beats 0 and
        // 64.
        scriptTempo ({ { 0.0, c.start }, { 64.0, c.end } });
        editor::MixSongRow row (mix, group, false);
        const auto& content = row.tempoReadout().content();
        EXPECT_EQ (editor::TempoReadout::tempoText (content), c.tempo) << c.start << " " << c.analysed;
        EXPECT_EQ (editor::TempoReadout::speedChangeText (content), c.speed) << c.start << " " << c.analysed;
    }
    // bpmText itself keeps the fraction, so the rounding to whole BPM in the cases above happens
    // before it. Not a number falls to the lower limit, 40.
    EXPECT_EQ (editor::bpmText (127.5), "127.5");
    EXPECT_EQ (editor::bpmText (nan), "40");
}

TEST (MixSongRow, TheRangeRunsBetweenTheTransitionsIntoAndOutOfTheGroup)
{
    auto group = scriptGroup (125);
    auto& fake = FakeEngine::instance();
    const auto into = handleAt<MixClipTransitionHandle> (0x401);
    const auto outOf = handleAt<MixClipTransitionHandle> (0x402);
    fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { -8.0, 16.0 }, 0x401);
    fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { 48.0, 72.0 }, 0x402);
    // The outgoing transition is listed first on purpose: code that took the first entry as the
    // incoming one would read beat 72, which answers -1.0.
    group.transitions = { outOf, into };
    scriptTempo ({ { 16.0, 126.0 }, { 48.0, 120.0 } });
    const auto range = editor::rowTempoRange (mix, group);
    EXPECT_EQ (range.low, 126.0) << "the end of the incoming transition";
    EXPECT_EQ (range.high, 120.0) << "the start of the outgoing one; not sorted";
}

TEST (MixSongRow, ReadoutLook)
{
    scriptGroup (125);
    scriptTempo ({ { 0.0, 125.0 }, { 64.0, 125.0 } });
    editor::TempoReadout readout ({ 125.0, 125.0, 125.0, "Artist - Song" });
    EXPECT_EQ (readout.size(), QSize (108, 20));
    const auto image = uitest::UiTestApp::render (readout, readout.size());
    uitest::expectPixel (image, 4, 10, boxColour);
    uitest::expectPixel (image, 104, 10, boxColour);
    // "+0.0%" is dimmed: 455054 at 0.75 over the box, never brighter.
    const QColor dimmed = QColor::fromRgbF (0.75f * 0x45 / 255.0f + 0.25f * 0x13 / 255.0f, 0.75f * 0x50 / 255.0f + 0.25f * 0x15 / 255.0f,
                                            0.75f * 0x54 / 255.0f + 0.25f * 0x17 / 255.0f);
    bool foundDimmed = false;
    int brightest = 0;
    // The scan covers just the columns where the percentage is drawn, so the brighter tempo text
    // further left cannot affect the result.
    for (int x = 70; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
        {
            foundDimmed = foundDimmed || uitest::pixelIs (image, x, y, dimmed, 4);
            brightest = std::max (brightest, qGray (image.pixel (x, y)));
        }
    EXPECT_TRUE (foundDimmed);
    // The dimmed colour has a grey value of 62, which puts the limit at 68; 455054 at full
    // strength would be 76 and fail.
    EXPECT_LT (brightest, qGray (dimmed.rgb()) + 6);

    // Any other change is drawn in AFB9BD, at full strength.
    readout.setContent ({ 120.0, 120.0, 125.0, "Artist - Song" });
    const auto changed = uitest::UiTestApp::render (readout, readout.size());
    int brightestChanged = 0;
    for (int x = 70; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
            brightestChanged = std::max (brightestChanged, qGray (changed.pixel (x, y)));
    // AFB9BD has a grey value of 182, so some pixel must exceed 136. The slack allows for thin
    // strokes that do not reach the full colour.
    EXPECT_GT (brightestChanged, qGray (QColor (0xAF, 0xB9, 0xBD).rgb()) * 3 / 4);
}

TEST (MixSongRow, TooltipNamesTheSongAndItsAnalysedTempoAfterASecond)
{
    const auto group = scriptGroup (125);
    scriptTempo ({ { 0.0, 120.0 }, { 64.0, 120.0 } });
    editor::MixSongRow row (mix, group, false);
    auto& readout = row.tempoReadout();
    EXPECT_EQ (readout.toolTip().text(), "Artist - Song \nAnalysed BPM: 125.0");
    row.resize (360, 40);
    row.show();
    // The enter event is built and sent by hand, so the hover does not depend on where the real
    // pointer is.
    QEnterEvent enter (QPointF (5, 5), QPointF (5, 5), readout.mapToGlobal (QPointF (5, 5)));
    QApplication::sendEvent (&readout, &enter);
    EXPECT_TRUE (readout.toolTip().waiting());
    EXPECT_FALSE (readout.toolTip().shown());
    // Three seconds is just an upper bound for the wait; it leaves a slow machine room beyond the
    // one-second delay.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return readout.toolTip().shown(); }, std::chrono::seconds (3)));
}

// The brightest text pixel colour found in `area`: the title's colour where its strokes are solid.
bool areaHolds (const QImage& image, const QRect& area, const QColor& colour)
{
    // QRect's bottom and right are the last row and column inside it, hence the inclusive
    // comparisons. The tolerance of 2 keeps the two title colours apart, as their red values
    // differ by 17.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (uitest::pixelIs (image, x, y, colour, 2))
                return true;
    return false;
}

TEST (MixSongRow, TitleArtworkAndKey)
{
    const QColor selectedTitle { 0xF4, 0xF7, 0xF7 };
    const QColor title { 0xE3, 0xE8, 0xEA };
    const auto group = scriptGroup (125, "Long Night");
    scriptTempo ({ { 0.0, 120.0 }, { 64.0, 120.0 } });
    editor::MixSongRow row (mix, group, false);
    EXPECT_EQ (row.title(), "Long Night");
    EXPECT_EQ (row.keyBadge().content().key, "8A");
    // The row is not shown here, so isVisible would be false either way; isVisibleTo asks whether
    // the highlight would appear along with the row.
    EXPECT_FALSE (row.artworkHighlight().isVisibleTo (&row));

    auto image = uitest::UiTestApp::render (row, QSize (360, 40));
    EXPECT_TRUE (areaHolds (image, row.titleRect(), title));
    EXPECT_FALSE (areaHolds (image, row.titleRect(), selectedTitle));
    row.setSelected (true);
    EXPECT_TRUE (row.artworkHighlight().isVisibleTo (&row));
    image = uitest::UiTestApp::render (row, QSize (360, 40));
    // The plain title colour is not ruled out here, since the soft edges of brighter strokes may
    // pass through it.
    EXPECT_TRUE (areaHolds (image, row.titleRect(), selectedTitle));
    // The readout sits at the right end, 8 px in.
    EXPECT_EQ (row.tempoReadout().geometry(), QRect (360 - 8 - 108, 10, 108, 20));

    // Without a title the file name up to its first dot.
    const auto untitled = scriptGroup (125, "");
    // This has to follow scriptGroup, whose reset would drop it. The name has two dots, to tell
    // "night" from "night.drive".
    FakeEngine::instance().setText ("songInfo_fileName@0x10", "night.drive.flac");
    editor::MixSongRow fileRow (mix, untitled, false);
    EXPECT_EQ (fileRow.title(), "night");
}

TEST (MixSongRow, TheKeyIsTheFirstPitchedClipsWithItsOffset)
{
    auto group = scriptGroup (125);
    auto& fake = FakeEngine::instance();
    const std::uintptr_t second = 0x202;
    // The second clip gets a copy of the first one's song info, so both clips belong to the same
    // song.
    fake.setRecord ("mixClip_sourceSongInfo", fake.recordResult<SongInfo> ("mixClip_sourceSongInfo", clipAddress), second);
    // The first clip has no scripted offset and is passed over, so the badge takes both the key
    // and the offset from this one.
    fake.setRealFor ("mixClip_pitchOffset", second, 2.0);
    fake.setText ("mixClip_key@0x202", "10A");
    group.clips.push_back (handleAt<MixClipHandle> (second));
    scriptTempo ({ { 0.0, 120.0 }, { 64.0, 120.0 } });
    editor::MixSongRow row (mix, group, false);
    EXPECT_EQ (row.keyBadge().content().key, "10A");
    EXPECT_EQ (row.keyBadge().content().pitch, 2);
}
} // namespace
