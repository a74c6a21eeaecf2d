/*
 * Connects hover changes to canvas rebuilds and creates the waveform sources.
 */
#include "ui/editor/CanvasState.h"

#include "ui/bridge/WaveformSources.h"
#include "ui/editor/ClipResizeSession.h"

namespace editor
{
CanvasState::CanvasState (editing::MixEditorState& editorState, editing::TimelineViewport& timelineViewport,
                          editing::SongListModel& songListModel)
    : editor (editorState), viewport (timelineViewport), songList (songListModel),
      waveforms (std::make_unique<bridge::WaveformSources>())
{
    hover.changed = [this] { rebuild(); };
}

// Defined here because the unique_ptr members need ClipResizeSession and WaveformSources complete,
// and the header only declares them.
CanvasState::~CanvasState() = default;
} // namespace editor
