// The export scenes: "export-dialog", the settings of a mix's export over its page, and
// "export-progress", a short mix exported by the engine until its view shows "DONE".

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/FrameClock.h"
#include "toolkit/PreferenceStore.h"
#include "ui/app/RequestExport.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixExportController.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/ExportProgressView.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/FolderPicker.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/library/MixTabs.h"
#include "ui/preview/PreviewScenes.h"

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace preview
{
namespace
{
    /** A project of the first two fixture songs, its mix loaded; null without them. */
    bridge::Handle<ProjectHandle> twoSongProject (const char* name)
    {
        // The count is checked first, so too few songs leave no half-made project behind.
        const auto songs = fixtureSongs();
        if (songs.size() < 2)
            return {};
        const auto project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) (name);
        // A null project skips the loading and yields a null mix, so the single check below covers
        // both failures.
        const auto mix = project.isNull() ? bridge::Handle<MixHandle> {} : MIXWELL_ENGINE (mixProject_loadMix) (project);
        if (mix.isNull())
            return {};
        editing::beginEditTransaction (mix, QStringLiteral ("Added new song"));
        // The first clip runs 0 to 16 on lane 0, the second 12 to 28 on lane 1, so they overlap by
        // 4.
        MIXWELL_ENGINE (mix_cueSong) (mix, songs[0], TimeSpan { 0.0, 16.0 }, 0);
        MIXWELL_ENGINE (mix_cueSong) (mix, songs[1], TimeSpan { 12.0, 16.0 }, 1);
        return project;
    }

    struct ExportScene
    {
        // Must stay declared before `store`, whose initialiser asks this folder for a path;
        // members are initialised in the order they are declared.
        QTemporaryDir folder;
        std::shared_ptr<toolkit::PreferenceStore> store = toolkit::PreferenceStore::load (folder.filePath ("ui_preferences.json").toStdString());
        kit::PopupMenuHost menus;
        bridge::MixExportController exports;
        library::MixTabs tabs { toolkit::FrameClock::shared() };
    };

    QWidget* exportSceneWidget (SceneContext& context, const QString& title)
    {
        auto* widget = sceneWidget (context.host, title);
        // The object name lets the style rule match this widget alone, so the background does not
        // spread to the views and dialogs inside it.
        widget->setObjectName (QStringLiteral ("exportScene"));
        widget->setStyleSheet (QStringLiteral ("#exportScene { background: #131517; }"));
        return widget;
    }
} // namespace

bool buildExportDialogScene (SceneContext& context)
{
    const auto project = twoSongProject ("Friday Set");
    if (project.isNull())
        return false;
    static auto* scene = new ExportScene;
    auto* widget = exportSceneWidget (context, QStringLiteral ("ui_preview export-dialog"));
    // Static, like the scene and the frame, so the lambdas below can use it without capturing it
    // after this function has returned.
    static auto* host = new kit::DialogHost (*widget);
    // Opened once the window has its size, which bounds the dialog's.
    static kit::DialogFrame* frame = nullptr;
    // The project is captured by value because the timer fires after this function has ended.
    // Passing the widget as context cancels the call if the widget is gone by then.
    QTimer::singleShot (200, widget, [project] {
        frame = app::requestExport (*host, { *scene->store, scene->menus, kit::FolderPicker::system() }, scene->exports, scene->tabs, project);
    });
    // Polled every 100 ms, so the first poll normally comes before the dialog exists and the null
    // check has to stand first. Comparing the size with the hint waits until the dialog has
    // reached the size it asks for.
    context.ready ([] { return frame != nullptr && frame->isVisible() && frame->size() == frame->sizeHint(); });
    return true;
}

bool buildExportProgressScene (SceneContext& context)
{
    const auto project = twoSongProject ("Preview export");
    if (project.isNull())
        return false;
    static auto* scene = new ExportScene;
    auto* widget = exportSceneWidget (context, QStringLiteral ("ui_preview export-progress"));
    auto* row = new QHBoxLayout (widget);
    // Made before the export begins, so the view is there to follow it from the start.
    auto* view = new editor::ExportProgressView (scene->exports, scene->menus);
    row->addWidget (view);
    const auto mix = MIXWELL_ENGINE (mixProject_loadedMix) (project);
    // The file goes into the scene's own temporary folder, away from the user's music.
    scene->exports.begin (mix, QStringLiteral ("Preview export"), scene->folder.path(), QStringLiteral ("wav"), 16, 0);
    // The export has to finish within the 30 seconds allowed for a scene to complete, which is why
    // the mix is kept short.
    context.ready ([view] { return view->isVisible() && scene->exports.state() == bridge::MixExportState::finished; });
    return true;
}
} // namespace preview
