/*
 * Builds the canvas's cursor overlay, playhead line, ruler and background from one hand-made state
 * and checks them by element keys, rectangles, hit kinds and painted pixels. Clicks go either
 * straight into the click function, into an element's pointer handler, or as Qt mouse events
 * through a real layer canvas; their effects are read back from the editor state, the recorded
 * hooks and the fake engine's call log. The fake engine is one shared instance, so it is reset and
 * scripted before the song list and canvas are created, and reset again after they are gone. Loops
 * reuse one fixture, so each pass has to set the state it depends on.
 */
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasBaseLayers.h"
#include "ui/editor/CanvasClick.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/CanvasOverlay.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using uitest::pixelIs;
using Keys = std::vector<std::string>;

// Stands for a broken length or position. Comparisons with it are false, so range checks have to
// be written with that in mind.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// These addresses serve as identities that the fake engine looks its answers up by. Nothing here
// reads through them, so they need only differ from each other.
constexpr std::uintptr_t mixAddress = 0x1000;
constexpr std::uintptr_t projectAddress = 0x2000;
constexpr std::uintptr_t intervalAddress = 0x3000;
constexpr std::uintptr_t clipOnLane0 = 0x100;
constexpr std::uintptr_t clipOnLane1 = 0x101;
const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (mixAddress));
const auto project = bridge::Handle<ProjectHandle> (reinterpret_cast<ProjectHandle> (projectAddress));

const QColor probeGround { 0x80, 0x80, 0x80 };
const QColor cursorColour { 0xEF, 0xFF, 0xAE };
const QColor markerColour { 0xD8, 0xFF, 0x3D };
const QColor clipBand { 0x0C, 0x0D, 0x0E };

// Gives the colour expected when a translucent paint lies on a known ground, each channel rounded
// to the nearest integer. With cursorColour at 0.5 over the grey ground, red is 128 + (239 - 128)
// * 0.5 = 183.5, which becomes 184, and the whole colour is (184, 192, 151).
QColor over (const QColor& colour, double opacity, const QColor& under = probeGround)
{
    const auto mixed = [opacity] (int top, int bottom) { return static_cast<int> (std::lround (bottom + (top - bottom) * opacity)); };
    return QColor (mixed (colour.red(), under.red()), mixed (colour.green(), under.green()), mixed (colour.blue(), under.blue()));
}

// Keeps the order of the elements, so comparing the result checks the paint order as well as which
// elements exist.
Keys keysOf (const std::vector<kit::CanvasElement>& elements)
{
    Keys keys;
    for (const auto& element : elements)
        keys.push_back (element.key);
    return keys;
}

// Returns the first match or null. The pointer goes into the caller's vector, so that vector must
// be kept in a variable for as long as the result is used.
const kit::CanvasElement* find (const std::vector<kit::CanvasElement>& elements, const std::string& key)
{
    for (const auto& element : elements)
        if (element.key == key)
            return &element;
    return nullptr;
}

// The elements painted in order over a grey 800 × 600 canvas (no scroll: content = pixels).
QImage painted (const std::vector<kit::CanvasElement>& elements)
{
    QImage image (800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill (probeGround);
    QPainter painter (&image);
    // Visits top-level elements alone: children are not painted, nor is an element's clip applied.
    for (const auto& element : elements)
        if (element.paint)
        {
            // Each paint runs between a save and a restore, so a pen, brush or transform left by
            // one element can't change how the next one looks.
            painter.save();
            element.paint (painter, element);
            painter.restore();
        }
    return image;
}

// Builds the event that a layer's handler would receive. The global position is shifted by a fixed
// offset, (226, 400) becoming (1226, 2400), so the two positions can't be mistaken for each other.
kit::CanvasPointerEvent press (QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    kit::CanvasPointerEvent event;
    event.type = kit::CanvasPointerEvent::Type::press;
    event.position = at;
    event.globalPosition = at + QPointF (1000, 2000);
    event.button = button;
    event.buttons = button;
    event.modifiers = modifiers;
    return event;
}

// A drag step: the left button is reported as held, while the changed button stays unset because a
// move changes none.
kit::CanvasPointerEvent move (QPointF at)
{
    kit::CanvasPointerEvent event;
    event.type = kit::CanvasPointerEvent::Type::move;
    event.position = at;
    event.buttons = Qt::LeftButton;
    return event;
}

// A mix of two expanded lanes, 800 × 600 at 20 px per beat (40 visible beats: a grid step of
// 1): song A's clip on lane 0 from beat 8 to 16, playing from half a beat into a song whose grid
// starts at its beat 0, so its grid lines lie at 8.5, 9.5, ...; song B's clip on lane 1 from 24
// to 40; one structure interval from 2 to 6. Lane 0's row runs from y 328 to 478 and its clip
// body (what the cursor covers) to 450; lane 1's from 170. The player holds the project, whose
// loaded mix is this one.
class CanvasOverlayTest : public ::testing::Test
{
protected:
    // Scripts the engine first and creates the song list and canvas afterwards, so anything they
    // read while being constructed already finds the two clips, the interval and the loaded
    // project.
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        uitest::FakeChangeClosures::instance().reset();
        fake.setInt ("mix_numLanes", 2);
        fake.setInt ("mix_nrOfClips", 2);
        scriptClip (0, clipOnLane0, 0, { 8, 16 }, 0.5);
        scriptClip (1, clipOnLane1, 1, { 24, 40 }, 0);
        fake.setInt ("mix_numIntervals", 1);
        fake.setPointerFor ("mix_interval", 0, reinterpret_cast<void*> (intervalAddress));
        // A span is a start and a length, unlike the clips' ranges, which are a start and an end:
        // { 2, 4 } covers beats 2 to 6.
        fake.setRecord ("mix_intervalSpanInBeats", ::TimeSpan { 2, 4 }, intervalAddress);
        // The loaded mix is found in two steps, from the player to its project and from the
        // project to its mix. Tests break either step to make the mix count as not loaded.
        fake.setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (projectAddress));
        fake.setPointerFor ("mixProject_loadedMix", projectAddress, reinterpret_cast<void*> (mixAddress));

        songList.emplace (mix);
        canvas.emplace (editor, viewport, *songList);
        canvas->project = project;
        canvas->librarySelection = &librarySelection;
        canvas->actions = &actions;
        canvas->menus = &menus;
        // The hooks only record here: redraw requests are counted, and the beats the cursor moved
        // to are kept in order.
        canvas->requestRebuild = [this] { ++rebuilds; };
        canvas->cursorMoved = [this] (double beat) { movedTo.push_back (beat); };
        // One song is enough for selectAllShown to produce a library selection, which is what
        // takes the focus from the canvas.
        librarySelection.setExplicitSongs (std::vector<bridge::SongRecord> { bridge::SongRecord::fromInfo (
            SongInfo { 0, "Title", "Artist", 0.0, reinterpret_cast<SongHandle> (std::uintptr_t (0x10)) }) });
    }
    // The canvas was made over the song list and so goes before it. The engine is reset last, when
    // neither can call it any more.
    void TearDown() override
    {
        canvas.reset();
        songList.reset();
        uitest::FakeChangeClosures::instance().reset();
        FakeEngine::instance().reset();
    }

    // Scripts one clip: its place in the mix by index, the rest by its address. The inner bounds
    // get the same length as the range on the mix: 8 to 16 with an inner start of 0.5 gives 0.5 to
    // 8.5, so song beat 1 falls on mix beat 8.5.
    static void scriptClip (int index, std::uintptr_t clip, int lane, ::TimeRange range, double innerStart)
    {
        auto& fake = FakeEngine::instance();
        fake.setPointerFor ("mix_clip", static_cast<std::uint64_t> (index), reinterpret_cast<void*> (clip));
        fake.setIntFor ("mixClip_laneIndex", clip, lane);
        fake.setRecord ("mixClip_rangeOnMixInBeats", range, clip);
        fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { innerStart, innerStart + range.end - range.start }, clip);
        SongInfo source {};
        source.artist = "Artist";
        source.title = "Title";
        source.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x20 + index));
        fake.setRecord ("mixClip_sourceSongInfo", source, clip);
    }

    // Makes the geometry that the builders and the click share. The zoom can be varied, down to 0
    // for the click that must place nothing; the scroll is left at its default.
    editor::CanvasFrame frame (double pixelsPerBeat = 20.0) const
    {
        editor::CanvasFrame made;
        made.layout = layout;
        made.pixelsPerBeat = pixelsPerBeat;
        made.contentLength = 256.0;
        made.stackWidth = editor::canvasStackWidth (layout, pixelsPerBeat, made.contentLength);
        return made;
    }

    // Builds anew from the current state on each call, so a change to the selection shows in the
    // next result without a rebuild request.
    std::vector<kit::CanvasElement> overlay() { return editor::buildCursorOverlay (*canvas, frame()); }

    // The ends are passed on as given, so a range may run backwards or hold a NaN.
    void setRange (std::int64_t lane, double start, double end) { editor.setRangeSelection ({ lane, { start, end } }); }
    void setPlaying (bool playing) { FakeEngine::instance().setInt ("mixPlayer_isPlaying", playing ? 1 : 0); }

    // Members are initialised in the order they are declared, so the editor and clipboard must
    // stay above the actions, and the library and playlists above the library selection that takes
    // them.
    const editor::CanvasLayout layout = editor::computeCanvasLayout ({ false, false }, true, 800, 600);
    editing::MixEditorState editor { mix };
    editing::TimelineViewport viewport { 100.0, 20.0 };
    // Optional, like the canvas below, so that it can be created in SetUp after the engine is
    // scripted instead of together with the fixture.
    std::optional<editing::SongListModel> songList;
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::SongListSelection librarySelection { library, playlists };
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry actions { editor, clipboard, project };
    uitest::FakeMenuHost menus;
    std::optional<editor::CanvasState> canvas;
    int rebuilds = 0;
    std::vector<double> movedTo;
};
} // namespace

TEST_F (CanvasOverlayTest, TheLaneCursorTakesItsOverAClipFormOnlyStrictlyInsideAClipOfItsLane)
{
    struct Case
    {
        const char* what;
        std::int64_t lane;
        double cursor;
        bool overClip;
    };
    const Case cases[] = {
        { "inside lane 0's clip", 0, 12, true },
        { "exactly on the clip's start", 0, 8, false },
        { "on its end", 0, 16, false },
        { "an empty stretch of the lane", 0, 20, false },
        { "lane 1 where only lane 0 has a clip", 1, 12, false },
        { "inside lane 1's clip", 1, 30, true },
    };
    // The cursors all lie at beat 8 or later, outside the interval from 2 to 6, and their ranges
    // are empty, so neither an interval marker nor a box joins the two expected keys.
    for (const auto& c : cases)
    {
        editor.setRangeSelection (c.lane, c.cursor);
        const auto elements = overlay();
        EXPECT_EQ (keysOf (elements), (Keys { "cursor.laneCursor", "cursor.line" })) << c.what;
        const auto* cursor = find (elements, "cursor.laneCursor");
        ASSERT_NE (cursor, nullptr) << c.what;
        const double top = c.lane == 0 ? 328 : 170;
        // The rectangle has no width: it marks the beat's x, and the painting reaches past it to
        // the sides. Its height of 122 is the clip body, 328 to 450 on lane 0.
        EXPECT_EQ (cursor->rect, QRectF (c.cursor * 20, top, 0, 122)) << c.what;

        // Beside the cursor line: the dark band over a clip, the cursor's own colour elsewhere.
        const auto image = painted (elements);
        // Column x itself is covered by the cursor line, which is drawn later, so the form of the
        // lane cursor has to be read one pixel to the left, about halfway down the body.
        const int x = static_cast<int> (c.cursor * 20);
        EXPECT_TRUE (pixelIs (image, x - 1, static_cast<int> (top) + 60, c.overClip ? clipBand : cursorColour)) << c.what;
    }
}

TEST_F (CanvasOverlayTest, WhileDefocusedOnlyTheCursorLineInsetByTwentyTwoIsDrawn)
{
    struct Case
    {
        const char* what;
        bool librarySong, twoRows;
        Keys keys;
    };
    const Case cases[] = {
        { "focused: the interval marker, the box and the line", false, false, { "cursor.intervalMarker", "cursor.box", "cursor.line" } },
        { "two song-list entries selected", false, true, { "cursor.line" } },
        { "a library song selected", true, false, { "cursor.line" } },
    };
    for (const auto& c : cases)
    {
        // Both selections are cleared first, because the previous case's selection would otherwise
        // still hold the focus away.
        librarySelection.clearSelection();
        songList->clearRowSelection();
        if (c.librarySong)
            librarySelection.selectAllShown();
        if (c.twoRows)
            songList->selectAllRows();
        // Checks the set-up itself: the list must hold one entry per scripted clip, or the
        // defocused case would prove nothing.
        ASSERT_EQ (songList->selectedRows().size(), c.twoRows ? 2u : 0u);
        EXPECT_EQ (editor::isCanvasFocused (*canvas), ! c.librarySong && ! c.twoRows) << c.what;

        // A range inside the interval from beat 4 (x 80) to 10 (x 200) on lane 0.
        setRange (0, 4, 10);
        // The start, beat 4, also lies inside the interval from 2 to 6, which is why the focused
        // case expects the interval marker too.
        const auto elements = overlay();
        EXPECT_EQ (keysOf (elements), c.keys) << c.what;

        const auto image = painted (elements);
        // With 22 px left out at either end of the 600 px height, the line covers rows 22 to 577;
        // rows 21 and 578 are the first ones outside.
        for (const int y : { 22, 300, 577 })
            EXPECT_TRUE (pixelIs (image, 80, y, cursorColour)) << c.what << ", y " << y;
        for (const int y : { 21, 578 })
            EXPECT_TRUE (pixelIs (image, 80, y, probeGround)) << c.what << ", y " << y;
        // With the line alone expected, two spots that the other elements would cover must stay
        // grey: the middle of the box and the column beside the line at the marker's height.
        if (c.keys.size() == 1)
        {
            EXPECT_TRUE (pixelIs (image, 140, 400, probeGround)) << c.what << ": no box";
            EXPECT_TRUE (pixelIs (image, 79, 50, probeGround)) << c.what << ": no interval marker";
        }
    }
}

TEST_F (CanvasOverlayTest, TheIntervalMarkerNeedsTheCursorStrictlyInsideAnInterval)
{
    // Both edges of the interval, 2 and 6, count as outside, so a cursor on an edge gets no
    // marker.
    const std::pair<double, bool> cases[] = { { 2, false }, { 4, true }, { 5, true }, { 6, false }, { 1, false } };
    for (const auto& [cursor, marked] : cases)
    {
        editor.setRangeSelection (0, cursor);
        const auto elements = overlay();
        ASSERT_EQ (find (elements, "cursor.intervalMarker") != nullptr, marked) << "cursor at " << cursor;
        if (! marked)
            continue;
        // From y 36 to 66, on both sides of the line drawn over it.
        const auto image = painted (elements);
        const int x = static_cast<int> (cursor * 20);
        // Row 65 is the last one painted and row 66 the first one free, so a marker one pixel too
        // long or too short fails.
        for (const int y : { 36, 50, 65 })
            EXPECT_TRUE (pixelIs (image, x - 1, y, over (cursorColour, 0.5))) << "cursor at " << cursor << ", y " << y;
        EXPECT_TRUE (pixelIs (image, x - 1, 35, probeGround));
        EXPECT_TRUE (pixelIs (image, x - 1, 66, probeGround));
    }
}

TEST_F (CanvasOverlayTest, TheRangeBoxFillsTheLaneWithMarkersAtBothEndsEitherWayRound)
{
    // 4 → 10 and 10 → 4 draw the same box from x 80 to 200 over lane 0's clip body.
    for (const auto& [start, end] : { std::pair { 4.0, 10.0 }, std::pair { 10.0, 4.0 } })
    {
        setRange (0, start, end);
        const auto elements = overlay();
        const auto* box = find (elements, "cursor.box");
        ASSERT_NE (box, nullptr) << start;
        // The left edge is the smaller beat, 4 * 20 = 80, and the width is the distance between
        // the ends, 6 * 20 = 120, whichever end came first.
        EXPECT_EQ (box->rect, QRectF (80, 328, 120, 122)) << start;
        EXPECT_EQ (box->hit, kit::HitKind::opaque);

        const auto image = painted (elements);
        // The fill is the cursor colour at an alpha of 64 out of 255, which over the grey ground
        // gives (156, 160, 140).
        EXPECT_TRUE (pixelIs (image, 140, 400, over (cursorColour, 64.0 / 255.0))) << start;
        EXPECT_TRUE (pixelIs (image, 79, 400, cursorColour)) << start << ": the empty-lane cursor at the left edge";
        // The triangles sit at opposite corners, bottom left and top right. The two negative
        // checks below look at the other corners, so a triangle drawn at both heights would fail.
        EXPECT_TRUE (pixelIs (image, 81, 449, markerColour)) << start << ": the bottom triangle at the left end";
        EXPECT_TRUE (pixelIs (image, 198, 328, markerColour)) << start << ": the top triangle at the right end";
        EXPECT_FALSE (pixelIs (image, 81, 329, markerColour)) << start;
        EXPECT_FALSE (pixelIs (image, 198, 449, markerColour)) << start;
    }

    // A length that is not a number gives no box, and the line still shows the cursor.
    setRange (0, 8, notANumber);
    EXPECT_EQ (keysOf (overlay()), (Keys { "cursor.line" }));
    editor.clearRangeSelection();
    // Without a range selection there is no cursor, and so not even the line.
    EXPECT_TRUE (overlay().empty());
}

TEST_F (CanvasOverlayTest, ThePlayheadShowsAboveZeroOrWhilePlayingThisMix)
{
    struct Case
    {
        const char* what;
        double playhead;
        bool playing;
        void* loadedMix;
        // The x where the line is expected, or no value where no line may be built.
        std::optional<double> x;
    };
    void* thisMix = reinterpret_cast<void*> (mixAddress);
    void* otherMix = reinterpret_cast<void*> (std::uintptr_t (0x1100));
    const Case cases[] = {
        { "stopped at 0", 0, false, thisMix, std::nullopt },
        { "stopped at beat 4", 4, false, thisMix, 80 },
        { "playing this mix at 0", 0, true, thisMix, 0 },
        { "playing another mix at 0", 0, true, otherMix, std::nullopt },
        { "playing nothing loaded at 0", 0, true, nullptr, std::nullopt },
        { "stopped at NaN", notANumber, false, thisMix, std::nullopt },
        { "playing this mix at NaN", notANumber, true, thisMix, std::nullopt },
    };
    for (const auto& c : cases)
    {
        // Playing state, loaded mix and position are all written again for each case, since the
        // engine and the editor keep them between passes.
        setPlaying (c.playing);
        FakeEngine::instance().setPointerFor ("mixProject_loadedMix", projectAddress, c.loadedMix);
        editor.canvasPlayhead.set (c.playhead);
        EXPECT_EQ (editor::isCanvasMixLoaded (*canvas), c.loadedMix == thisMix) << c.what;
        const auto elements = editor::buildPlayheadLine (*canvas, frame());
        ASSERT_EQ (elements.size(), c.x ? 1u : 0u) << c.what;
        if (! c.x)
            continue;
        EXPECT_EQ (elements[0].key, "playhead.line");
        // The line is one pixel wide and stops 8 px short of both ends: 8 + 584 = 592 of 600.
        EXPECT_EQ (elements[0].rect, QRectF (*c.x, 8, 1, 584)) << c.what;
        // The playhead must not take the pointer, or the clip or background beneath it could not
        // be clicked there.
        EXPECT_EQ (elements[0].hit, kit::HitKind::passThrough);
        const auto image = painted (elements);
        const int x = static_cast<int> (*c.x);
        EXPECT_TRUE (pixelIs (image, x, 300, QColor (0xE3, 0xE8, 0xEA))) << c.what;
        EXPECT_TRUE (pixelIs (image, x + 1, 300, probeGround)) << c.what;
        EXPECT_TRUE (pixelIs (image, x, 7, probeGround)) << c.what;
    }

    // The last case left this mix as the project's loaded one, so the missing project alone makes
    // the answer false.
    FakeEngine::instance().setPointer ("mixPlayer_loadedProject", nullptr);
    EXPECT_FALSE (editor::isCanvasMixLoaded (*canvas)) << "the player holds no project";
}

TEST_F (CanvasOverlayTest, AClickSnapsToTheSongsGridUnlessReleasedAndShiftSelectsARange)
{
    struct Case
    {
        const char* what;
        // No value means that the case starts without a cursor.
        std::optional<editing::RangeSelection> before;
        QPointF at;
        Qt::KeyboardModifiers modifiers;
        bool released;
        double pixelsPerBeat;
        std::optional<editing::RangeSelection> after;
        // Also tells a placed cursor from an extended range: a click that extends a range leaves
        // both selections alone.
        bool clearsSelections;
    };
    using editing::RangeSelection;
    // Beats are x / 20: 226 is 11.3 and snaps to 11.5, 66 is 3.3 and snaps to 3, 104 is 5.2 and
    // snaps to 5. The snap follows the song at that beat and not the lane clicked: y 250 is on
    // lane 1, which has no clip at 11.3, yet the result is still song A's 11.5.
    const Case cases[] = {
        // Beat 11.3 inside song A, whose grid lines lie half a beat off the mix's beats.
        { "on song A's grid", std::nullopt, { 226, 400 }, Qt::NoModifier, false, 20, RangeSelection { 0, { 11.5, 11.5 } }, true },
        { "the grid released", std::nullopt, { 226, 400 }, Qt::NoModifier, true, 20, RangeSelection { 0, { 11.3, 11.3 } }, true },
        { "before every song: the grid from beat 0", std::nullopt, { 66, 400 }, Qt::NoModifier, false, 20, RangeSelection { 0, { 3, 3 } }, true },
        { "the lane under the pointer", RangeSelection { 0, { 2, 2 } }, { 226, 250 }, Qt::NoModifier, false, 20, RangeSelection { 1, { 11.5, 11.5 } }, true },
        { "Shift: from the cursor on its own lane", RangeSelection { 1, { 4, 4 } }, { 226, 400 }, Qt::ShiftModifier, false, 20,
          RangeSelection { 1, { 4, 11.5 } }, false },
        { "Shift before the cursor", RangeSelection { 0, { 12, 12 } }, { 104, 400 }, Qt::ShiftModifier, false, 20,
          RangeSelection { 0, { 12, 5 } }, false },
        { "Shift without a cursor places one", std::nullopt, { 226, 400 }, Qt::ShiftModifier, false, 20, RangeSelection { 0, { 11.5, 11.5 } }, true },
        { "a zoom of 0 places nothing", RangeSelection { 0, { 2, 2 } }, { 226, 400 }, Qt::NoModifier, false, 0, RangeSelection { 0, { 2, 2 } }, true },
    };
    for (const auto& c : cases)
    {
        if (c.before)
            editor.setRangeSelection (*c.before);
        else
            editor.clearRangeSelection();
        // Both selections are filled before each click, so that clearing them, or leaving them,
        // can be seen afterwards.
        librarySelection.selectAllShown();
        songList->selectAllRows();
        editor.freePositioning.set (c.released);
        movedTo.clear();

        editor::canvasClick (*canvas, frame (c.pixelsPerBeat), c.at, c.modifiers);

        const auto& after = editor.rangeSelection();
        ASSERT_TRUE (after.has_value()) << c.what;
        EXPECT_EQ (after->lane, c.after->lane) << c.what;
        // The released grid keeps the raw quotient 226 / 20, so the ends are compared with a small
        // tolerance.
        EXPECT_NEAR (after->range.start, c.after->range.start, 1e-9) << c.what;
        EXPECT_NEAR (after->range.end, c.after->range.end, 1e-9) << c.what;
        EXPECT_EQ (librarySelection.selectedSongs().empty(), c.clearsSelections) << c.what;
        EXPECT_EQ (songList->selectedRows().empty(), c.clearsSelections) << c.what;
        // The cursorMoved hook is expected once for a placed cursor and not at all when Shift
        // extends a range. The zoom of 0 clears the selections and still reports no beat, hence
        // the second condition.
        const bool placed = c.clearsSelections && c.pixelsPerBeat > 0;
        EXPECT_EQ (movedTo, placed ? std::vector<double> { c.after->range.start } : std::vector<double> {}) << c.what;
    }
}

TEST_F (CanvasOverlayTest, TheRulerPressAndDragHandTheBeatToTheHookWhileTheMixIsLoadedAndNeverBelowZero)
{
    auto& fake = FakeEngine::instance();
    // The same gestures run twice. With the mix loaded the beats go to the engine as position
    // hints; without it they go into the canvas playhead.
    for (const bool loaded : { true, false })
    {
        fake.setPointerFor ("mixProject_loadedMix", projectAddress, loaded ? reinterpret_cast<void*> (mixAddress) : nullptr);
        editor.canvasPlayhead.set (0.0);
        const int rebuildsBefore = rebuilds;
        // Scrolled by 400 px: the content point already holds the scroll.
        auto scrolled = frame();
        // Beat 25 is expected for x 500 in spite of the scroll: adding the 400 again would give
        // beat 45.
        scrolled.scrollX = 400;
        const auto layer = editor::buildRulerLayer (*canvas, scrolled);
        ASSERT_EQ (layer.size(), 1u);
        const auto& ruler = layer[0];
        EXPECT_EQ (ruler.rect, QRectF (0, 8, scrolled.stackWidth, 20));
        EXPECT_EQ (ruler.hit, kit::HitKind::opaque);

        EXPECT_FALSE (ruler.onPointer (press ({ 500, 12 }, Qt::RightButton))) << "only the primary button drags";
        // Remembers how long the call log is, so that hints are counted from the primary press
        // onwards.
        const auto before = fake.calls().size();
        ASSERT_TRUE (ruler.onPointer (press ({ 500, 12 }, Qt::LeftButton)));
        EXPECT_EQ (editor.canvasPlayhead.get(), loaded ? 0.0 : 25.0) << "the press places the position at once";

        // 530 px of content is beat 26.5; left of the content the beat stays at 0.
        std::vector<double> seen;
        // The moves give 26.5, 20.5 and -3, the last held at 0. The half beats arrive as they are,
        // so dragging on the ruler does not snap.
        for (const double x : { 530.0, 410.0, -60.0 })
        {
            ruler.onPointer (move ({ x, 12 }));
            seen.push_back (editor.canvasPlayhead.get());
        }
        Keys hints;
        const auto calls = fake.calls();
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // test for the prefix.
        for (auto call = calls.begin() + static_cast<std::ptrdiff_t> (before); call != calls.end(); ++call)
            if (call->rfind ("mixPlayer_setNextPlayheadPositionHint", 0) == 0)
                hints.push_back (*call);
        if (loaded)
        {
            // One hint for the press and one for each of the three moves, in order.
            EXPECT_EQ (hints, (Keys { "mixPlayer_setNextPlayheadPositionHint(25)", "mixPlayer_setNextPlayheadPositionHint(26.5)",
                                      "mixPlayer_setNextPlayheadPositionHint(20.5)", "mixPlayer_setNextPlayheadPositionHint(0)" }));
            EXPECT_EQ (seen, (std::vector<double> { 0, 0, 0 })) << "the hook, not the canvas playhead";
        }
        else
        {
            EXPECT_TRUE (hints.empty());
            EXPECT_EQ (seen, (std::vector<double> { 26.5, 20.5, 0 }));
        }
        // The press and three moves make at least four requests; further ones are allowed.
        EXPECT_GE (rebuilds - rebuildsBefore, 4) << "each placement redraws";
    }

    // A playing player seeks to the beat under the press.
    fake.setPointerFor ("mixProject_loadedMix", projectAddress, reinterpret_cast<void*> (mixAddress));
    // Whether the player runs decides between a hint and a seek, so this part needs the mix loaded
    // again and playing.
    fake.setInt ("mixPlayer_isPlaying", 1);
    const auto layer = editor::buildRulerLayer (*canvas, frame());
    layer[0].onPointer (press ({ 300, 12 }, Qt::LeftButton));
    const auto calls = fake.calls();
    // The whole log is searched, but beat 15 was not pressed before, so no earlier entry can
    // satisfy the check.
    EXPECT_NE (std::find (calls.begin(), calls.end(), "mixPlayer_seekToBeat(15)"), calls.end());
}

TEST_F (CanvasOverlayTest, TheBackgroundFillsTheStackAndItsClickPlacesTheCursor)
{
    const auto layer = editor::buildBackgroundLayer (*canvas, frame());
    ASSERT_EQ (layer.size(), 1u);
    EXPECT_EQ (layer[0].key, "background.fill");
    EXPECT_EQ (layer[0].rect, QRectF (0, 0, frame().stackWidth, 600));
    EXPECT_EQ (layer[0].hit, kit::HitKind::opaque);
    // The bottom right pixel shows that the fill reaches both far edges of the canvas.
    EXPECT_TRUE (pixelIs (painted (layer), 799, 599, QColor (0x0C, 0x0D, 0x0E)));

    layer[0].onPointer (press ({ 226, 400 }, Qt::LeftButton));
    ASSERT_TRUE (editor.rangeSelection().has_value());
    // A snapped beat is compared exactly: x 226 is beat 11.3, and 11.5 has an exact binary form.
    EXPECT_EQ (editor.rangeSelection()->range.start, 11.5);
    EXPECT_EQ (rebuilds, 1);
    EXPECT_TRUE (menus.shown().empty());
}

// Scripted right clicks on a real canvas holding the background and the cursor overlay: inside
// the range the editor's command menu opens, elsewhere the background's "Paste" menu, whose
// state reads the cursor that the same click has just placed.
TEST_F (CanvasOverlayTest, ARightClickInTheRangeOpensTheCommandMenuElsewherePaste)
{
    // Frames run only when asked for, so the elements that a click meets are those built by the
    // last frame() call.
    uitest::ManualFrameClock frames;
    kit::LayerCanvas view (frames.clock());
    view.resize (800, 600);
    // The background comes first and the overlay after it, so the range box lies on top and gets
    // the pointer before the background does.
    view.setBuilder (
        [this] (const QRectF&)
        {
            auto elements = editor::buildBackgroundLayer (*canvas, frame());
            for (auto& element : editor::buildCursorOverlay (*canvas, frame()))
                elements.push_back (std::move (element));
            return elements;
        });
    // Replaces the counting hook, so that a click's changes also reach the real canvas and are
    // built in the next frame.
    canvas->requestRebuild = [&view, this]
    {
        ++rebuilds;
        view.requestRebuild();
    };
    frames.frame();

    // Sends press and release as Qt would: on release the button is named as changed but no longer
    // as held. The frame afterwards builds whatever the click changed.
    const auto rightClick = [&view, &frames] (QPointF at)
    {
        QMouseEvent down (QEvent::MouseButtonPress, at, view.mapToGlobal (at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&view, &down);
        QMouseEvent up (QEvent::MouseButtonRelease, at, view.mapToGlobal (at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&view, &up);
        frames.frame();
    };

    // A clip copied, the clip selected, no cursor yet: paste needs the cursor the click places.
    clipboard.copyClip (bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (clipOnLane0)));
    const auto clip = editing::EditItem::ofClip (bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (clipOnLane0)));
    editor.setSelection ({ clip });
    // The counter starts after the selection was set, so it sees only the change that the click
    // makes.
    int selectionTold = 0;
    auto listening = editor.selectionChanged.listen ([&] { ++selectionTold; });

    // x 290 is beat 14.5, which already lies on song A's grid, so the snap leaves it there.
    rightClick ({ 290, 400 });
    ASSERT_EQ (menus.shown().size(), 1u);
    const auto& paste = menus.last();
    EXPECT_EQ (paste.position, view.mapToGlobal (QPointF (290, 400)).toPoint());
    const auto* entry = paste.menu.find ("Paste");
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->leadingIcon, "assets/icons/paste.png");
    EXPECT_TRUE (entry->enabled) << "the cursor was placed before the menu read the paste state";
    // "Copy" belongs to the command menu and "Paste" to the background's, so finding one without
    // the other tells which menu opened.
    EXPECT_EQ (paste.menu.find ("Copy"), nullptr);
    ASSERT_TRUE (editor.rangeSelection().has_value());
    EXPECT_EQ (editor.rangeSelection()->range.start, 14.5);
    // Placing the cursor also dropped the selected clip, and listeners heard of it exactly once.
    EXPECT_TRUE (editor.selection().empty());
    EXPECT_EQ (selectionTold, 1);

    // A range from beat 4 to 10 on lane 0: a right click inside it opens the command menu.
    setRange (0, 4, 10);
    // Setting the range directly does not pass through a click, so the canvas must be asked to
    // build the box before a click can land on it.
    view.requestRebuild();
    frames.frame();
    // x 140 is beat 7, inside the box from 80 to 200.
    rightClick ({ 140, 400 });
    ASSERT_EQ (menus.shown().size(), 2u);
    EXPECT_NE (menus.last().menu.find ("Copy"), nullptr);
    EXPECT_EQ (menus.last().menu.find ("Paste"), nullptr);
    EXPECT_EQ (menus.last().position, view.mapToGlobal (QPointF (140, 400)).toPoint());
    EXPECT_EQ (editor.rangeSelection()->range.end, 10) << "the range stays";

    // Beside the range on the same lane: the background again.
    rightClick ({ 260, 400 });
    // x 260 is beat 13, past the end of the range at beat 10.
    ASSERT_EQ (menus.shown().size(), 3u);
    EXPECT_NE (menus.last().menu.find ("Paste"), nullptr);

    // A primary click inside a range is a canvas click: the cursor moves to the snapped beat.
    setRange (0, 4, 10);
    view.requestRebuild();
    frames.frame();
    // x 122 is beat 6.1, ahead of song A, so it snaps to 6 on the grid counted from beat 0. The
    // press alone does it; no release is sent.
    QMouseEvent down (QEvent::MouseButtonPress, QPointF (122, 400), view.mapToGlobal (QPointF (122, 400)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&view, &down);
    ASSERT_TRUE (editor.rangeSelection().has_value());
    EXPECT_EQ (editor.rangeSelection()->range.start, 6);
    EXPECT_EQ (editor.rangeSelection()->range.end, 6);
    EXPECT_EQ (movedTo.back(), 6);
    // Still three menus: the primary click opened none.
    EXPECT_EQ (menus.shown().size(), 3u);
}
