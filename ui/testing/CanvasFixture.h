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
#include "ui/testing/ScriptedMouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace uitest
{
/** A test of the mix editor canvas on the fake engine: a plain mix of two lanes
    (`FakeEngine::resetToPlainMix`), its editor state, song list and viewport (10 px a beat over
    256 beats), and the canvas with the editor's layers, 800 × 600, shown, on a manual frame
    clock, with a fake pointer service. The mouse's events go to the canvas's surface, each
    followed by a frame. GUI thread. */
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().resetToPlainMix (2);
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
    void TearDown() override
    {
        view.reset();
        songList.reset();
        editorState.reset();
        FakeEngine::instance().reset();
    }

    /** Builds the canvas now, as the next frame would. */
    void rebuild()
    {
        view->requestRebuild();
        clock.frame();
    }

    kit::LayerCanvas& surface() { return view->layerCanvas(); }
    const kit::CanvasElement* element (const std::string& key) { return surface().elementFor (key); }

    void press (QPointF at, Qt::MouseButton button = Qt::LeftButton) { mouse.press (at, button); }
    void moveTo (QPointF at) { mouse.moveTo (at); }
    void release (QPointF at) { mouse.release (at); }

    const bridge::Handle<MixHandle> mix = handleAt<MixHandle> (0x700);
    ManualFrameClock clock;
    FakePointerService pointer;
    editing::TimelineViewport viewport { 800.0, 10.0 };
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editing::SongListModel> songList;
    std::unique_ptr<editor::MixEditorCanvas> view;
    ScriptedMouse mouse { [this] () -> QWidget& { return surface(); }, [this] { clock.frame(); } };
};
} // namespace uitest
