// The "import" scene: the folder prompt of an import over a folder of three fixture songs, with
// its playlist check box ticked, and the row menu of the first fixture song opened beside it, as
// a secondary click on its row opens it.

#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PopupMenu.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/library/FileRelocationService.h"
#include "ui/library/SongRowMenu.h"
#include "ui/preview/PreviewScenes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace preview
{
namespace
{
    // What the scene's views work on, alive as long as the program.
    struct ImportScene
    {
        ImportScene (bridge::AudioEngineBridge& engine, QWidget& window)
            : host (window),
              imports ({ engine.musicLibraryService(), engine.playlistLibraryService(), nullptr, &host }),
              relocation ({ engine.musicLibraryService(), &host }),
              selection (engine.musicLibraryService(), engine.playlistLibraryService()),
              menu ({ selection, engine.musicLibraryService(), engine.playlistLibraryService(), menus, &host, &relocation, {}, &window })
        {
        }

        kit::DialogHost host;
        kit::PopupMenuHost menus;
        bridge::AudioImportService imports;
        library::FileRelocationService relocation;
        bridge::SongListSelection selection;
        library::SongRowMenu menu;
        QTemporaryDir folder;
    };

    bool menuShown()
    {
        for (auto* widget : QApplication::topLevelWidgets())
            if (dynamic_cast<kit::PopupMenu*> (widget) != nullptr && widget->isVisible())
                return true;
        return false;
    }
} // namespace

bool buildImportScene (SceneContext& context)
{
    auto* engine = bridge::AudioEngineBridge::existing();
    const auto songs = fixtureSongs();
    if (engine == nullptr || songs.size() < 3)
        return false;
    auto* window = sceneWidget (context.host, "ui_preview import");
    static auto* scene = new ImportScene (*engine, *window);

    // A folder "Warm-up set" holding copies of three fixture songs.
    const auto folder = QDir (scene->folder.path()).filePath (QStringLiteral ("Warm-up set"));
    QDir().mkpath (folder);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const auto song = engine->musicLibraryService().songInfo (static_cast<std::int64_t> (i));
        const bridge::EngineText path (MIXWELL_ENGINE (songInfo_path) (song.song));
        QFile::copy (path.text(), QDir (folder).filePath (QFileInfo (path.text()).fileName()));
    }
    scene->imports.promptImportFolder (folder, std::nullopt);

    scene->selection.selectSingle (engine->musicLibraryService().songInfo (0));
    QTimer::singleShot (300, window, [window] { scene->menu.open (window->mapToGlobal (QPoint (40, 120))); });
    context.ready ([] {
        auto* prompt = scene->host.topDialog();
        if (prompt == nullptr || prompt->options().title != QStringLiteral ("Import audio folder"))
            return false;
        if (auto* box = prompt->findChild<QCheckBox*>(); box != nullptr && ! box->isChecked())
            box->setChecked (true);
        return menuShown();
    });
    return true;
}
} // namespace preview
