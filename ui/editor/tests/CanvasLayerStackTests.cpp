/*
 * Checks how the mix editor canvas turns engine flags and canvas state into an ordered stack of
 * layers. The stack tests set values on the fake engine, change the canvas state, make a frame
 * from layout and viewport, then pass it with a table of builders to buildCanvasLayers and compare
 * keys, rectangles and builder calls. Other tests call single layer builders directly or run the
 * whole view on a hand-stepped clock. The fake engine is one shared instance, so the fixture
 * resets it around each test, and a flag must be set before the frame or build meant to read it.
 */
#include "ui/editing/EditItem.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/PendingImport.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/RowBackgroundBand.h"
#include "ui/editor/TimelineMarkerLayer.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using editor::CanvasLayer;
using editor::CanvasState;
using uitest::FakeEngine;

// Plain numbers cast to handles. No object lives at these addresses, so they serve as identities
// only and must not be dereferenced.
constexpr std::uintptr_t mixAddress = 0x700;
constexpr std::uintptr_t songAddress = 0x5000;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

bridge::Handle<MixHandle> mix()
{
    return bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (mixAddress));
}

std::vector<std::string> keysOf (const std::vector<kit::CanvasElement>& elements)
{
    std::vector<std::string> keys;
    for (const auto& element : elements)
        keys.push_back (element.key);
    return keys;
}

// Returns a pointer into the given vector, or null when no element has the key. The pointer dies
// with the vector, so a caller that passes a temporary may use the result only within the same
// full expression.
const kit::CanvasElement* find (const std::vector<kit::CanvasElement>& elements, const std::string& key)
{
    const auto found = std::find_if (elements.begin(), elements.end(), [&] (const auto& element) { return element.key == key; });
    return found == elements.end() ? nullptr : &*found;
}

// The keys of every layer except those listed, in stack order.
std::vector<std::string> layersWithout (std::set<CanvasLayer> absent)
{
    // Casts each index from zero up to canvasLayerCount, so the enum values must be contiguous and
    // in stack order. Comparing the result with keysOf then checks order as well as presence.
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < editor::canvasLayerCount; ++index)
        if (const auto layer = static_cast<CanvasLayer> (index); ! absent.contains (layer))
            keys.push_back (editor::canvasLayerKey (layer));
    return keys;
}

// A two-lane mix on the fake engine (intervals and deck pair off unless a test switches them),
// an 800 × 600 canvas at 10 px per beat, and a slot table whose every builder records its call.
class CanvasLayerStack : public ::testing::Test
{
protected:
    // Also called by hand inside a test that loops over cases, so it must rebuild all the state a
    // case can change on the canvas and in the engine.
    void SetUp() override
    {
        // The engine values go in before the editor state and the song list are made, so both
        // start from a two-lane mix without clips.
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setInt ("mix_numLanes", 2);
        fake.setInt ("mix_nrOfClips", 0);
        fake.setInt ("mix_intervalsEnabled", 0);
        fake.setInt ("mix_deckPairEnabled", 0);
        editorState = std::make_unique<editing::MixEditorState> (mix());
        songList = std::make_unique<editing::SongListModel> (mix());
        viewport.setWidth (800);
        viewport.setContentLength (256);
        canvas = std::make_unique<CanvasState> (*editorState, viewport, *songList);
        // The index is captured by value because each slot needs its own number after the loop
        // ends. A recording builder returns no elements, so a test using this table sees what the
        // stack itself adds.
        for (std::size_t index = 0; index < editor::canvasLayerCount; ++index)
            recording[static_cast<CanvasLayer> (index)] = [this, index] (CanvasState&, const editor::CanvasFrame& frame) {
                called.insert (static_cast<CanvasLayer> (index));
                // Each builder called overwrites this, so after a build it holds the number of
                // songs seen by the last one.
                songsSeen = frame.songs.size();
                return std::vector<kit::CanvasElement> {};
            };
    }
    void TearDown() override
    {
        // The canvas is made from the other two objects, so it is released before them. Resetting
        // an empty pointer does nothing, so the extra run after a test that calls TearDown itself
        // is harmless.
        canvas.reset();
        songList.reset();
        editorState.reset();
        FakeEngine::instance().reset();
    }

    // The layout is read from the engine at this call, so a flag changed later does not alter a
    // frame already made. The length is in beats: 256 at 10 px each give 2560 px of content.
    editor::CanvasFrame frame (double contentLength = 256) const
    {
        return editor::makeCanvasFrame (editor::canvasLayout (mix(), 800, 600), viewport, contentLength);
    }

    std::vector<kit::CanvasElement> build (const editor::CanvasLayerSlots& table)
    {
        // Cleared so that the set describes this build alone; calls from an earlier build would
        // otherwise hide a builder that is no longer asked.
        called.clear();
        return editor::buildCanvasLayers (*canvas, frame(), table);
    }

    // Puts the canvas into a drag by giving it a move operation for one clip. The songs by lane
    // are taken from the editor state at this moment, so clips must be set on the fake engine
    // first.
    void startItemDrag()
    {
        const auto clip = editing::EditItem::ofClip (bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (0x7100)));
        canvas->move = std::make_unique<editing::MoveOperation> (*editorState, std::vector<editing::EditItem> { clip },
                                                                 editorState->songsByLane(), 0, clip, 0.0);
    }

    // One library song not yet analysed: the pending import waits for it.
    void startPendingImportOfAnUnanalysedSong()
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("musicLibrary_numberOfSongs", 1);
        // Every field other than the handle stays zero. The handle has to equal the one given to
        // the pending import, so that the library record and the import speak of the same song.
        SongInfo record {};
        record.song = reinterpret_cast<SongHandle> (songAddress);
        fake.setRecord ("musicLibrary_songInfo", record, 0);
        canvas->pendingImport = std::make_unique<editing::PendingImport> (
            mix(), std::vector { bridge::Handle<SongHandle> (reinterpret_cast<SongHandle> (songAddress)) }, libraryChanged);
        // A failed ASSERT leaves only this helper, not the test that called it; the test would
        // carry on with its remaining checks.
        ASSERT_TRUE (canvas->isWaitingForAnalysis());
    }

    uitest::ManualFrameClock clock;
    editing::TimelineViewport viewport { 800.0, 10.0 };
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editing::SongListModel> songList;
    std::unique_ptr<CanvasState> canvas;
    // Declared after the canvas, so it would be destroyed before it. TearDown releases the canvas,
    // and with it the pending import given this notifier, while the notifier still exists.
    kit::Notifier libraryChanged;
    editor::CanvasLayerSlots recording;
    std::set<CanvasLayer> called;
    std::size_t songsSeen = 0;
};

TEST_F (CanvasLayerStack, LayersArePresentAsTheMixFlagsAndTheCanvasStateSay)
{
    using L = CanvasLayer;
    // Each row switches on a few inputs and lists the layers that must then be missing; all others
    // must be there. The transition combos show the interplay: present with the deck pair on, yet
    // missing once a drag runs as well. The pending import target is present when nothing goes on
    // and goes away during a drag or while a song waits for analysis.
    struct Case
    {
        const char* what;
        bool intervals, deckPair, drag, preview, guides, pendingWaits;
        std::set<CanvasLayer> absent;
    };
    const Case cases[] = {
        { "nothing going on", false, false, false, false, false, false,
          { L::intervalsBand, L::intervalBoxes, L::transitionCombos, L::songDropGhost, L::snapGuides, L::itemDropTarget } },
        { "intervals on", true, false, false, false, false, false,
          { L::transitionCombos, L::songDropGhost, L::snapGuides, L::itemDropTarget } },
        { "the deck pair on", false, true, false, false, false, false,
          { L::intervalsBand, L::intervalBoxes, L::songDropGhost, L::snapGuides, L::itemDropTarget } },
        { "an item drag with the deck pair on", false, true, true, false, true, false,
          { L::intervalsBand, L::intervalBoxes, L::transitionCombos, L::songDropGhost, L::pendingImportTarget } },
        { "a song drop preview", false, false, false, true, false, false,
          { L::intervalsBand, L::intervalBoxes, L::transitionCombos, L::snapGuides, L::itemDropTarget } },
        { "a pending song still analysed", false, false, false, false, false, true,
          { L::intervalsBand, L::intervalBoxes, L::transitionCombos, L::songDropGhost, L::snapGuides, L::itemDropTarget,
            L::pendingImportTarget } },
    };
    for (const auto& c : cases)
    {
        // Starts each case from fresh state, since a drag, preview or pending import left on the
        // canvas would leak into the next row.
        SetUp();
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_intervalsEnabled", c.intervals ? 1 : 0);
        fake.setInt ("mix_deckPairEnabled", c.deckPair ? 1 : 0);
        if (c.drag)
            startItemDrag();
        if (c.preview)
            canvas->dropPreview = editor::SongDropPreview { { 16, 48 }, 1 };
        if (c.guides)
            canvas->snapGuides = { editing::SnapPoint {} };
        if (c.pendingWaits)
            startPendingImportOfAnUnanalysedSong();

        const auto layers = build (recording);
        EXPECT_EQ (keysOf (layers), layersWithout (c.absent)) << c.what;
        for (const auto& layer : layers)
            EXPECT_EQ (layer.hit, kit::HitKind::passThrough) << c.what << ": " << layer.key;
        // A layer that is absent must not have its builder run at all, so its cost is saved and
        // not merely its output dropped.
        EXPECT_EQ (called.contains (L::transitionCombos), ! c.absent.contains (L::transitionCombos)) << c.what;
        // During a drag this layer's key stays in the stack although its builder is skipped, which
        // is why no case lists it as absent.
        EXPECT_EQ (called.contains (L::songGroupFrames), ! c.drag) << c.what << ": the frames are empty during a drag";
        EXPECT_EQ (called.contains (L::clipViews), true) << c.what << ": an empty slot keeps its presence";
        TearDown();
    }
}

TEST_F (CanvasLayerStack, SwitchingIntervalsOnAddsTheirLayersAtTheNextBuild)
{
    // Only compares with null while the temporary vector is still alive, so no pointer outlives
    // the build result.
    const auto intervalsKeys = [] (const std::vector<kit::CanvasElement>& layers) {
        return std::make_pair (find (layers, "layer.03.intervalsBand") != nullptr, find (layers, "layer.08.intervalBoxes") != nullptr);
    };
    EXPECT_EQ (intervalsKeys (build (recording)), std::make_pair (false, false));
    FakeEngine::instance().setInt ("mix_intervalsEnabled", 1);
    // The frame is made before the count is taken because the layout reads the same flag. The
    // difference of 2 therefore covers buildCanvasLayers alone.
    const auto next = frame();
    const int before = FakeEngine::instance().callCount ("mix_intervalsEnabled");
    EXPECT_EQ (intervalsKeys (editor::buildCanvasLayers (*canvas, next, recording)), std::make_pair (true, true));
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_intervalsEnabled") - before, 2) << "asked for each of its two layers";
}

TEST_F (CanvasLayerStack, LayersCoverTheirAreasAndTheStackIsAtLeastTheCanvasWide)
{
    // The viewport's length is separate from the 256 beats given to the frame below, and the stack
    // width follows the latter: 2560 px.
    viewport.setContentLength (4000);
    viewport.scrollTo (300);
    // Needed for the intervals band to exist, as its rectangle is read below.
    FakeEngine::instance().setInt ("mix_intervalsEnabled", 1);
    const auto f = frame (256);
    ASSERT_DOUBLE_EQ (f.scrollX, 300);
    auto layers = editor::buildCanvasLayers (*canvas, f, recording);
    // Captures the vector by reference, so it reads the newest build after the loop below
    // reassigns it. It dereferences the result of find without a check and may be used only for
    // layers known to be present.
    const auto rectOf = [&] (CanvasLayer layer) { return find (layers, editor::canvasLayerKey (layer))->rect; };

    // 256 beats at 10 px are 2560 px: wider than the canvas.
    EXPECT_EQ (rectOf (CanvasLayer::background), QRectF (0, 0, 2560, 600));
    EXPECT_EQ (rectOf (CanvasLayer::ruler), QRectF (0, 8, 2560, 20)) << "across the content";
    // Row layers are as wide as the canvas and start at the scroll position, so they stay in view:
    // x 300, width 800. The ruler and background start at 0 and span the content instead.
    EXPECT_EQ (rectOf (CanvasLayer::intervalsBand), QRectF (300, 36, 800, 30)) << "on its row, moved by the scroll";
    EXPECT_EQ (rectOf (CanvasLayer::tempoBand), QRectF (300, 522, 800, 30));
    EXPECT_EQ (rectOf (CanvasLayer::fileDropRegion), QRectF (300, 0, 800, 600)) << "the full rectangle";

    // Content shorter than the canvas shows: exactly the canvas wide, also for a NaN length.
    for (const double content : { 40.0, notANumber })
    {
        layers = editor::buildCanvasLayers (*canvas, frame (content), recording);
        EXPECT_EQ (rectOf (CanvasLayer::background), QRectF (0, 0, 800, 600)) << content;
    }
}

TEST_F (CanvasLayerStack, DuringAnItemDragTheSongsAreRebuiltFromTheMix)
{
    // The song list was built over an empty mix and has not heard of the clip added since.
    auto& fake = FakeEngine::instance();
    // Changes the engine without telling the song list, so the two sources disagree: 0 songs in
    // the list, 1 in the mix. The size seen by the builders then tells which source the frame was
    // filled from.
    fake.setInt ("mix_nrOfClips", 1);
    fake.setPointer ("mix_clip", reinterpret_cast<void*> (0x7100));
    build (recording);
    EXPECT_EQ (songsSeen, 0u) << "the song list's songs";
    startItemDrag();
    build (recording);
    EXPECT_EQ (songsSeen, 1u) << "the mix's songs at this build";
}

TEST_F (CanvasLayerStack, ARectThatIsNotFiniteIsReportedOncePerBuildByItsFirstKey)
{
    // A copy, so that the recording table stays unchanged for the last check of this test.
    auto table = recording;
    table[CanvasLayer::clipViews] = [] (CanvasState&, const editor::CanvasFrame&) {
        // Two faulty rectangles, one with a NaN position and one with an infinite width, so the
        // test can tell one report per build from one report per element.
        std::vector<kit::CanvasElement> clips (2);
        clips[0].key = "clip.nan";
        clips[0].rect = QRectF (notANumber, 0, 10, 10);
        clips[1].key = "clip.infinite";
        clips[1].rect = QRectF (0, 0, std::numeric_limits<double>::infinity(), 10);
        return clips;
    };
    // One build must print one line and two builds must print two, so the report is limited within
    // a build but not remembered across builds.
    for (const int builds : { 1, 2 })
    {
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < builds; ++i)
            editor::buildCanvasLayers (*canvas, frame(), table);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ (std::count (printed.begin(), printed.end(), '\n'), builds) << printed;
        EXPECT_NE (printed.find ("clip.nan"), std::string::npos) << printed;
        EXPECT_EQ (printed.find ("clip.infinite"), std::string::npos) << printed;
    }

    ::testing::internal::CaptureStderr();
    const auto layers = editor::buildCanvasLayers (*canvas, frame (notANumber), recording);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "") << "a NaN content length keeps the stack finite";
    EXPECT_EQ (find (layers, "layer.01.background")->rect.width(), 800);
}

// The bands painted onto black: each row's colour at its top edge and its middle.
TEST_F (CanvasLayerStack, RowBandsTakeTheLaneColourAndTheDeckPairLook)
{
    struct Case
    {
        // A lane value of -1 matches neither lane 0 nor lane 1, so no lane is soloed or muted. In
        // the last row the solo colour shows at the top edge while the deck pair's dark middle
        // covers it further down.
        const char* what;
        bool deckPair;
        std::int64_t soloedLane, mutedLane;
        QColor lane0Middle, lane0Top, lane1Middle;
    };
    // Expected values are the colour times its opacity, since the ground is black. For grey, 19 ×
    // 0.75 = 14.25 gives 14.
    const QColor grey (14, 16, 17);       // (19, 21, 23) at 75 %
    const QColor pairEdge (17, 20, 21);   // (23, 26, 28) at 75 %
    const QColor pairMiddle (4, 4, 5);    // #0C0D0E at 33 %
    // Here the fourth number is an alpha out of 255: 38 × 70 / 255 is about 10.4, giving 10.
    const QColor soloed (10, 12, 4);      // (38, 44, 15, 70)
    const QColor muted (14, 2, 5);        // (72, 9, 26, 50)
    const Case cases[] = {
        { "plain lanes", false, -1, -1, grey, grey, grey },
        { "a soloed and a muted lane", false, 0, 1, soloed, soloed, muted },
        { "the deck pair", true, -1, -1, pairMiddle, pairEdge, pairMiddle },
        { "the deck pair over a soloed lane", true, 0, -1, pairMiddle, soloed, pairMiddle },
    };
    for (const auto& c : cases)
    {
        // The cases share one engine without a reset, so every flag is written in each case, zeros
        // included; otherwise lane 0 would stay soloed into the deck pair row.
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_deckPairEnabled", c.deckPair ? 1 : 0);
        for (const std::int64_t lane : { 0, 1 })
        {
            fake.setIntFor ("mix_laneSoloState", static_cast<std::uint64_t> (lane), lane == c.soloedLane ? 1 : 0);
            fake.setIntFor ("mix_laneMuteState", static_cast<std::uint64_t> (lane), lane == c.mutedLane ? 1 : 0);
        }
        // Taken before the frame is made, so the two calls allowed cover the layout and the band
        // builder together.
        const int asked = fake.callCount ("mix_deckPairEnabled");
        const auto f = frame();
        const auto bands = editor::buildLaneBandsLayer (*canvas, f);
        EXPECT_EQ (fake.callCount ("mix_deckPairEnabled") - asked, 2) << c.what << ": asked once per lane";
        ASSERT_EQ (keysOf (bands), (std::vector<std::string> { "laneBand.0", "laneBand.1" })) << c.what;

        QImage image (800, 600, QImage::Format_ARGB32);
        image.fill (Qt::black);
        QPainter painter (&image);
        for (const auto& band : bands)
        {
            EXPECT_EQ (band.hit, kit::HitKind::passThrough) << c.what;
            band.paint (painter, band);
        }
        // Ends painting before the pixels are read back from the image.
        painter.end();
        const auto& rows = f.layout.laneRows;
        const auto middle = [] (const editor::CanvasRect& row) { return static_cast<int> ((row.top + row.bottom) / 2); };
        uitest::expectPixel (image, 400, middle (rows[0]), c.lane0Middle);
        uitest::expectPixel (image, 400, static_cast<int> (rows[0].top), c.lane0Top);
        uitest::expectPixel (image, 400, middle (rows[1]), c.lane1Middle);
    }

    // Intervals are off here, yet their band builder still returns its element when called
    // directly. Whether the layer appears is decided by the stack, not by this builder.
    const auto f = frame();
    for (const auto& band : { editor::buildTempoBandLayer (*canvas, f), editor::buildIntervalsBandLayer (*canvas, f) })
    {
        ASSERT_EQ (band.size(), 1u);
        EXPECT_EQ (band.front().hit, kit::HitKind::passThrough);
    }
    EXPECT_EQ (editor::buildTempoBandLayer (*canvas, f).front().rect, QRectF (0, 522, 800, 30));
}

TEST_F (CanvasLayerStack, TheTimelineMarkerIsAWhiteLineAtTheAnchorBeatOverTheGridArea)
{
    // Sets the anchor beat: 12.5 beats at 10 px put the line at x = 125. The anchor alone shows
    // nothing; the marker flag must be set too.
    viewport.beginGestureAt (12.5);
    EXPECT_TRUE (editor::buildTimelineMarkerLayer (*canvas, frame()).empty());
    canvas->markerShown.set (true);
    const auto marker = editor::buildTimelineMarkerLayer (*canvas, frame());
    ASSERT_EQ (marker.size(), 1u);
    // From y = 36 a height of 556 ends at 592, which is 8 px above the bottom of the canvas.
    EXPECT_EQ (marker.front().rect, QRectF (125, 36, 1, 556));
    EXPECT_EQ (marker.front().hit, kit::HitKind::passThrough);
}

TEST_F (CanvasLayerStack, TheLayoutReadsEachLaneCollapsedFlagAndTheIntervalsFlag)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_numLanes", 3);
    fake.setIntFor ("mix_laneCollapsedState", 1, 1);
    auto layout = editor::canvasLayout (mix(), 800, 600, 150);
    EXPECT_EQ (layout.collapsed, (std::vector<bool> { false, true, false }));
    // 72 px without the intervals row and 102 px with it: the row pushes the lanes down by its own
    // 30 px.
    EXPECT_EQ (layout.laneArea.top, 36 + 36) << "intervals off";
    fake.setInt ("mix_intervalsEnabled", 1);
    layout = editor::canvasLayout (mix(), 800, 600, 96);
    EXPECT_EQ (layout.laneArea.top, 36 + 30 + 36) << "below the intervals row";
    EXPECT_EQ (layout.laneHeight, 96);
}

// The view: it builds the stack for its size, follows the viewport's scroll both ways and
// rebuilds when the marker is shown.
TEST_F (CanvasLayerStack, TheCanvasViewBuildsItsStackAndTiesItsScrollToTheViewport)
{
    editor::CanvasLayerSlots table;
    editor::addRowBandAndMarkerBuilders (table);
    editor::MixEditorCanvas view (*editorState, viewport, *songList, table, clock.clock());
    view.resize (800, 600);
    view.show();
    // The view builds from this clock, so the test steps a frame before it looks at the result.
    clock.frame();
    EXPECT_EQ (view.lastFrame().stackWidth, 2560);
    // The reference is kept across rebuilds, but elements are looked up anew each time because a
    // rebuild may replace them.
    const auto& layerCanvas = view.layerCanvas();
    ASSERT_NE (layerCanvas.elementFor ("layer.04.laneBands"), nullptr);
    EXPECT_EQ (layerCanvas.elementFor ("layer.04.laneBands")->children.size(), 2u);
    EXPECT_EQ (layerCanvas.elementFor ("timelineMarker.line"), nullptr);

    // Neither direction waits for a frame: the other side is expected to hold the new scroll
    // position at once.
    viewport.scrollTo (120);
    EXPECT_EQ (view.layerCanvas().scrollX().get(), 120);
    view.layerCanvas().scrollX().set (40);
    EXPECT_EQ (viewport.scrollPosition(), 40);
    // Content x 140 less the scroll of 40 is 100 in the canvas, while y stays at 10.
    EXPECT_EQ (view.state().globalFromContent ({ 140, 10 }), QPointF (view.layerCanvas().mapToGlobal (QPoint (100, 10))))
        << "a content point is where the scrolled canvas shows it";

    view.state().markerShown.set (true);
    clock.frame();
    EXPECT_NE (layerCanvas.elementFor ("timelineMarker.line"), nullptr);
    EXPECT_EQ (view.lastFrame().scrollX, 40);
}

TEST_F (CanvasLayerStack, TheCanvasViewRedrawsForTheLiveStateItStartsAndEndsItWhenItGoes)
{
    int builds = 0;
    editor::CanvasLayerSlots table;
    // The navigation layer is present in every case of the presence test, so its builder works as
    // a counter of whole builds.
    table[CanvasLayer::navigation] = [&builds] (CanvasState&, const editor::CanvasFrame&) {
        ++builds;
        return std::vector<kit::CanvasElement> {};
    };
    {
        // Lives in an inner scope so that its destructor runs before the final check, while the
        // editor state still exists.
        editor::MixEditorCanvas view (*editorState, viewport, *songList, table, clock.clock());
        view.resize (800, 600);
        view.startLive ({});
        ASSERT_TRUE (editorState->isLive());
        clock.frame();
        const int started = builds;
        EXPECT_GT (started, 0);

        struct Change
        {
            const char* what;
            std::function<void()> change;
        };
        const Change changes[] = {
            { "the canvas playhead", [&] { editorState->canvasPlayhead.set (editorState->canvasPlayhead.get() + 1); } },
            { "the range selection", [&] { editorState->setRangeSelection (1, 8.0); } },
            { "the free positioning", [&] { editorState->freePositioning.set (! editorState->freePositioning.get()); } },
            { "the viewport", [&] { viewport.scrollTo (viewport.scrollPosition() + 10); } },
        };
        // Each change is made twice before one frame, and a single build must follow. The free
        // positioning flag is back at its old value after two flips and still has to cause that
        // build, so a change counts even when the end value is the same.
        for (const auto& c : changes)
        {
            const int before = builds;
            c.change();
            c.change();
            clock.frame();
            EXPECT_EQ (builds, before + 1) << c.what << ": one build at the next frame";
        }
    }
    EXPECT_FALSE (editorState->isLive()) << "the canvas that started the live state ends it";
}

TEST (CanvasLayerStackDeathTest, WithoutTheDeckPairFlagTheBuildNamesTheMissingFunction)
{
    // The statement runs in a child process, with its own state since the fixture is not used. The
    // builder table is empty, so no layer builder can be what asks for the hidden function. If the
    // build survives, _Exit ends the child without the expected message and the test fails.
    EXPECT_DEATH (
        {
            uitest::CountingResolver resolver;
            resolver.hide ("mix_deckPairEnabled");
            FakeEngine::instance().reset();
            FakeEngine::instance().setInt ("mix_numLanes", 2);
            editing::MixEditorState editorState (mix());
            editing::SongListModel songList (mix());
            editing::TimelineViewport viewport (800.0, 10.0);
            CanvasState canvas (editorState, viewport, songList);
            const auto frame = editor::makeCanvasFrame (editor::canvasLayout (mix(), 800, 600), viewport, 256);
            editor::buildCanvasLayers (canvas, frame, {});
            std::_Exit (3);
        },
        "Mixwell: engine function not found: mix_deckPairEnabled");
}
} // namespace
