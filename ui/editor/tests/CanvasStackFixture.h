/*
 * Sets up a live canvas with the editor's own layers and offers helpers that send it left-button
 * presses, drags and releases. The mix has lanes but no clips, and its intervals and deck pair are
 * switched off. Each helper ends with one frame on the manual clock, so a test can check the
 * result straight after the call.
 */
#pragma once

#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakePointerService.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <memory>

namespace uitest
{
// The whole stack of a two-lane mix on the fake engine, 800 × 600 at 10 px a beat, driven by
// real mouse and wheel events: what each layer lets through decides which one acts.
class CanvasStackFixture : public ::testing::Test
{
protected:
    // The engine is scripted before the models are made, and the pointer service is set before the
    // first frame, so that frame already works with both.
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setInt ("mix_numLanes", 2);
        fake.setInt ("mix_nrOfClips", 0);
        fake.setInt ("mix_intervalsEnabled", 0);
        fake.setInt ("mix_deckPairEnabled", 0);
        editorState = std::make_unique<editing::MixEditorState> (mix);
        songList = std::make_unique<editing::SongListModel> (mix);
        viewport.setContentLength (256);
        view = std::make_unique<editor::MixEditorCanvas> (*editorState, viewport, *songList, editor::mixEditorCanvasLayers(),
                                                          clock.clock());
        view->state().pointer = &pointer;
        view->resize (800, 600);
        view->show();
        clock.frame();
    }
    // The view was made over the song list and editor state, so it is destroyed before them, and
    // the engine is reset last.
    void TearDown() override
    {
        view.reset();
        songList.reset();
        editorState.reset();
        FakeEngine::instance().reset();
    }

    kit::LayerCanvas& surface() { return view->layerCanvas(); }

    // Positions are the surface's own coordinates; the global one is derived from them, as Qt
    // would report it.
    void mouse (QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event (type, at, surface().mapToGlobal (at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent (&surface(), &event);
        clock.frame();
    }
    void press (QPointF at) { mouse (QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // The left button counts as held but not as changed, which makes the move a drag and not a
    // hover.
    void moveTo (QPointF at) { mouse (QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release (QPointF at) { mouse (QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    const bridge::Handle<MixHandle> mix = handleAt<MixHandle> (0x700);
    ManualFrameClock clock;
    FakePointerService pointer;
    editing::TimelineViewport viewport { 800.0, 10.0 };
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editing::SongListModel> songList;
    std::unique_ptr<editor::MixEditorCanvas> view;
};
} // namespace uitest
