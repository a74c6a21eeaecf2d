#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Handle.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace toolkit
{
class AppHost;
}

namespace preview
{
/** How a scene is run: its name (printed once it is painted), where its grab goes, and
    whether the program stays once it is painted. */
struct SceneOptions
{
    QString name;
    QString grab;
    bool hold = false;
};

/** Runs a scene over the real engine in a data folder of fixture songs (MIXWELL_DATA_DIR, or a
    temporary folder of the program's own when that is unset) and returns the exit status.
    Scenes: those `fixtureSceneNames` lists. */
int runFixtureScene (int argc, char** argv, const SceneOptions& options);

/** Whether `name` is one of the scenes `runFixtureScene` knows. */
bool isFixtureScene (const QString& name);
/** The scenes' names, joined by "|", in the order they were added. */
QString fixtureSceneNames();

/** What a scene's builder is given: the window to fill, and `ready`, which it calls once with a
    test of whether its screen is complete (polled until it holds, then the scene ends). */
struct SceneContext
{
    toolkit::AppHost& host;
    std::function<void (std::function<bool()> complete)> ready;
};

/** The fixture's songs as the library holds them, in the order they were made. */
std::vector<SongInfo> fixtureSongs();

/** A new project named `projectName`, its mix loaded and given at least `lanes` lanes; null when
    the engine made no project or mix. */
bridge::Handle<MixHandle> newPreviewMix (const char* projectName, int lanes);
/** The same, giving the project (its mix is loaded). */
bridge::Handle<ProjectHandle> newPreviewProject (const char* projectName, int lanes);

/** A plain widget filling the host's content area, the window titled and sized for a
    1280 × 800 screen; the scene lays its pieces out in it. */
QWidget* sceneWidget (toolkit::AppHost& host, const QString& title);

/** For a data folder whose library has no file yet: gives the song at `songPath` four stems
    (copies of its file in the stems folder) in a library file that lists the song and its
    stems, so that the library finds them as it would after a separation. The songs are
    analysed as usual once the library has read the file. False, with a line on the standard
    error, when that could not be done; nothing happens to a folder that has a library file. */
bool giveSongStems (const QString& dataFolder, const QString& songPath);

// The scenes' builders, called once the fixture songs are analysed. GUI thread.
bool buildTilesScene (SceneContext& context);
bool buildCommandMenuScene (SceneContext& context);
bool buildSongListScene (SceneContext& context);
bool buildCanvasScene (SceneContext& context);
bool buildClipMenuScene (SceneContext& context);
bool buildControlsScene (SceneContext& context);
bool buildToolbarScene (SceneContext& context);
bool buildLanesScene (SceneContext& context);
bool buildClipPanelScene (SceneContext& context);
bool buildTransitionsScene (SceneContext& context);
bool buildLibraryPageScene (SceneContext& context);
bool buildMainPageScene (SceneContext& context);
bool buildAudioSettingsScene (SceneContext& context);
bool buildLibraryScene (SceneContext& context);
bool buildSongsScene (SceneContext& context);
bool buildEffectsPanelScene (SceneContext& context);
bool buildStructureScene (SceneContext& context);
bool buildMixesScene (SceneContext& context);
bool buildImportScene (SceneContext& context);
bool buildUpdateDialogScene (SceneContext& context);
bool buildAboutScene (SceneContext& context);
bool buildEditorScreenScene (SceneContext& context);
bool buildExportDialogScene (SceneContext& context);
bool buildExportProgressScene (SceneContext& context);
} // namespace preview
