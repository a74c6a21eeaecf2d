/*
 * Builds the mix editor's canvas with the transition layers added to its own table. It is sized
 * and shown, and pending events are run, before the constructor returns, so tests start from a
 * live view.
 */
#include "tests/real/EditorCanvas.h"

#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/TransitionLayer.h"

namespace realtests
{
namespace
{
    editor::CanvasLayerSlots editorLayers()
    {
        auto layers = editor::mixEditorCanvasLayers();
        transitions::addTransitionLayers (layers);
        return layers;
    }
} // namespace

EditorCanvas::EditorCanvas (bridge::Handle<MixHandle> mix)
    : editorState (mix), songList (mix), view (editorState, viewport, songList, editorLayers())
{
    view.resize (800, 600);
    view.show();
    uitest::UiTestApp::processEvents();
}
} // namespace realtests
