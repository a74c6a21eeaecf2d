#pragma once

#include "toolkit/FrameClock.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/Notifier.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace bridge
{
class UiPreferences;
}

namespace editing
{
class SongListModel;
class TimelineViewport;
} // namespace editing

namespace kit
{
class LayerCanvas;
}

namespace editor
{
/** The mix editor's canvas: a `kit::LayerCanvas` filling the widget that shows the layer stack
    (`buildCanvasLayers`) over a `CanvasState` of the editor, viewport and song list it is given,
    with the layers' builders of its layer table.

    Every build lays the canvas out for its size over the mix as the engine has it now, at the
    viewport's scroll and zoom and the editor's content length; the stack's width is the
    canvas's content width (its scroll bar). The canvas's horizontal scroll and the viewport's
    follow each other both ways. It rebuilds (at the next frame) when the
    editor's selection or range, the viewport, the song list, the canvas playhead, the follow
    mode, the marker flag or the editor's free positioning change; a resize reports the width to the
    viewport.

    It answers the song list's steps and row clicks while it lives (the list's `revealRange`
    and `setRangeSelection`): the song's start comes into view, at the centre when it was out
    of view, and the lane cursor goes to it on the lane of the song's first clip. The editor,
    viewport and song list must outlive it. GUI thread. */
class MixEditorCanvas : public QWidget
{
public:
    MixEditorCanvas (editing::MixEditorState& editor, editing::TimelineViewport& viewport, editing::SongListModel& songList,
                     CanvasLayerSlots layerTable = {}, toolkit::FrameClock& clock = toolkit::FrameClock::shared(), QWidget* parent = nullptr);
    /** Ends the editor's live state when this canvas started it. */
    ~MixEditorCanvas() override;

    MixEditorCanvas (const MixEditorCanvas&) = delete;
    MixEditorCanvas& operator= (const MixEditorCanvas&) = delete;

    /** Replaces the layers' builders and rebuilds. */
    void setSlots (CanvasLayerSlots layerTable);
    /** Where the largest lane height is read at each build ("mixClipLaneMaxHeight"; without
        preferences it is 150) and the beat rulers' division; a change of the division
        rebuilds. They must outlive the canvas. */
    void setPreferences (bridge::UiPreferences* preferences);

    /** Computes the layout of a build for the canvas's width and height, in place of the
        canvas's own reading of the mix (the lanes view's layout pass); none gives back the
        canvas's own. */
    using LayoutPass = std::function<CanvasLayout (double width, double height)>;
    void setLayoutPass (LayoutPass pass);

    /** Starts the editor's live state with this canvas as what it redraws: the rebuild, the
        viewport, whether a clip is being dragged, the end of an item drag, the library and decks
        selections (the state's), the device pixel ratio and the frame clock are this canvas's
        wherever `sources` leaves them empty. */
    void startLive (editing::MixEditorState::LiveSources sources);

    CanvasState& state() noexcept { return *canvasState; }
    kit::LayerCanvas& layerCanvas() noexcept { return *canvas; }
    /** The frame of the last build. */
    const CanvasFrame& lastFrame() const noexcept { return frame; }

    /** Builds at the next frame; several requests before it build once. */
    void requestRebuild();

    /** Tells the editor (live) or the viewport the canvas's width and the content it scrolls
        over at the viewport's zoom. A resize does it by itself. */
    void publishScrollExtent();

protected:
    void resizeEvent (QResizeEvent* event) override;

private:
    std::vector<kit::CanvasElement> build();
    // Ends the item drag in progress; whether there was one.
    bool endItemDrag();

    editing::MixEditorState& editor;
    editing::TimelineViewport& viewport;
    toolkit::FrameClock& clock;
    kit::LayerCanvas* canvas;
    std::unique_ptr<CanvasState> canvasState;
    CanvasLayerSlots layerTable;
    bridge::UiPreferences* preferences = nullptr;
    kit::Listening preferencesListening;
    LayoutPass layoutPass;
    CanvasFrame frame;
    bool startedLive = false;
    std::vector<kit::Listening> listenings;
};
} // namespace editor
