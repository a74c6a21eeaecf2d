#pragma once

#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/Handle.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasState.h"

namespace bridge
{
class AudioEngineBridge;
}

namespace realtests
{
/** The mix editor canvas's state over a mix, without its view: the editor's state, its song
    list, a viewport of 800 px at 20 px a beat over 256 beats, and the import service, with the
    library's notices reaching the canvas. Members end in the reverse order. GUI thread. */
struct CanvasOverMix
{
    CanvasOverMix (bridge::AudioEngineBridge& engine, bridge::Handle<MixHandle> mix);

    editing::MixEditorState editor;
    editing::SongListModel songList;
    editing::TimelineViewport viewport { 800.0, 20.0 };
    bridge::AudioImportService imports;
    editor::CanvasState canvas;
};
} // namespace realtests
