// The "clip-panel" scene: the bottom panel of one clip of a new project, its beat grid being
// edited ("Editing", DONE and Cancel in its top bar), over the mix overview strip of the mix.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/FrameClock.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/Bound.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ClipEditor.h"
#include "ui/editor/ClipPanel.h"
#include "ui/editor/ClipWaveformArea.h"
#include "ui/editor/MixOverviewStrip.h"
#include "ui/kit/FolderPicker.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/kit/StillPointer.h"
#include "ui/preview/PreviewScenes.h"

#include <QVBoxLayout>

namespace preview
{
namespace
{
    // State that the strip and the panel work on. It is never deleted, so what they are given from
    // it stays valid as long as they live.
    struct ClipPanelScene
    {
        explicit ClipPanelScene (bridge::Handle<MixHandle> mix) : editor (mix) {}

        editing::MixEditorState editor;
        editing::MixClipboard clipboard;
        kit::PopupMenuHost menus;
        kit::StillPointer pointer;
        editing::TimelineViewport overview { 800.0, 1.0 };
        kit::Value<bool> scrubbing { false };
    };
} // namespace

// Returns false, before any widget is made, when there are no songs, no mix, or no clip for the
// first song.
bool buildClipPanelScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.empty())
        return false;
    const auto mix = newPreviewMix ("Preview clip panel", 0);
    if (mix.isNull())
        return false;
    bridge::Handle<MixClipHandle> clip;
    // Clips start 24 beats apart and last 32, so neighbours on lane 0 overlap by 8: beats 0 to 32,
    // then 24 to 56. Only the first is kept for the panel, and a later song that fails to cue does
    // not stop the scene.
    for (std::size_t i = 0; i < songs.size(); ++i)
    {
        const auto made = MIXWELL_ENGINE (mix_cueSong) (mix, songs[i], TimeSpan { 24.0 * static_cast<double> (i), 32.0 }, 0);
        if (i == 0)
            clip = made;
    }
    if (clip.isNull())
        return false;

    static auto* scene = new ClipPanelScene (mix);
    scene->editor.refreshSongs();
    scene->editor.setSelection ({ editing::EditItem::ofClip (clip) });
    scene->editor.canvasPlayhead.set (40.0);

    auto* widget = sceneWidget (context.host, "ui_preview clip-panel");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    auto* strip = new editor::MixOverviewStrip (scene->overview, scene->editor.canvasPlayhead, scene->scrubbing, scene->pointer, {}, widget);
    strip->setFixedHeight (16);
    column->addWidget (strip);
    // Strip and panel have fixed heights, so this stretch takes the spare height and holds the
    // panel at the bottom.
    column->addStretch (1);

    // The services are plain pointers, to members of the lasting scene and to shared objects, so
    // nothing here passes ownership to the panel.
    editor::ClipPanel::Services services;
    services.editor = { &scene->menus, &scene->pointer, &toolkit::FrameClock::shared() };
    services.artwork = &bridge::ArtworkLoader::shared();
    services.clipboard = &scene->clipboard;
    services.folders = &kit::FolderPicker::system();
    auto* panel = new editor::ClipPanel (mix, clip, scene->editor, services, widget);
    panel->setFixedHeight (360);
    column->addWidget (panel);

    // The canvas shows 64 of the mix's beats, from beat 16.
    scene->overview.setWidth (800.0);
    // Leaves 32 beats of room after the last item: a position of 56 gives 88, and an empty mix
    // still gets 33.
    scene->overview.setContentLength (std::max (1.0, MIXWELL_ENGINE (mix_positionOfLastSignificantItemInBeats) (mix)) + 32.0);
    // 800 pixels over 64 beats is 12.5 a beat. It must be set before the scroll, which multiplies
    // by it: beat 16 lies at pixel 200.
    scene->overview.setZoom (800.0 / 64.0);
    scene->overview.scrollTo (16.0 * scene->overview.zoom());

    // The tap on the BPM value starts the grid editing that the ready check waits for.
    if (auto* clipEditor = panel->clipEditor())
        clipEditor->bpmValueTapped();

    // Asks the panel for its editor each time, since there may be none. A laid out waveform is
    // required too, so the scene is not ready on the editing state alone.
    context.ready ([panel] {
        auto* clipEditor = panel->clipEditor();
        return clipEditor != nullptr && clipEditor->editing().get() && clipEditor->waveformArea().isLaidOut();
    });
    return true;
}
} // namespace preview
