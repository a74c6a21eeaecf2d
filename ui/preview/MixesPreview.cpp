// The "mixes" scene: the mixes panel over two projects of the fixture songs, the first loaded
// in the mix player and shown by the preview strip below, the second hovered-free.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/FrameClock.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixProjectLibraryBindings.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/library/MixPreviewStrip.h"
#include "ui/library/MixTabs.h"
#include "ui/library/MixesPanel.h"
#include "ui/preview/PreviewScenes.h"

#include <QVBoxLayout>

namespace preview
{
namespace
{
    // Kept in a static object by the builder, since the panel is given the menus and tabs and goes
    // on using them after the builder returns.
    struct MixesScene
    {
        kit::PopupMenuHost menus;
        library::MixTabs tabs { toolkit::FrameClock::shared() };
    };

    // Needs a non-empty song list, because the index is taken modulo its size; the caller checks
    // this first.
    bool addProject (const char* name, const std::vector<SongInfo>& songs, std::size_t count)
    {
        const auto mix = newPreviewMix (name, 2);
        if (mix.isNull())
            return false;
        double start = 0.0;
        // Cues start 24 apart and last 32, so neighbours overlap by 8 and must alternate between
        // lanes 0 and 1. A count of 4 gives starts 0, 24, 48 and 72; with three songs, the fourth
        // cue uses the first song again.
        for (std::size_t i = 0; i < count; ++i, start += 24.0)
            MIXWELL_ENGINE (mix_cueSong) (mix, songs[i % songs.size()], TimeSpan { start, 32.0 }, static_cast<std::int64_t> (i % 2));
        return true;
    }
} // namespace

bool buildMixesScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    // The tests run left to right, so addProject is not reached with an empty list.
    if (songs.empty() || ! addProject ("Friday Set", songs, 4) || ! addProject ("Warm Up", songs, 2))
        return false;
    auto& library = bridge::MixProjectLibraryBindings::shared();
    // Read after both projects were added, so that the list can include them.
    const auto projects = library.userProjects();
    if (projects.empty())
        return false;
    MIXWELL_ENGINE (mixPlayer_loadProject) (projects.front().get());

    static auto* scene = new MixesScene;
    auto* widget = sceneWidget (context.host, "ui_preview mixes");
    auto* dialogs = new kit::DialogHost (*widget);
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (24, 24, 24, 24);
    auto* panel = new library::MixesPanel ({ scene->tabs, scene->menus, *dialogs, bridge::ArtworkLoader::shared(), {} }, widget);
    panel->setFixedWidth (420);
    column->addWidget (panel, 1);
    auto* strip = new library::MixPreviewStrip (toolkit::FrameClock::shared(), widget);
    strip->setFixedWidth (420);
    column->addWidget (strip);
    dialogs->raise();

    // The strip is refreshed by hand on each poll before its text is read. An empty duration or
    // "00:00" counts as a mix that is not loaded yet.
    context.ready ([panel, strip] {
        strip->refresh();
        return panel->cards().size() >= 2 && ! strip->durationText().isEmpty() && strip->durationText() != "00:00";
    });
    return true;
}
} // namespace preview
