/*
 * Builds interval rows, a culled child, a bars-and-beats badge and a tempo ramp switch, and
 * compares what they draw or send with fixed expectations. Rows and culled children are
 * CanvasElement values made on the ClipCanvas fixture, so tests inspect their rectangles and
 * children directly or paint them alone into an image. The badge and the switch are widgets and
 * are rendered through UiTestApp. Engine values come from FakeEngine, and the switch test also
 * reads its call log.
 */
#include "ui/editor/CulledPositioned.h"
#include "ui/editor/IntervalRow.h"
#include "ui/editor/TempoRampSwitch.h"
#include "ui/editor/tests/ClipCanvasFixture.h"
#include "ui/kit/BarsBeatsBadge.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/TextPainter.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/testing/PaintedTextProbe.h"
#include "ui/testing/ScriptedMouse.h"

#include <gtest/gtest.h>

#include <QImage>

namespace
{
using uitest::FakeEngine;

// Serves both as the handle's pointer value and as the key for engine values; the two have to
// match for the row to find the intensity set for it.
constexpr std::uintptr_t intervalAddress = 0x8100;

class IntervalRowView : public cliptest::ClipCanvas
{
protected:
    void arrange() override { FakeEngine::instance().setText ("structureInterval_name", "Intro"); }

    kit::CanvasElement row (double width, int intensity = 0, kit::ItemSelectionState state = kit::ItemSelectionState::none,
                            std::int64_t seconds = 20)
    {
        FakeEngine::instance().setIntFor ("structureInterval_intensity", intervalAddress, intensity);
        editor::IntervalRow view;
        view.interval = bridge::Handle<StructureIntervalHandle> (reinterpret_cast<StructureIntervalHandle> (intervalAddress));
        view.durationSeconds = seconds;
        view.state = state;
        return view.element (canvas(), "IntervalBox_1", QRectF (0.0, 0.0, width, 30.0));
    }

    static const kit::CanvasElement* child (const kit::CanvasElement& element, const std::string& key)
    {
        return cliptest::findIn (element.children, key);
    }

    /** Pixels of the bottom-right corner (where the duration goes) that differ from the card. */
    static int inkInDurationCorner (const QImage& image, int width)
    {
        // For a width of 62 the scan covers x from 22 to 53 and y from 16 to 26. The max() keeps x
        // from going negative in rows narrower than 40 px.
        int ink = 0;
        for (int y = 16; y < 27; ++y)
            for (int x = std::max (0, width - 40); x < width - 8; ++x)
                if (! uitest::pixelIs (image, x, y, QColor (0x23, 0x28, 0x2B), 12))
                    ++ink;
        return ink;
    }
};

TEST_F (IntervalRowView, ACardUnderTheIntensityBarAndLine)
{
    const auto element = row (200.0, 4);
    const QImage image = cliptest::paintedAlone (element, { 200, 30 });
    uitest::expectPixel (image, 100, 1, QColor (0xE7, 0x35, 0x50));
    uitest::expectPixel (image, 100, 3, QColor (0xB4, 0x1C, 0x3E));
    uitest::expectPixel (image, 100, 14, QColor (0x23, 0x28, 0x2B));
}

// Up to 48 px the row is too narrow for handles and duration, and takes the pointer across its
// width; at 63 px the duration shows and the body keeps 10 px clear for the handles.
TEST_F (IntervalRowView, NarrowRowsDropHandlesAndDuration)
{
    struct Case
    {
        double width;
        bool handles;
        bool duration;
        double padding;
    };
    for (const Case c : { Case { 48.0, false, false, 0.0 }, Case { 62.0, true, false, 10.0 }, Case { 63.0, true, true, 10.0 } })
    {
        SCOPED_TRACE (c.width);
        const auto element = row (c.width);
        const auto* start = child (element, "IntervalBox_1.edges.start");
        // The handle may exist and still not count: a narrow row passes if the child is absent or
        // does not take the pointer as opaque.
        EXPECT_EQ (start != nullptr && start->hit == kit::HitKind::opaque, c.handles);
        const auto* body = child (element, "IntervalBox_1.body");
        ASSERT_NE (body, nullptr);
        EXPECT_EQ (body->rect, QRectF (c.padding, 0.0, c.width - 2.0 * c.padding, 30.0));
        const QImage image = cliptest::paintedAlone (element, { static_cast<int> (c.width), 30 });
        EXPECT_EQ (inkInDurationCorner (image, static_cast<int> (c.width)) > 0, c.duration);
    }
}

TEST (IntervalRowText, DurationReadsMinutesThenSeconds)
{
    struct Case
    {
        std::int64_t seconds;
        const char* text;
    };
    // 125 is two minutes and five seconds, with the single digit padded to two places. A whole
    // number of minutes drops the seconds but keeps the space after the m; below one minute,
    // spaces stand in for the minutes.
    for (const Case c : { Case { 120, "2m " }, Case { 45, "  45s" }, Case { 125, "2m  5s" } })
        EXPECT_EQ (editor::IntervalRow::durationText (c.seconds), QString::fromUtf8 (c.text)) << c.seconds;
}

TEST_F (IntervalRowView, ASelectedRowIsFramedAndItsHandlesTakeTheAccent)
{
    const auto element = row (200.0, 0, kit::ItemSelectionState::explicitly);
    const QImage image = cliptest::paintedAlone (element, { 200, 30 });
    const auto style = kit::SelectionStyle::of (kit::ItemSelectionState::explicitly);
    uitest::expectPixel (image, 100, 29, style.frameColour, 40);
    // The unselected row is the control: without it, a card that had this colour along its bottom
    // edge in any state would pass.
    const QImage unselected = cliptest::paintedAlone (row (200.0), { 200, 30 });
    EXPECT_FALSE (uitest::pixelIs (unselected, 100, 29, style.frameColour, 40));
}

// A child within the window's margin is built; one far beyond it leaves an empty box in its place.
TEST_F (IntervalRowView, ACulledChildIsBuiltOnlyNearTheWindow)
{
    for (const double left : { 100.0, 850.0, 2000.0 })
    {
        kit::CanvasElement child;
        child.key = "child";
        const QRectF rect (left, 0.0, 40.0, 30.0);
        // At 850 the child is still within the margin, at 2000 it is not; the box keeps its
        // rectangle either way.
        const auto placed = editor::CulledPositioned::element ("placed", rect, child, frame());
        EXPECT_EQ (placed.rect, rect);
        EXPECT_EQ (placed.children.size(), left < 900.0 ? 1u : 0u) << left;
    }
}

TEST (BarsBeatsBadgeView, ShowsBarsAndBeatsOnADarkBoxOfAtLeast32By16)
{
    // 26 beats are six bars of four with two beats over.
    kit::BarsBeatsBadge badge (26.0);
    EXPECT_EQ (badge.text(), QStringLiteral ("6•2"));
    const QSize size = badge.sizeHint();
    EXPECT_GE (size.width(), 32);
    EXPECT_GE (size.height(), 16);
    const QImage image = uitest::UiTestApp::render (badge, size);
    uitest::expectPixel (image, 2, size.height() / 2, QColor (0x17, 0x1A, 0x1C));
}

class TempoRamp : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    bridge::Handle<MixHandle> mix { reinterpret_cast<MixHandle> (0x700) };
    bridge::Handle<TempoTargetHandle> target { reinterpret_cast<TempoTargetHandle> (0x7700) };
};

TEST_F (TempoRamp, ShowsTheRampAndTurnsItInAStepOfItsOwn)
{
    auto& fake = FakeEngine::instance();
    fake.setIntFor ("mixTempoTarget_isRamp", 0x7700, 1);
    editor::TempoRampSwitch view (mix, target);
    uitest::UiTestApp::render (view, { 200, 44 });
    EXPECT_TRUE (view.toggle().value());
    const auto* tip = view.findChild<kit::DelayedToolTip*>();
    ASSERT_NE (tip, nullptr);
    EXPECT_EQ (tip->text(), QStringLiteral ("Activates a linear BPM ramp between this tempo change and the previous one.\n"
                                            "If turned off, BPM will suddenly jump to the current value of this tempo change."));
    EXPECT_TRUE (uitest::hasPaintedText (view, QStringLiteral ("Ramp")));

    // Building and painting the switch may log engine calls too; taking the count here limits the
    // check to what the click causes.
    const auto before = fake.calls().size();
    uitest::clickCentre (view.toggle());
    const auto calls = fake.calls();
    std::vector<std::string> edits;
    // rfind() with position 0 is a prefix test. Other engine calls are skipped, so the check
    // covers these two and their order.
    for (auto i = before; i < calls.size(); ++i)
        if (calls[i].rfind ("mix_beginNewTransaction", 0) == 0 || calls[i].rfind ("mixTimeline_changeTempoTargetRamp", 0) == 0)
            edits.push_back (calls[i]);
    // The transaction opens before the change, which puts the change into the new step. The last
    // argument is 0 because the ramp was on.
    EXPECT_EQ (edits, (std::vector<std::string> { "mix_beginNewTransaction(0x700, )", "mixTimeline_changeTempoTargetRamp(0x700, 0x7700, 0)" }));
}
} // namespace
