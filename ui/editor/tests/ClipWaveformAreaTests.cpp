/*
 * Drives a ClipWaveformArea through layout, drags, scrolling and painting, with FakeEngine
 * standing in for the engine. Drag results are read from the last argument sent to the beat map,
 * visible ones from canvas elements or rendered pixels. The expected numbers rest on bounds that
 * start at beat 16 and last 32 beats in a song of 400 beats and 200 seconds. Viewport and
 * remembered views belong to the fixture, so they outlive an area and carry over to the next one
 * built in the same test.
 */
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ClipWaveformArea.h"
#include "ui/editor/tests/ClipEditorFixture.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{
using cliptest::callsOf;
using cliptest::editorClip;
using cliptest::editorSong;
using uitest::FakeEngine;

class WaveformAreaTest : public cliptest::ClipEditorFixture
{
protected:
    // Builds, sizes and shows the area, then runs one frame so that a test starts from a settled
    // view. A width of 0 skips the wait, because the area does not count as laid out until it has
    // a width.
    std::unique_ptr<editor::ClipWaveformArea> area (int width = 800)
    {
        editor::ClipWaveformArea::Inputs inputs;
        inputs.mix = mix();
        inputs.clip = clip();
        inputs.editor = &editorState;
        inputs.viewport = &viewport;
        inputs.editing = &editing;
        inputs.pointer = &pointer;
        inputs.views = &views;
        auto made = std::make_unique<editor::ClipWaveformArea> (std::move (inputs));
        made->resize (width, 200);
        made->show();
        if (width > 0)
        {
            // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in
            // a function that returns a pointer.
            EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return made->isLaidOut(); }));
        }
        clock.frame();
        return made;
    }

    // The beat of the last `beatMap_beatStartInSecs` call, as the fake logged it.
    static double lastBeatAsked()
    {
        // At least one such call must already be logged, because back() needs a non-empty list.
        // The number is read from behind the first comma: "(0x7200, 18)" gives 18, and stod stops
        // at the closing bracket.
        const auto calls = callsOf ({ "beatMap_beatStartInSecs" });
        const std::string& last = calls.back();
        return std::stod (last.substr (last.find (", ") + 2));
    }
    // Parsed the same way as the beat, but as a float, to suit the EXPECT_FLOAT_EQ comparisons of
    // the grid test.
    static float lastOriginSet()
    {
        const auto calls = callsOf ({ "beatMap_setGridOriginSecs" });
        const std::string& last = calls.back();
        return std::stof (last.substr (last.find (", ") + 2));
    }

    editing::TimelineViewport viewport { 500.0, 10.0 };
    kit::Value<bool> editing { false };
    editor::ClipViewStates views;
};

// The rows fix the precedence: stem playback wins even with three bands on, and a stem song falls
// back to plain peaks despite three bands. The multiband read is left for a song that is neither.
TEST_F (WaveformAreaTest, ThePeakSourceFollowsStemsThenPlainThenThreeBands)
{
    struct Case
    {
        bool stemPlayback;
        bool songIsStem;
        bool threeBands;
        const char* read;
    };
    for (const Case& c : { Case { true, false, true, "mixClip_stemAudioThumbnailPeakAmplitudeBeats" },
                           Case { false, true, true, "mixClip_audioThumbnailPeakAmplitudeBeats" },
                           Case { false, false, false, "mixClip_audioThumbnailPeakAmplitudeBeats" },
                           Case { false, false, true, "mixClip_fillMultibandAudioThumbnailPeakFrameBeats" } })
    {
        // gtest has already run SetUp once; running it again starts each row from the fixture's
        // set-up and not from the previous row's.
        SetUp();
        FakeEngine::instance().setIntFor ("mixClip_isStemPlaybackEnabled", editorClip, c.stemPlayback);
        FakeEngine::instance().setIntFor ("songInfo_isStem", editorSong, c.songIsStem);
        editorState.threeBandWaveforms.set (c.threeBands);
        auto view = area();
        uitest::UiTestApp::render (*view, view->size());
        EXPECT_GT (FakeEngine::instance().callCount (c.read), 0) << c.read;
        if (std::string (c.read) == "mixClip_audioThumbnailPeakAmplitudeBeats")
        {
            EXPECT_GT (FakeEngine::instance().callCount ("mixClip_totalGain"), 0) << "plain peaks take the clip's gain";
        }
        // The area holds a pointer to views, so it goes first. A remembered entry left behind
        // would make the next row restore a viewport instead of doing a first layout.
        view.reset();
        views.clear();
    }
}

TEST_F (WaveformAreaTest, AMoveStaysInTheSongOnWholeBeatsInOneNamedStep)
{
    auto view = area();
    const double zoom = viewport.zoom();
    view->moveStarted();
    EXPECT_EQ (callsOf ({ "mix_beginNewTransaction" }), (std::vector<std::string> { "mix_beginNewTransaction(0x7000, Change audio clip bounds)" }));
    // Distances are pixels, so a beat count times the zoom moves by that many beats: 16 − 100
    // falls below zero and is held at 0. The next update, 1000 beats to the right, is held at 368.
    view->moveUpdated (-100.0 * zoom);
    EXPECT_DOUBLE_EQ (lastBeatAsked(), 0.0) << "held at the song's first beat";
    view->moveUpdated (1000.0 * zoom);
    EXPECT_DOUBLE_EQ (lastBeatAsked(), 368.0) << "the bounds' end meets the last beat (400 − 32)";
    view->moveEnded();

    view->moveStarted();
    // 16 + 2.4 is 18.4, which snaps to 18. The next update adds 0.1 and expects 18.5, not 18.1, so
    // updates are increments and the unrounded position has to be kept between them.
    view->moveUpdated (2.4 * zoom);
    EXPECT_DOUBLE_EQ (lastBeatAsked(), 18.0) << "whole beats";
    view->moveUpdated (0.1 * zoom, true);
    EXPECT_NEAR (lastBeatAsked(), 18.5, 1e-6) << "free with Ctrl";
    view->moveEnded();
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 2) << "one step a drag";

    // With 20 beats and bounds of 32, the highest start would be −12. The lower limit has to win,
    // so the start is 0 and never negative.
    FakeEngine::instance().setIntFor ("beatMap_nrOfBeats", editorClip, 20);
    view->moveStarted();
    view->moveUpdated (5.0 * zoom);
    EXPECT_DOUBLE_EQ (lastBeatAsked(), 0.0) << "bounds past the grid's end: no room, the start";
}

TEST_F (WaveformAreaTest, TheGridOriginIsHeldBetweenZeroAndTheSongsLength)
{
    FakeEngine::instance().setRealFor ("beatMap_gridOriginSecs", editorClip, 1.0);
    FakeEngine::instance().setRealFor ("beatMap_bpm", editorClip, 120.0);
    // Set before the area is built, so the canvas comes up with the grid layer in place of the
    // move strip.
    editing.set (true);
    auto view = area();
    ASSERT_NE (view->canvas().elementFor ("GridLayer"), nullptr);
    EXPECT_EQ (view->canvas().elementFor ("MoveStrip"), nullptr);
    const double zoom = viewport.zoom();
    view->gridDragStarted();
    // Ten beats left is 5 seconds, taking the origin from 1.0 to −4, which is held at 0. The next
    // beat to the right gives 0.5 only if the drag goes on from the held value; from −4 it would
    // still be 0.
    view->gridDragUpdated (-10.0 * zoom);
    EXPECT_FLOAT_EQ (lastOriginSet(), 0.0f);
    view->gridDragUpdated (1.0 * zoom);
    EXPECT_FLOAT_EQ (lastOriginSet(), 0.5f) << "a beat at 120 BPM is half a second, from the clamped place";
    view->gridDragUpdated (1000.0 * zoom);
    EXPECT_FLOAT_EQ (lastOriginSet(), 200.0f) << "the song's length";
    view->gridDragEnded();
    // Three updates set the origin, yet the clip's local properties are saved once, by the end of
    // the drag.
    EXPECT_EQ (callsOf ({ "mixClip_saveLocalPropertiesToClip" }).size(), 1u);

    // A zeroed record carries no length, so the upper limit has to come from the beat map instead.
    SongInfo unknown {};
    unknown.song = reinterpret_cast<SongHandle> (editorSong);
    FakeEngine::instance().setRecord ("mixClip_sourceSongInfo", unknown);
    FakeEngine::instance().setReal ("beatMap_beatStartInSecs", 199.5);
    EXPECT_DOUBLE_EQ (view->highestGridOrigin(), 199.5) << "an unknown length: the start of the last beat";
}

TEST_F (WaveformAreaTest, TheLengthLabelNeedsMoreThanSixtyFourPixelsAndTheSongOutsideIsShaded)
{
    auto view = area();
    // The label's width is that of the bounds: 32 beats at zoom 2.0 are exactly 64 px and show
    // none, at 2.1 they are 67.2 px and show it. The loop leaves zoom 2.1 and scroll 0 for the
    // checks below.
    for (const double zoom : { 2.0, 2.1 })
    {
        viewport.setZoom (zoom);
        viewport.scrollTo (0.0);
        clock.frame();
        EXPECT_EQ (view->canvas().elementFor ("LengthLabel") != nullptr, zoom > 2.0) << zoom;
    }
    const auto* before = view->canvas().elementFor ("ShadeBefore");
    ASSERT_NE (before, nullptr);
    EXPECT_DOUBLE_EQ (before->rect.right(), 16.0 * viewport.zoom());
    const QImage image = uitest::UiTestApp::render (*view, view->size());
    // Beat 24 lies inside the bounds and beat 8 before them. With the view at beat 0, x is simply
    // beat times zoom, giving columns 50 and 16.
    const QColor inside = image.pixelColor (static_cast<int> (24.0 * viewport.zoom()), 51);
    const QColor outside = image.pixelColor (static_cast<int> (8.0 * viewport.zoom()), 51);
    const QColor shade (0x17, 0x1A, 0x1C);
    // Shading at half strength puts each channel midway between the unshaded pixel and the shade
    // colour; the tolerance of 2 absorbs rounding.
    EXPECT_NEAR (outside.red(), (inside.red() + shade.red()) / 2.0, 2.0);
    EXPECT_NEAR (outside.blue(), (inside.blue() + shade.blue()) / 2.0, 2.0);
}

TEST_F (WaveformAreaTest, ThePlayheadShowsOnlyInsideTheSong)
{
    auto view = area();
    kit::Value<double> playhead { -1.0 };
    view->setPlayhead (&playhead);
    EXPECT_FALSE (view->playheadLine().isVisible()) << "-1 s is no playhead";
    // The playhead is given in seconds, at two beats a second here: 4 s is beat 8, left of the
    // first visible beat 16, while 12 s is beat 24 and in view.
    playhead.set (4.0);
    EXPECT_FALSE (view->playheadLine().isVisible()) << "left of the window";
    playhead.set (12.0);
    ASSERT_TRUE (view->playheadLine().isVisible());
    EXPECT_EQ (view->playheadLine().x(), static_cast<int> (std::floor (view->beatToX (24.0))));
    EXPECT_EQ (view->playheadLine().y(), 52);
}

TEST_F (WaveformAreaTest, TheFirstLayoutFitsTheBoundsAndAReopenedClipComesBackAsItWasLeft)
{
    {
        // The scope destroys the first area before the remembered entry is replaced and a second
        // area opens on the same clip.
        auto view = area();
        EXPECT_NEAR (viewport.zoom(), 800.0 / 36.0, 1e-9) << "the bounds and 4 beats fill the width";
        EXPECT_NEAR (viewport.firstVisibleBeat(), 16.0, 1e-9);
        ASSERT_TRUE (editor::rememberedViewport (views, 42).has_value());
    }
    views[42] = std::make_shared<editor::RememberedViewport> (editor::RememberedViewport { 30.0, 5.0 });
    // Moves the shared viewport away from what the first area left, so that zoom 5 and beat 30 can
    // only come from the remembered entry.
    viewport.setWidth (0.0);
    viewport.setZoom (10.0);
    auto view = area();
    EXPECT_DOUBLE_EQ (viewport.zoom(), 5.0);
    EXPECT_DOUBLE_EQ (viewport.firstVisibleBeat(), 30.0);
}

TEST_F (WaveformAreaTest, ATrackpadPanWithCtrlScrollsTheViewAndWithoutItDoesNothing)
{
    auto view = area();
    const auto wheel = [&] (Qt::ScrollPhase phase, QPoint pixels, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event (QPointF (400, 100), view->canvas().mapToGlobal (QPointF (400, 100)), pixels, pixels, Qt::NoButton, modifiers,
                           phase, false);
        // sendEvent delivers at once, so the scroll position can be compared on the next line
        // without running the event loop.
        QApplication::sendEvent (&view->canvas(), &event);
    };
    const double before = viewport.scrollPosition();
    wheel (Qt::ScrollBegin, {}, Qt::NoModifier);
    wheel (Qt::ScrollUpdate, { -40, 0 }, Qt::NoModifier);
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), before) << "no pinch on X11: without Ctrl nothing";
    wheel (Qt::ScrollBegin, {}, Qt::ControlModifier);
    wheel (Qt::ScrollUpdate, { -40, 0 }, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), before + 40.0);
}

TEST_F (WaveformAreaTest, AFirstLayoutOfNoWidthStoresNothing)
{
    auto view = area (0);
    // The condition never holds, so this just lets events run for 20 ms, giving a pending layout
    // its chance to happen wrongly.
    uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (20));
    EXPECT_FALSE (view->isLaidOut());
    EXPECT_TRUE (views.empty());
    EXPECT_GT (viewport.zoom(), 0.0);
    view->resize (600, 200);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return view->isLaidOut(); }));
    // The first real width does the fitting that width 0 could not: 600 px over the 32 beats of
    // the bounds plus 4.
    EXPECT_NEAR (editor::rememberedViewport (views, 42)->zoom, 600.0 / 36.0, 1e-9);
}
} // namespace

namespace
{
// Columns of a strip of the image holding a pixel other than the strip's background.
std::vector<int> markedColumns (const QImage& image, int top, int bottom, QColor background)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (image.pixelColor (x, y) != background)
            {
                // One differing pixel is enough, and leaving the inner loop lists a column once.
                // The result is in ascending order, so two strips can be compared as whole
                // vectors.
                columns.push_back (x);
                break;
            }
    return columns;
}

TEST_F (WaveformAreaTest, TheSecondsAndBeatRulersDrawTheViewsTicksAndFollowItsScroll)
{
    auto view = area();
    // Replaces the zoom and position chosen by the first layout, so the ticks are drawn at a known
    // scale from beat 0; the frame lets the area take them up before rendering.
    viewport.setZoom (10.0);
    viewport.scrollTo (0.0);
    clock.frame();
    const QColor waveformBackground (0x17, 0x1A, 0x1C);
    const QColor rulerBackground (0x1D, 0x21, 0x24);
    const QImage first = uitest::UiTestApp::render (*view, view->size());
    const auto seconds = markedColumns (first, 0, 20, waveformBackground);
    const auto beats = markedColumns (first, view->height() - 20, view->height(), rulerBackground);
    EXPECT_GT (seconds.size(), 4u) << "the seconds ruler's ticks";
    EXPECT_GT (beats.size(), 4u) << "the beat ruler's ticks";

    // At zoom 10 this shifts the view by 370 px. Only the sets of marked columns are compared, so
    // a shift that put every mark on an old column would look like no movement.
    viewport.scrollTo (37.0);
    clock.frame();
    const QImage scrolled = uitest::UiTestApp::render (*view, view->size());
    EXPECT_NE (markedColumns (scrolled, 0, 20, waveformBackground), seconds) << "the ticks move with the view";
    EXPECT_NE (markedColumns (scrolled, view->height() - 20, view->height(), rulerBackground), beats);
}
} // namespace
