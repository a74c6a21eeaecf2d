/*
 * Sets a canvas state up by hand over an engine and a mix, in place of a view.
 */
#include "tests/real/CanvasOverMix.h"

#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/MusicLibraryService.h"

namespace realtests
{
CanvasOverMix::CanvasOverMix (bridge::AudioEngineBridge& engine, bridge::Handle<MixHandle> mix)
    : editor (mix),
      songList (mix),
      imports (bridge::AudioImportService::Context { engine.musicLibraryService(), engine.playlistLibraryService() }),
      canvas (editor, viewport, songList)
{
    viewport.setWidth (800);
    viewport.setContentLength (256);
    // A borrowed address, as is the import service's: the engine's library service must outlive
    // this object.
    canvas.libraryChanged = &engine.musicLibraryService().libraryChanged;
    canvas.importService = &imports;
}
} // namespace realtests
