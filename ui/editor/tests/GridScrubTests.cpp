/*
 * Checks where the timeline's grid strips lie, how they are painted, and how dragging the scrub
 * strip scrolls the view. The first tests give plain inputs to the strip layout and compare
 * content pixels; the painting test probes small images; the rest build the whole layer over a
 * scripted engine. In the scrub tests an event goes to a newly built strip, the strip moves the
 * viewport, and the new scroll position feeds the next build and the next mapping between screen
 * and content. The state of a drag must therefore outlive the element that took the press. The
 * engine and change closure fakes are shared, so the fixture resets them around each test.
 */
#include "ui/editing/EditItem.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/CanvasState.h"
#include "ui/editor/TimelineGridLayer.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakePointerService.h"
#include "ui/testing/ManualFrameClock.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using editing::SongGridSection;
using editor::GridStripSection;
using editor::PlacedGridStrip;
using uitest::FakeChangeClosures;
using uitest::FakeEngine;

constexpr std::uintptr_t mixAddress = 0x1000;
const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (mixAddress));

// `start` is the beat on the timeline where the section begins, `innerStart` the song's own beat
// that plays there, and `gridOrigin` the song beat its bars are counted from. With a start of 100,
// an inner start of 2.5 and an origin of 0, the bar line at song beat 4 falls on timeline beat
// 101.5.
GridStripSection sectionAt (double start, double innerStart = 0, double gridOrigin = 0, bool selected = false)
{
    SongGridSection grid;
    grid.start = start;
    grid.innerStart = innerStart;
    grid.gridOrigin = gridOrigin;
    return { grid, selected };
}

// A window of 800 px from x 1000 at 10 px per beat: beats 100 to 180, bars of 4 beats.
editor::GridStripInputs windowOver (const std::vector<GridStripSection>& sections)
{
    editor::GridStripInputs inputs;
    inputs.sections = sections;
    // A minor line every beat and a major one every 4.
    inputs.step = { 1, 4 };
    inputs.pixelsPerBeat = 10;
    inputs.scrollX = 1000;
    inputs.visibleWidth = 800;
    inputs.height = 100;
    return inputs;
}

// Cuts a placed strip down to its key and edges, so a whole list can be compared at once, order
// included.
struct Span
{
    std::string key;
    double left, right;
    friend bool operator== (const Span&, const Span&) = default;
};

// Lets googletest print a span in a failure. It stands in the same namespace as `Span`, since it
// is found through the type of its argument.
std::ostream& operator<< (std::ostream& out, const Span& span)
{
    return out << span.key << " [" << span.left << ", " << span.right << ")";
}

std::vector<Span> spansOf (const std::vector<PlacedGridStrip>& strips)
{
    std::vector<Span> spans;
    for (const auto& placed : strips)
        spans.push_back ({ placed.key, placed.strip.left, placed.strip.right });
    return spans;
}

// Each clip i (at 0x100 + i) is a song of its own on lane 0, from `starts[i]` for 8 beats,
// playing from its song's beat 0 on a grid from beat 0.
void scriptSongs (const std::vector<double>& starts)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_numLanes", 1);
    fake.setInt ("mix_nrOfClips", static_cast<std::int64_t> (starts.size()));
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        // The address doubles as the key for the clip's other answers: `mix_clip` is looked up by
        // index, and the functions after it by the address it returned. `clipAt` has to use the
        // same formula.
        const std::uintptr_t clip = 0x100 + i;
        fake.setPointerFor ("mix_clip", i, reinterpret_cast<void*> (clip));
        fake.setIntFor ("mixClip_laneIndex", clip, 0);
        // For a start of 40 the clip covers beats 40 to 48 of the mix and beats 0 to 8 of its
        // song, so the song's bars fall on the mix beats 40 and 44.
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { starts[i], starts[i] + 8 }, clip);
        fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { 0, 8 }, clip);
        SongInfo source {};
        // Each clip gets a different song handle, which is what makes it a song of its own.
        source.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x10 + i));
        fake.setRecord ("mixClip_sourceSongInfo", source, clip);
    }
}

// Must match the addresses given out in `scriptSongs`, or a selection made with this handle would
// name no clip of the mix.
bridge::Handle<MixClipHandle> clipAt (std::size_t i)
{
    return bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (std::uintptr_t (0x100 + i)));
}

// The canvas of an 800 × 600 editor over the fake engine's mix: the grid area runs from y 36
// to 592, so the scrub strip lies from y 568 to 592. Content points map to the screen 100 px
// right and 200 px down of where they show in the view.
class GridCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        FakeChangeClosures::instance().reset();
        // Scripted before the test body runs, because the editor state and song list in `Canvas`
        // are built there from this mix. `TearDown` comes after the body, when those objects are
        // already gone.
        scriptSongs ({ 0, 40 });
    }
    void TearDown() override
    {
        FakeChangeClosures::instance().reset();
        FakeEngine::instance().reset();
    }

    struct Canvas
    {
        explicit Canvas (double zoom) : viewport (800, zoom)
        {
            viewport.setWidth (800);
            viewport.setContentLength (1000);
            // Points at members of this same object, so a `Canvas` has to stay where it was built.
            canvas.pointer = &pointer;
            canvas.widget = &widget;
        }

        // Reads the viewport and song list anew on each call, so every build sees the scroll
        // position and zoom as they are at that moment.
        editor::CanvasFrame frame()
        {
            editor::CanvasFrame made;
            made.layout = editor::computeCanvasLayout ({ false }, true, 800, 600);
            made.scrollX = viewport.scrollPosition();
            made.pixelsPerBeat = viewport.zoom();
            made.contentLength = 1000;
            made.stackWidth = editor::canvasStackWidth (made.layout, made.pixelsPerBeat, made.contentLength);
            for (const auto& row : songList.rows())
                made.songs.push_back (row.song);
            return made;
        }

        std::vector<kit::CanvasElement> build() { return editor::buildTimelineGridLayer (canvas, frame()); }

        // Looks the strip up by key, since its place in the list depends on how many grid strips
        // and rulers come before it.
        kit::CanvasElement scrubStrip()
        {
            for (auto& element : build())
                if (element.key == "grid.scrub")
                    return element;
            ADD_FAILURE() << "no scrub strip";
            return {};
        }

        // With the view scrolled to 1000, content point (1400, 580) shows at (400, 580) in the
        // view and lies at (500, 780) on screen.
        QPointF screenOf (QPointF content) const { return content - QPointF (viewport.scrollPosition(), 0) + QPointF (100, 200); }

        /** A pointer event at a content point, given to a freshly built scrub strip as the
            canvas gives it to the element that holds its key after every rebuild. */
        bool send (kit::CanvasPointerEvent::Type type, QPointF content)
        {
            kit::CanvasPointerEvent event;
            event.type = type;
            event.position = content;
            event.globalPosition = screenOf (content);
            // Qt names no button for a plain move, even while one is held, so a drag cannot be
            // recognised from this field.
            event.button = type == kit::CanvasPointerEvent::Type::move ? Qt::NoButton : Qt::LeftButton;
            // The answer says whether the strip takes the pointer, which the canvas needs to know
            // after a press.
            return scrubStrip().onPointer (event);
        }

        /** The pointer moved on screen to `screen` (a hand's move, or the motion a warp makes). */
        void moveOnScreen (QPointF screen)
        {
            // Undoes `screenOf` at the present scroll position. A pointer resting at screen x 530
            // is over content 1430 while the scroll is 1000, and over 1400 once it is 970: the
            // content point moves while the screen point stays.
            send (kit::CanvasPointerEvent::Type::move, screen - QPointF (100, 200) + QPointF (viewport.scrollPosition(), 0));
        }

        // `canvas` is built from `editor`, `viewport` and `songList`, so they have to be declared
        // before it.
        uitest::ManualFrameClock frames;
        editing::MixEditorState editor { mix };
        editing::TimelineViewport viewport;
        editing::SongListModel songList { mix };
        editor::CanvasState canvas { editor, viewport, songList };
        uitest::FakePointerService pointer;
        QWidget widget;
    };
};

// Pixels of one strip painted over an image filled with `below`: its grid lines, or its ruler.
QImage paintedStrip (const editor::GridStrip& strip, QColor below, bool ruler = false)
{
    // At 200 by 40 the image leaves bare columns on both sides of a strip from x 20 to 180, so a
    // test can see paint that spills over its edges.
    QImage image (200, 40, QImage::Format_RGB32);
    image.fill (below);
    QPainter painter (&image);
    if (ruler)
        editor::paintGridStripRuler (painter, strip, 0, 4);
    else
        editor::paintGridStrip (painter, strip, 0);
    return image;
}

// The colour that results from painting `colour` at `opacity` over an opaque one, channel by
// channel. Red 0x30 under 0x66 at 0.4 gives 48 * 0.6 + 102 * 0.4 = 69.6, rounded to 70. The local
// `mix` hides the mix handle of the same name.
QColor over (QColor below, QColor colour, double opacity)
{
    const auto mix = [opacity] (int a, int b) { return static_cast<int> (std::lround (a * (1.0 - opacity) + b * opacity)); };
    return QColor (mix (below.red(), colour.red()), mix (below.green(), colour.green()), mix (below.blue(), colour.blue()));
}

// Allows each channel a small difference, because the painter's blending may round another way
// than `over`.
bool near (QColor a, QColor b, int tolerance = 2)
{
    return std::abs (a.red() - b.red()) <= tolerance && std::abs (a.green() - b.green()) <= tolerance
           && std::abs (a.blue() - b.blue()) <= tolerance;
}
} // namespace

TEST (GridStrips, EachSectionGetsAStripOfTheWindowAndAPlainOneLeadsUpToTheFirst)
{
    struct Case
    {
        const char* what;
        std::vector<GridStripSection> sections;
        std::vector<Span> expected;
    };
    // Edges are beats times 10. A song's strip runs to the next song's start, is cut to the window
    // from 1000 to 1800, and is dropped if nothing remains. The plain strip before the first song
    // starts from 0 uncut, and stays for a while after it has left the window: one that ends at
    // 950 is kept, one at 850 is not. Keys hold the section's index, not its place among the
    // strips shown, so a strip keeps its key when others scroll away.
    const Case cases[] = {
        { "no sections: one plain strip over the window", {}, { { "grid.plain", 1000, 1800 } } },
        { "a first song at 0 has no plain strip before it", { sectionAt (0) }, { { "grid.strip.0", 1000, 1800 } } },
        { "a first song inside the window", { sectionAt (150) }, { { "grid.plain", 0, 1500 }, { "grid.strip.0", 1500, 1800 } } },
        { "a plain strip ending 50 px before the window", { sectionAt (95) }, { { "grid.plain", 0, 950 }, { "grid.strip.0", 1000, 1800 } } },
        { "a plain strip ending 150 px before it", { sectionAt (85) }, { { "grid.strip.0", 1000, 1800 } } },
        { "a first song after the window: the plain strip covers it", { sectionAt (250) }, { { "grid.plain", 0, 1800 } } },
        { "songs ending before the window or starting after it",
          { sectionAt (0), sectionAt (80), sectionAt (95), sectionAt (150), sectionAt (185), sectionAt (300) },
          { { "grid.strip.2", 1000, 1500 }, { "grid.strip.3", 1500, 1800 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (spansOf (editor::timelineGridStrips (windowOver (c.sections))), c.expected) << c.what;

    // A zoom that is not a number places no song's strip, rather than one the canvas drops.
    const std::vector<GridStripSection> sections { sectionAt (0), sectionAt (150) };
    auto inputs = windowOver (sections);
    // Comparisons with NaN are false, so a check that drops strips outside the window would not
    // catch these edges by itself. The first song starts at 0, so no plain strip is expected
    // either.
    inputs.pixelsPerBeat = std::nan ("");
    EXPECT_TRUE (editor::timelineGridStrips (inputs).empty());
}

TEST (GridStrips, TheFirstBarLineIsTheSongsFirstMajorLineFromItsGridOrigin)
{
    struct Case
    {
        const char* what;
        double innerStart, gridOrigin, majorStep;
        // `firstBarX` is in content pixels, while `firstBarInSong` is in beats counted from the
        // grid origin. In the last case the lines lie at song beats 1, 9 and so on: 9 is the first
        // from beat 5 on, 4 beats after the section's start, and 9 - 1 gives 8.
        double firstBarX, firstBarInSong;
    };
    const Case cases[] = {
        { "1.5 beats after the clip's start", 2.5, 0, 4, (100 + 1.5) * 10, 4 },
        { "within a millionth of a bar: that bar", 8.0000004, 0, 4, (100 - 0.0000004) * 10, 8 },
        { "a grid starting after the song's first beat", 0, 3, 4, (100 + 3) * 10, 0 },
        { "a wider major step from a zoom further out", 5, 1, 8, (100 + 4) * 10, 8 },
    };
    for (const auto& c : cases)
    {
        // The leading section ends at beat 100, exactly on the window's left edge, so it gets no
        // strip and the one left is section 1.
        const std::vector<GridStripSection> sections { sectionAt (0, 0, 0), sectionAt (100, c.innerStart, c.gridOrigin) };
        auto inputs = windowOver (sections);
        inputs.step.majorStep = c.majorStep;
        const auto strips = editor::timelineGridStrips (inputs);
        ASSERT_EQ (strips.size(), 1u) << c.what;
        EXPECT_EQ (strips[0].key, "grid.strip.1") << c.what;
        // In the second case the line lies a hair before the strip's own left edge. Without the
        // margin, the next bar at 12 would be taken and the line at the very start lost.
        EXPECT_NEAR (strips[0].strip.firstBarX, c.firstBarX, 1e-6) << c.what;
        EXPECT_NEAR (strips[0].strip.firstBarInSong, c.firstBarInSong, 1e-9) << c.what;
    }
}

TEST (GridStrips, EveryStripIsFreeFromSixHundredPixelsPerBeatOrWhileTheGridIsReleased)
{
    struct Case
    {
        double pixelsPerBeat;
        bool released, free;
    };
    // 599 and 600 pin the limit, with 600 itself already free. The last case shows that a released
    // grid is free at a zoom far below it.
    for (const Case c : { Case { 599, false, false }, Case { 600, false, true }, Case { 800, false, true }, Case { 10, true, true } })
    {
        // At every zoom the second song starts in the middle of the window.
        const std::vector<GridStripSection> sections { sectionAt (0), sectionAt (1400 / c.pixelsPerBeat) };
        auto inputs = windowOver (sections);
        inputs.pixelsPerBeat = c.pixelsPerBeat;
        inputs.freePositioning = c.released;
        const auto strips = editor::timelineGridStrips (inputs);
        ASSERT_EQ (strips.size(), 2u) << c.pixelsPerBeat;
        for (const auto& placed : strips)
            EXPECT_EQ (placed.strip.free, c.free) << c.pixelsPerBeat << (c.released ? " released" : "");
    }
}

// The strip lies over the canvas's row bands: between its lines the band below shows unchanged,
// and the beat ruler's grid lines lie over it, bars brighter than beats, dashed while free.
TEST (GridStripPainting, DrawsTheBeatRulersGridOverTheBandsAndItsRulerAlongTheScrubStrip)
{
    // The first bar stands at x 40 and a beat is 25 px, so beat lines fall on 65, 90 and 115 and
    // the next bar on 140. The probes below follow from that.
    editor::GridStrip strip;
    strip.pixelsPerBeat = 25;
    strip.left = 20;
    strip.right = 180;
    strip.firstBarX = 40;
    strip.height = 40;
    strip.visibleWidth = 800; // 32 visible beats: a tick every beat, a major one every 4
    const QColor band (0x30, 0x50, 0x18);
    const QColor grid (0x66, 0x75, 0x79);
    const QImage plain = paintedStrip (strip, band);
    EXPECT_EQ (plain.pixelColor (30, 20), band) << "between lines";
    EXPECT_TRUE (near (plain.pixelColor (40, 20), over (band, grid, 0.4))) << "a bar line at the first bar";
    EXPECT_TRUE (near (plain.pixelColor (140, 20), over (band, grid, 0.4))) << "and every 4 beats on";
    EXPECT_TRUE (near (plain.pixelColor (65, 39), over (band, grid, 0.2))) << "a beat line, full height";
    // Counting one beat back from the first bar gives 40 - 25 = 15, where a beat line would stand
    // if the strip did not stop at 20.
    EXPECT_TRUE (near (plain.pixelColor (15, 20), band)) << "left of the strip";

    strip.free = true;
    const QImage free = paintedStrip (strip, band);
    // The same bar line is probed in a dash, at y 2, and in a gap, at y 5.
    EXPECT_TRUE (near (free.pixelColor (40, 2), over (band, grid, 0.4)));
    EXPECT_EQ (free.pixelColor (40, 5), band) << "a free grid's lines are dashed";
    strip.free = false;
    strip.selected = true;
    const QImage selected = paintedStrip (strip, band);
    EXPECT_GT (selected.pixelColor (30, 20).lightness(), band.lightness()) << "a selected song's strip is lighter";
    // The band is greener than it is red. An opaque highlight would lose that difference, so this
    // shows the selection is laid over it thinly.
    EXPECT_GT (selected.pixelColor (30, 20).green(), selected.pixelColor (30, 20).red()) << "and still shows the band";
    EXPECT_EQ (selected.pixelColor (10, 20), band) << "left of the strip";
    EXPECT_EQ (selected.pixelColor (185, 20), band) << "right of the strip";

    // The ruler: major ticks the strip's 20 px, minor ones a third, labels in #455054.
    strip.selected = false;
    const QColor canvas (0x0C, 0x0D, 0x0E);
    const QImage ruler = paintedStrip (strip, canvas, true);
    // Rows 0 to 19 belong to the major tick.
    EXPECT_EQ (ruler.pixelColor (40, 19), QColor (0x45, 0x50, 0x54));
    EXPECT_EQ (ruler.pixelColor (40, 21), canvas) << "the strip is 20 px high";
    // A third of the height is 20 * 0.33 = 6.6 px, so row 6 is still painted and row 7 is bare.
    EXPECT_EQ (ruler.pixelColor (65, 6), QColor (0x3C, 0x45, 0x49)) << "a minor tick hangs from the top";
    EXPECT_EQ (ruler.pixelColor (65, 7), canvas) << "0.33 of the height";
    // Glyph edges are blended with the background and their exact pixels depend on the font, so
    // the search takes the brightest pixel in the label's area. That one comes closest to the full
    // text colour, hence the wider tolerance too.
    QColor brightest = canvas;
    for (int y = 4; y < 24; ++y)
        for (int x = 44; x < 60; ++x)
            if (ruler.pixelColor (x, y).lightness() > brightest.lightness())
                brightest = ruler.pixelColor (x, y);
    EXPECT_TRUE (near (brightest, QColor (0x45, 0x50, 0x54), 8)) << "the first bar's label \"1\", 4 px right of its tick: "
                                                                << brightest.name().toStdString();
}

TEST_F (GridCanvas, StripsFollowTheSelectionAndTheScrubStripLiesAlongTheBottom)
{
    Canvas view (10);
    // Scrolled to 200 px, the view shows beats 20 to 100. The second song starts at beat 40, so
    // the strips meet at x 400.
    view.viewport.scrollTo (200);
    view.editor.setSelection ({ editing::EditItem::ofClip (clipAt (1)) });
    auto elements = view.build();
    ASSERT_EQ (elements.size(), 5u);
    EXPECT_EQ (elements[0].key, "grid.strip.0");
    // The grid area is 592 - 36 = 556 px high. The strips stop 28 px short of its end, at y 564,
    // which leaves 4 px above the scrub strip's top at 568.
    EXPECT_EQ (elements[0].rect, QRectF (200, 36, 200, 556 - 28));
    EXPECT_EQ (elements[1].key, "grid.strip.1");
    EXPECT_EQ (elements[1].rect, QRectF (400, 36, 600, 556 - 28));
    for (int i : { 0, 1 })
    {
        // The strips and rulers let the pointer through and have no handler, so they cannot take a
        // press meant for something else.
        EXPECT_EQ (elements[i].hit, kit::HitKind::passThrough);
        EXPECT_FALSE (elements[i].onPointer);
        EXPECT_TRUE (elements[i].paint);
    }
    // Each strip's ruler runs along the scrub strip's bottom 20 px, its labels 4 px below.
    EXPECT_EQ (elements[2].key, "grid.ruler.strip.0");
    // From 572 the ruler's 20 px reach the grid area's end at 592, and the rectangle goes 4 px
    // further to hold the labels.
    EXPECT_EQ (elements[2].rect, QRectF (200, 572, 200, 24));
    EXPECT_EQ (elements[3].key, "grid.ruler.strip.1");
    EXPECT_EQ (elements[3].hit, kit::HitKind::passThrough);
    const auto& scrub = elements[4];
    EXPECT_EQ (scrub.key, "grid.scrub");
    EXPECT_EQ (scrub.rect, QRectF (200, 568, 800, 24));
    // The scrub strip is the one element here that stops the pointer.
    EXPECT_EQ (scrub.hit, kit::HitKind::opaque);
    EXPECT_TRUE (scrub.takesHover);
    EXPECT_EQ (scrub.cursor, Qt::SizeHorCursor);

    struct Case
    {
        const char* what;
        std::vector<editing::EditItem> selection;
        bool released;
        std::vector<bool> selected;
        bool free;
    };
    const auto songs = view.songList.rows();
    // Selecting a single clip marks the strip of the song it belongs to, just as selecting the
    // song does. Releasing the grid frees every strip, whichever songs are selected.
    const Case cases[] = {
        { "a clip of the second song", { editing::EditItem::ofClip (clipAt (1)) }, false, { false, true }, false },
        { "the first song", { editing::EditItem::ofSong (songs[0].song) }, false, { true, false }, false },
        { "nothing, with the grid released", {}, true, { false, false }, true },
    };
    for (const auto& c : cases)
    {
        // All cases share one canvas, so each sets both the selection and the grid state, and
        // nothing carries over from the case before.
        view.editor.setSelection (c.selection);
        view.editor.freePositioning.set (c.released);
        const auto strips = editor::timelineGridStrips (view.canvas, view.frame());
        ASSERT_EQ (strips.size(), c.selected.size()) << c.what;
        for (std::size_t i = 0; i < strips.size(); ++i)
        {
            EXPECT_EQ (strips[i].strip.selected, c.selected[i]) << c.what << ", strip " << i;
            EXPECT_EQ (strips[i].strip.free, c.free) << c.what << ", strip " << i;
        }
    }
}

TEST_F (GridCanvas, AScrubHidesThePointerMovesTheViewAndShowsItAgainAtTheAnchor)
{
    using Type = kit::CanvasPointerEvent::Type;
    // At 10 px per beat and a scroll of 1000, the view shows beats 100 to 180.
    Canvas view (10);
    view.viewport.scrollTo (1000);
    std::vector<bool> marker;
    auto listening = view.canvas.markerShown.listen ([&] { marker.push_back (view.canvas.markerShown.get()); });

    // Pressed at beat 140, 400 px into the strip, 12 px down it.
    const QPointF pressedAt (1400, 580);
    const QPointF startScreen = view.screenOf (pressedAt);
    // Puts the fake pointer where the press happens, so that its position and the event's screen
    // point agree from the start.
    view.pointer.moveTo (startScreen);
    ASSERT_TRUE (view.send (Type::press, pressedAt));
    // The press hides the pointer, shows the marker and sets the anchor to the pressed beat, but
    // does not warp anything yet.
    EXPECT_EQ (view.pointer.calls, QStringList { "hide" });
    EXPECT_EQ (marker, std::vector<bool> { true });
    EXPECT_DOUBLE_EQ (view.viewport.anchorBeat(), 140);

    // 30 px right scrolls 30 px back; the view moving under the pointer is no motion of its own.
    view.moveOnScreen (startScreen + QPointF (30, 0));
    EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), 970);
    // The same screen point again. Its content point has gone from 1430 to 1400 since the view
    // scrolled, so a drag measured in content would see 30 px of motion here and scroll back.
    view.moveOnScreen (startScreen + QPointF (30, 0));
    EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), 970);

    // Within 5 px of the right edge: the motion counts, and the pointer jumps to the centre.
    view.moveOnScreen (startScreen + QPointF (397, 0));
    // The pointer went from 30 to 397 px right of the start, so 367 px are added: 970 - 367 = 603.
    // On screen it is at x 897, 3 px from the view's right edge at 900.
    EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), 603);
    ASSERT_EQ (view.pointer.calls.size(), 2);
    // The press was at the middle of the 800 px view, so the jump to the centre lands exactly on
    // the start point.
    EXPECT_EQ (view.pointer.position(), startScreen);
    // The jump's own motion, 397 px back, is dropped.
    view.moveOnScreen (view.pointer.position());
    // Counting the jump would scroll the view 397 px the other way. Motion is measured from the
    // centre afterwards, so 3 px left gives 606.
    EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), 603);
    view.moveOnScreen (startScreen - QPointF (3, 0));
    EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), 606);
    EXPECT_EQ (marker, std::vector<bool> { true });

    view.send (Type::release, pressedAt);
    EXPECT_EQ (marker, (std::vector<bool> { true, false }));
    // The four calls are the hide, the jump at the edge, the return and the show. The return comes
    // before the show, so the pointer does not appear in one place and then leap to another.
    ASSERT_EQ (view.pointer.calls.size(), 4);
    EXPECT_TRUE (view.pointer.calls[2].startsWith ("warp "));
    EXPECT_EQ (view.pointer.calls[3], "show");
    // Beats 60.6 to 140.6 show: the anchor at 140 comes back at 98 % of (140 − 60.6) ÷ 80 + 1 %
    // of the width, on the line where the drag began.
    const double returnX = ((140 - 60.6) * 0.98 / 80 + 0.01) * 800;
    // The anchor is 79.4 beats into the view, so it returns 79.4 * 9.8 + 8 = 786.12 px from the
    // left edge. The start was 400 px in, so `startScreen.x() - 400` is that edge on screen. The
    // squeeze to 98 % plus 1 % keeps the pointer off the very edges.
    EXPECT_NEAR (view.pointer.position().x(), startScreen.x() - 400 + returnX, 1e-9);
    EXPECT_EQ (view.pointer.position().y(), startScreen.y());

    // Released, the strip lets the pointer go.
    view.moveOnScreen (startScreen + QPointF (50, 0));
    EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), 606);
    EXPECT_EQ (view.pointer.calls.size(), 4);
}

TEST_F (GridCanvas, AScrubThatEndsWithoutVisibleBeatsOrIsCancelledStillShowsThePointer)
{
    using Type = kit::CanvasPointerEvent::Type;
    struct Case
    {
        const char* what;
        Type ending;
        bool emptyWindow;
        bool backAtStart;
    };
    // Two ways for a drag to end other than a plain release. Both must leave the marker off and
    // the pointer shown at a finite position, or the user would be left with a hidden pointer.
    const Case cases[] = {
        { "a release with no beats shown returns to the start", Type::release, true, true },
        { "a cancel returns to the anchor (beat 140 of 98 to 178)", Type::cancel, false, false },
    };
    for (const auto& c : cases)
    {
        Canvas view (10);
        view.viewport.scrollTo (1000);
        const QPointF pressedAt (1400, 580);
        const QPointF startScreen = view.screenOf (pressedAt);
        view.pointer.moveTo (startScreen);
        ASSERT_TRUE (view.send (Type::press, pressedAt)) << c.what;
        view.moveOnScreen (startScreen + QPointF (20, 0));
        ASSERT_DOUBLE_EQ (view.viewport.scrollPosition(), 980) << c.what;
        // The width goes to 0 after the drag has scrolled, so the return has no visible beats to
        // divide by and has to fall back on the start point.
        if (c.emptyWindow)
            view.viewport.setWidth (0);
        view.send (c.ending, pressedAt);

        EXPECT_FALSE (view.canvas.markerShown.get()) << c.what;
        // Just the hide, the return and the show: 20 px of motion stays far from the edge, so
        // there is no jump to the centre.
        ASSERT_EQ (view.pointer.calls.size(), 3) << c.what;
        EXPECT_EQ (view.pointer.calls.back(), "show") << c.what;
        const QPointF back = view.pointer.position();
        EXPECT_TRUE (std::isfinite (back.x()) && std::isfinite (back.y())) << c.what;
        // Beat 140 is 42 beats into a view from 98 to 178, which gives 42 * 9.8 + 8 = 419.6 px.
        // That is 19.6 px from the start point, enough to tell the two returns apart.
        const double anchorX = startScreen.x() - 400 + ((140.0 - 98) * 0.98 / 80 + 0.01) * 800;
        EXPECT_NEAR (back.x(), c.backAtStart ? startScreen.x() : anchorX, 1e-9) << c.what;
        EXPECT_EQ (back.y(), startScreen.y()) << c.what;
    }
}

TEST_F (GridCanvas, WithoutAPointerServiceTheScrubStripDoesNotHoldThePointer)
{
    Canvas view (10);
    view.canvas.pointer = nullptr;
    // The press is inside the strip, since the scroll is 0 and y 580 lies between 568 and 592.
    // Refusing it means the canvas does not hold the strip, and the marker stays off.
    EXPECT_FALSE (view.send (kit::CanvasPointerEvent::Type::press, { 400, 580 }));
    EXPECT_FALSE (view.canvas.markerShown.get());
}

// Through a real canvas whose scroll follows the viewport: the press is held by the strip's key
// while the view scrolls and the layer is rebuilt under it, and only the pointer's own motion on
// screen moves the view.
TEST_F (GridCanvas, AScrubThroughTheCanvasKeepsItsDragAcrossRebuilds)
{
    Canvas view (10);
    view.viewport.scrollTo (1000);
    kit::LayerCanvas layerCanvas (view.frames.clock());
    layerCanvas.resize (800, 600);
    view.canvas.widget = &layerCanvas;
    view.canvas.requestRebuild = [&] { layerCanvas.requestRebuild(); };
    // Set once by hand, because the listener below hears of changes from now on and not of the
    // scroll made earlier.
    layerCanvas.scrollX().set (view.viewport.scrollPosition());
    // Closes the loop: a drag moves the viewport, the viewport moves the canvas, and the canvas
    // maps the next event with the new scroll.
    auto following = view.viewport.changed.listen ([&] { layerCanvas.scrollX().set (view.viewport.scrollPosition()); });
    layerCanvas.setBuilder ([&] (const QRectF&) { return view.build(); });
    // Runs the first build, so that the press finds elements to hit.
    view.frames.frame();

    // Sends one mouse event and then runs a frame, so the layer can be rebuilt before the next
    // event arrives. The screen point comes from the widget point alone and does not change with
    // the scroll.
    const auto mouse = [&] (QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event (type, at, layerCanvas.mapToGlobal (at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent (&layerCanvas, &event);
        view.frames.frame();
    };
    view.pointer.moveTo (layerCanvas.mapToGlobal (QPointF (400, 580)));
    mouse (QEvent::MouseButtonPress, { 400, 580 }, Qt::LeftButton);
    EXPECT_EQ (layerCanvas.heldKey(), "grid.scrub");
    EXPECT_TRUE (view.canvas.markerShown.get());
    EXPECT_DOUBLE_EQ (view.viewport.anchorBeat(), 140);

    mouse (QEvent::MouseMove, { 430, 580 }, Qt::LeftButton);
    EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), 970);
    EXPECT_DOUBLE_EQ (layerCanvas.scrollX().get(), 970);
    // A move to the same point must not scroll. The next one goes 10 px left, so 970 becomes 980;
    // had the view's own motion counted, the sum would differ.
    mouse (QEvent::MouseMove, { 430, 580 }, Qt::LeftButton);
    mouse (QEvent::MouseMove, { 420, 580 }, Qt::LeftButton);
    EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), 980);

    // Qt's button state on a release leaves out the button just let go, hence no buttons here.
    mouse (QEvent::MouseButtonRelease, { 420, 580 }, Qt::NoButton);
    EXPECT_TRUE (layerCanvas.heldKey().empty());
    EXPECT_FALSE (view.canvas.markerShown.get());
    // `front` and `back` need a list that is not empty, so the test stops here if no call was
    // recorded.
    ASSERT_FALSE (view.pointer.calls.isEmpty());
    EXPECT_EQ (view.pointer.calls.front(), "hide");
    EXPECT_EQ (view.pointer.calls.back(), "show");
}
