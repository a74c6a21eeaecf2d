#include "ClipCanvasFixture.h"

#include "ui/editing/MoveOperation.h"
#include "ui/editor/ClipResizeSession.h"
#include "ui/kit/HoverBuilder.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

namespace
{
using cliptest::ClipCanvas;
using editing::EditItem;
using uitest::FakeClipMix;
using uitest::FakeEngine;

// Lane 1 holds a group of two clips of one song; lane 2 a lone clip playing beats 8 to 16 of a
// 32-beat song; lane 3 a clip whose start is an edge to snap to.
const FakeClipMix::Clip groupFirst { 0x1000, 1, 10.0, 20.0, 0x9000 };
const FakeClipMix::Clip groupSecond { 0x1100, 1, 20.0, 30.0, 0x9000 };
const FakeClipMix::Clip lone { 0x1200, 2, 40.0, 48.0 };
const FakeClipMix::Clip neighbour { 0x1300, 3, 52.3, 60.0 };

std::string keyOf (const FakeClipMix::Clip& clip)
{
    return editor::clipKey (FakeClipMix::clip (clip.address));
}

class ClipGestures : public ClipCanvas
{
protected:
    void arrange() override
    {
        for (const auto& clip : { groupFirst, groupSecond, lone, neighbour })
            fakeMix->add (clip);
        auto& fake = FakeEngine::instance();
        fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { 8.0, 16.0 }, lone.address);
        fake.setIntFor ("beatMap_nrOfBeats", lone.address, 32);
    }

    void SetUp() override
    {
        ClipCanvas::SetUp();
        rebuild();
        canvas().doublePress.setClock ([this] { return now; });
    }

    editing::Song group() const
    {
        return { 1, { FakeClipMix::clip (groupFirst.address), FakeClipMix::clip (groupSecond.address) }, {} };
    }

    /** The last value the engine was given for the lone clip's edge, from the fake's log. */
    std::string lastEdgeCall (const char* function) const
    {
        std::string last;
        for (const auto& call : FakeEngine::instance().calls())
            if (call.rfind (function, 0) == 0)
                last = call;
        return last;
    }

    /** Hovers the header, then drags an edge handle by `dx` pixels. */
    void dragEdge (const FakeClipMix::Clip& clip, bool start, double dx, Qt::KeyboardModifiers modifiers = {})
    {
        const double zoom = viewport->zoom();
        const double y = laneRow (clip.lane).top + 20.0;
        const double x = start ? clip.start * zoom + 1.0 + 5.0 : clip.end * zoom - 2.0 - 5.0;
        hover ({ clip.start * zoom + (clip.end - clip.start) * zoom / 2.0, laneRow (clip.lane).top + 15.0 });
        hover ({ x, y });
        const auto receivers = surface().receiversAt ({ x, y });
        ASSERT_NE (std::find (receivers.begin(), receivers.end(), keyOf (clip) + (start ? ".edges.start" : ".edges.end")), receivers.end());
        press ({ x, y });
        drag ({ x + dx / 2.0, y }, modifiers);
        drag ({ x + dx, y }, modifiers);
        release ({ x + dx, y }, modifiers);
    }

    std::chrono::steady_clock::time_point now {};
};

// A second press on the content within 300 ms is a double press, which taps the handle: the
// group the first press selected gives way to the clip. At 301 ms it is a press of its own.
TEST_F (ClipGestures, PressesUnder300MsApartMakeADoublePress)
{
    struct Case
    {
        int apartMs;
        bool doublePress;
    };
    for (const Case& c : { Case { 299, true }, Case { 301, false } })
    {
        editorState->clearSelection();
        now += std::chrono::seconds (10);
        click (onContent (groupFirst, 2.0));
        ASSERT_EQ (editorState->selection(), (std::vector { EditItem::ofSong (group()) })) << "a single press selects the group";
        now += std::chrono::milliseconds (c.apartMs);
        click (onContent (groupFirst, 2.0));
        const auto expected = c.doublePress ? EditItem::ofClip (FakeClipMix::clip (groupFirst.address)) : EditItem::ofSong (group());
        EXPECT_EQ (editorState->selection(), (std::vector { expected })) << c.apartMs << " ms";
    }
}

// A drag across the content marks a range only from 2 px on; before that the press's cursor stays.
TEST_F (ClipGestures, AContentDragMarksARangeFromTwoPixelsOn)
{
    editorState->freePositioning.set (true);
    const QPointF from = onContent (lone, 2.0);
    press (from);
    drag (from + QPointF (1.9, 0));
    ASSERT_TRUE (editorState->rangeSelection());
    EXPECT_EQ (editorState->rangeSelection()->range, (bridge::TimeRange { 42.0, 42.0 }));
    drag (from + QPointF (2.0, 0));
    EXPECT_EQ (editorState->rangeSelection()->lane, lone.lane);
    EXPECT_DOUBLE_EQ (editorState->rangeSelection()->range.start, 42.0);
    EXPECT_DOUBLE_EQ (editorState->rangeSelection()->range.end, 42.2);
    release (from + QPointF (2.0, 0));
}

// The end edge stops one beat after the clip's start; the start edge at the song's first beat.
// The whole drag is one undo step and its end sorts the clips.
TEST_F (ClipGestures, EdgeDragsStopAtOneBeatAndAtTheSongsStart)
{
    dragEdge (lone, false, -200.0);
    EXPECT_EQ (lastEdgeCall ("mixClip_changePlayEnd"), "mixClip_changePlayEnd(" + uitest::hex (lone.address) + ", 41, 1)")
        << "not before 40 + 1";
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), editor::ClipResizeSession::undoName);
    EXPECT_GE (FakeEngine::instance().callCount ("mix_sortClips"), 1);

    dragEdge (lone, true, -300.0);
    EXPECT_EQ (lastEdgeCall ("mixClip_changePlayStart"), "mixClip_changePlayStart(" + uitest::hex (lone.address) + ", 32, 1)")
        << "mix beat 32 plays the song's beat 0";
    EXPECT_EQ (canvas().resize, nullptr);
}

// The end edge snaps to the neighbour's start 0.2 beats away; with Ctrl it follows the pointer.
TEST_F (ClipGestures, ControlReleasesTheEdgeFromItsSnap)
{
    dragEdge (lone, false, 45.0);
    EXPECT_EQ (lastEdgeCall ("mixClip_changePlayEnd"), "mixClip_changePlayEnd(" + uitest::hex (lone.address) + ", 52.3, 1)");
    dragEdge (lone, false, 45.0, Qt::ControlModifier);
    EXPECT_EQ (lastEdgeCall ("mixClip_changePlayEnd"), "mixClip_changePlayEnd(" + uitest::hex (lone.address) + ", 52.5, 1)");
}

class ClipGesturesZoomedIn : public ClipGestures
{
protected:
    double initialZoom() const override { return 600.0; }
};

// At 600 px a beat nothing snaps: a 12 px drag moves the edge 0.02 beats, off the grid.
TEST_F (ClipGesturesZoomedIn, NothingSnapsAtSixHundredPixelsPerBeat)
{
    viewport->scrollTo (lone.end * 600.0 - 400.0);
    clock.frame();
    const double y = laneRow (lone.lane).top + 20.0;
    const double x = lone.end * 600.0 - 7.0;
    hover ({ x - 40.0, laneRow (lone.lane).top + 15.0 });
    hover ({ x, y });
    press ({ x, y });
    drag ({ x + 12.0, y });
    release ({ x + 12.0, y });
    EXPECT_EQ (lastEdgeCall ("mixClip_changePlayEnd"), "mixClip_changePlayEnd(" + uitest::hex (lone.address) + ", 48.02, 1)");
}

// The edge handles are offered only while the pointer is over the header strip, and only for a
// lone clip or a group that is selected or has a clip selected.
TEST_F (ClipGestures, EdgeHandlesAreOfferedOnlyOverTheHeaderStrip)
{
    const auto handleShown = [&] (const FakeClipMix::Clip& clip) {
        const auto* handle = element (keyOf (clip) + ".edges.end");
        return handle != nullptr && handle->hit == kit::HitKind::opaque;
    };
    hover (onContent (lone, 4.0));
    EXPECT_FALSE (handleShown (lone)) << "over the body";
    hover (onHeader (lone, 4.0));
    EXPECT_TRUE (handleShown (lone)) << "over the header";
    hover (onHeader (groupFirst, 4.0));
    EXPECT_FALSE (handleShown (groupFirst)) << "a group with nothing of it selected";
    editorState->setSelection ({ EditItem::ofClip (FakeClipMix::clip (groupSecond.address)) });
    clock.frame();
    hover (onHeader (groupFirst, 5.0));
    EXPECT_TRUE (handleShown (groupFirst)) << "a group with a clip selected";
}

// A tap on a clip's handle selects it, puts the cursor at its start and takes the selection from
// the song list, so that a key then acts on the clip alone.
TEST_F (ClipGestures, ATapOnTheHandleSelectsTheClipAndTheSongListLetsGo)
{
    songList->selectAllRows();
    ASSERT_FALSE (songList->selectedRows().empty());
    click (onHeader (lone, 3.0));
    EXPECT_EQ (editorState->selection(), (std::vector { EditItem::ofClip (FakeClipMix::clip (lone.address)) }));
    EXPECT_EQ (editorState->primaryItem(), EditItem::ofClip (FakeClipMix::clip (lone.address)));
    EXPECT_EQ (editorState->rangeSelection()->range, (bridge::TimeRange { 40.0, 40.0 }));
    EXPECT_TRUE (songList->selectedRows().empty());

    // A tap on a clip of an unselected group selects the group, from the group's start.
    click (onHeader (groupSecond, 3.0));
    EXPECT_EQ (editorState->selection(), (std::vector { EditItem::ofSong (group()) }));
    EXPECT_EQ (editorState->rangeSelection()->range, (bridge::TimeRange { 10.0, 10.0 }));
}

// Dragging the header moves the selection: while it runs the clip is shown where it would land,
// and the release moves it there, a lane up and eight beats on.
TEST_F (ClipGestures, DraggingTheHeaderMovesTheClip)
{
    editorState->freePositioning.set (true);
    const QPointF from = onHeader (lone, 2.0);
    const QPointF to = from + QPointF (80.0, laneRow (3).top - laneRow (2).top);
    press (from);
    drag (from + QPointF (1.0, 0.0));
    EXPECT_EQ (canvas().move, nullptr) << "within the slop";
    drag (from + QPointF (40.0, 0.0));
    ASSERT_NE (canvas().move, nullptr);
    drag (to);
    const auto* shown = element (keyOf (lone));
    ASSERT_NE (shown, nullptr);
    EXPECT_DOUBLE_EQ (shown->rect.left(), 481.0);
    EXPECT_DOUBLE_EQ (shown->rect.top(), laneRow (3).top);
    release (to);
    EXPECT_EQ (canvas().move, nullptr);
    EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_moveTo"), 1);
    EXPECT_EQ (lastEdgeCall ("mixClip_moveTo"), "mixClip_moveTo(" + uitest::hex (lone.address) + ", 3, 48, 0)");
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Move items");
}

// Where the song extent and the one-beat rule cross (a clip starting in its song's last beat),
// the one-beat rule wins: the range is never inverted.
TEST (ClipResizeLimits, TheOneBeatRuleWinsWhereTheLimitsCross)
{
    using editor::ClipResizeSession;
    struct Case
    {
        const char* what;
        ClipResizeSession::Snapshot snapshot;
        bool startEdge;
        double wanted;
        bridge::TimeRange range;
    };
    const ClipResizeSession::Snapshot inLastBeat { { 20.0, 20.4 }, { 7.6, 8.0 }, 8 };
    const ClipResizeSession::Snapshot plain { { 40.0, 48.0 }, { 8.0, 16.0 }, 32 };
    const Case cases[] = {
        { "end past the song's end, in its last beat", inLastBeat, false, 25.0, { 20.0, 21.0 } },
        { "end before the start, in its last beat", inLastBeat, false, 10.0, { 20.0, 21.0 } },
        { "end to the song's end", plain, false, 90.0, { 40.0, 64.0 } },
        { "end before one beat", plain, false, 40.5, { 40.0, 41.0 } },
        { "start before the song's start", plain, true, 0.0, { 32.0, 48.0 } },
        { "start past the end", plain, true, 60.0, { 47.0, 48.0 } },
        { "a wanted edge that is not a number", plain, true, std::numeric_limits<double>::quiet_NaN(), { 40.0, 48.0 } },
    };
    for (const auto& c : cases)
    {
        const auto range = ClipResizeSession::limitedRange (c.snapshot, c.startEdge, c.wanted);
        EXPECT_EQ (range, c.range) << c.what;
        EXPECT_LT (range.start, range.end) << c.what;
    }
}
} // namespace
