#include "ClipCanvasFixture.h"

#include "ui/editing/MoveOperation.h"
#include "ui/kit/marks/EmptyMixHint.h"
#include "ui/testing/CountingResolver.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
using cliptest::ClipCanvas;
using uitest::FakeClipMix;
using uitest::FakeEngine;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

std::string keyOf (std::uintptr_t clip)
{
    return editor::clipKey (FakeClipMix::clip (clip));
}

// At 10 px a beat an 800 px view shows beats 0 to 80 from a scroll of 0; clips are built within
// 100 px of it on either side, both limits strict.
TEST_F (ClipCanvas, ClipsAreBuiltOnlyWithinAHundredPixelsOfTheView)
{
    viewport->scrollTo (200.0);
    struct Case
    {
        const char* what;
        FakeClipMix::Clip clip;
        bool built;
    };
    const Case cases[] = {
        { "starting at scroll + width + 100", { 0x1000, 0, 110.0, 120.0 }, false },
        { "starting a pixel before it", { 0x1100, 0, 109.9, 120.0 }, true },
        { "ending at scroll − 100", { 0x1200, 1, 0.0, 10.0 }, false },
        { "ending a pixel after it", { 0x1300, 1, 0.0, 10.1 }, true },
        { "across the whole view", { 0x1400, 2, 0.0, 400.0 }, true },
    };
    for (const auto& c : cases)
        fakeMix->add (c.clip);
    rebuild();
    for (const auto& c : cases)
        EXPECT_EQ (element (keyOf (c.clip.address)) != nullptr, c.built) << c.what;
}

// A clip's view stands on its lane row: 1 px in from its start and 2 px short of its end, the
// layout's clip height on an expanded lane and 30 px on a collapsed one.
TEST_F (ClipCanvas, AClipStandsOnItsLaneRowInsetAndAsHighAsItsLane)
{
    fakeMix->add ({ 0x1000, 1, 4.0, 12.0 });
    fakeMix->add ({ 0x1100, 2, 20.0, 30.0 });
    FakeEngine::instance().setIntFor ("mix_laneCollapsedState", 2, 1);
    rebuild();

    const auto* expanded = element (keyOf (0x1000));
    ASSERT_NE (expanded, nullptr);
    EXPECT_EQ (expanded->rect, QRectF (41.0, laneRow (1).top, 80.0 - 3.0, frame().layout.clipHeight));
    const auto* collapsed = element (keyOf (0x1100));
    ASSERT_NE (collapsed, nullptr);
    EXPECT_EQ (collapsed->rect, QRectF (201.0, laneRow (2).top, 100.0 - 3.0, 30.0));
    EXPECT_TRUE (expanded->clip) << "a clip's view clips what it holds";
}

// During a drag the dragged clip keeps its key and paints after every clip at rest, and each
// clip at rest that the moving clips would cover is shaded black at 25 % over exactly those beats.
TEST_F (ClipCanvas, ADraggedClipPaintsLastAndShadesWhatItWouldCover)
{
    const auto moved = fakeMix->add ({ 0x1000, 0, 0.0, 8.0 });
    fakeMix->add ({ 0x1100, 0, 12.0, 20.0 });
    fakeMix->add ({ 0x1200, 1, 12.0, 20.0 });
    rebuild();
    const auto item = editing::EditItem::ofClip (moved);
    canvas().move = std::make_unique<editing::MoveOperation> (*editorState, std::vector { item }, editorState->songsByLane(), 0, item, 0.0);
    canvas().move->updateTarget (0, 10.0);
    const auto layer = editor::placeClipsOnCanvas (canvas(), frame());

    std::vector<std::string> keys;
    for (const auto& child : layer)
        keys.push_back (child.key);
    EXPECT_EQ (keys, (std::vector<std::string> { keyOf (0x1100), keyOf (0x1100) + ".covered", keyOf (0x1200), keyOf (0x1000) }));
    const auto* dragged = cliptest::findIn (layer, keyOf (0x1000));
    ASSERT_NE (dragged, nullptr);
    EXPECT_DOUBLE_EQ (dragged->rect.left(), 101.0) << "shown 10 beats on";
    const auto* shade = cliptest::findIn (layer, keyOf (0x1100) + ".covered");
    ASSERT_NE (shade, nullptr);
    EXPECT_EQ (shade->rect, QRectF (120.0, laneRow (0).top, 60.0, frame().layout.clipHeight)) << "beats 12 to 18";
    const QImage painted = cliptest::paintedAlone (*shade, { 300, 600 });
    uitest::expectPixel (painted, 150, static_cast<int> (laneRow (0).top) + 5, QColor (0, 0, 0, 64), 1);
}

// With the deck pair swapping lanes 0 and 1 the clips land on the other lane: the shade marks the
// lane the drop trims, not the one the lane delta would name.
TEST_F (ClipCanvas, APairedDragShadesTheLaneTheSwapLandsOn)
{
    const auto moved = fakeMix->add ({ 0x1000, 0, 0.0, 8.0 });
    fakeMix->add ({ 0x1100, 1, 4.0, 12.0 });
    fakeMix->add ({ 0x1200, 2, 4.0, 12.0 });
    rebuild();
    const auto item = editing::EditItem::ofClip (moved);
    canvas().move = std::make_unique<editing::MoveOperation> (*editorState, std::vector { item }, editorState->songsByLane(), 0, item, 0.0,
                                                              true);
    canvas().move->updateTarget (2, 0.0);
    const auto layer = editor::placeClipsOnCanvas (canvas(), frame());
    EXPECT_NE (cliptest::findIn (layer, keyOf (0x1100) + ".covered"), nullptr) << "lane 1, where the swap puts the clip";
    EXPECT_EQ (cliptest::findIn (layer, keyOf (0x1200) + ".covered"), nullptr) << "lane 2, the lane delta's";
    const auto* dragged = cliptest::findIn (layer, keyOf (0x1000));
    ASSERT_NE (dragged, nullptr);
    EXPECT_DOUBLE_EQ (dragged->rect.top(), laneRow (1).top);
}

// An empty mix shows only the hint at the first lane row, its text in #455054.
TEST_F (ClipCanvas, AnEmptyMixShowsTheDropHint)
{
    rebuild();
    const auto* hint = element ("clipViews.emptyMixHint");
    ASSERT_NE (hint, nullptr);
    EXPECT_EQ (hint->rect.topLeft(), QPointF (laneRow (0).left, laneRow (0).top));
    const QImage image = uitest::UiTestApp::render (*view, { 800, 600 });
    const QRect text = kit::EmptyMixHint::textRect (hint->rect).toAlignedRect();
    int matching = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            matching += uitest::pixelIs (image, x, y, kit::EmptyMixHint::colour(), 2) ? 1 : 0;
    EXPECT_GT (matching, 10) << "the text's strokes";
}

// A stored clip on a lane the mix lacks, or with a range that is not a number, is left out; the
// others are built.
TEST_F (ClipCanvas, ClipsThatCannotBePlacedAreLeftOutAndTheRestBuilt)
{
    fakeMix->add ({ 0x1000, 7, 0.0, 8.0 });
    fakeMix->add ({ 0x1100, -1, 0.0, 8.0 });
    fakeMix->add ({ 0x1200, 0, notANumber, 8.0 });
    fakeMix->add ({ 0x1300, 1, 0.0, notANumber });
    fakeMix->add ({ 0x1400, 2, 8.0, 16.0 });
    rebuild();
    for (const auto clip : { 0x1000, 0x1100, 0x1200, 0x1300 })
        EXPECT_EQ (element (keyOf (clip)), nullptr) << std::hex << clip;
    EXPECT_NE (element (keyOf (0x1400)), nullptr);
}

TEST (ClipLayerDeathTest, WithoutTheSilencedFlagTheBuildNamesTheMissingFunction)
{
    EXPECT_DEATH (
        {
            uitest::CountingResolver resolver;
            resolver.hide ("mixClip_isSilenced");
            FakeEngine::instance().reset();
            FakeClipMix clips (cliptest::mixAddress, 2);
            clips.add ({ 0x1000, 0, 0.0, 8.0 });
            editing::MixEditorState editorState (clips.mix());
            editing::SongListModel songList (clips.mix());
            editing::TimelineViewport viewport (800.0, 10.0);
            editor::CanvasState canvas (editorState, viewport, songList);
            const auto frame = editor::makeCanvasFrame (editor::canvasLayout (clips.mix(), 800, 600), viewport, 256);
            editor::placeClipsOnCanvas (canvas, frame);
            std::_Exit (3);
        },
        "Mixwell: engine function not found: mixClip_isSilenced");
}
} // namespace
