// The "command-menu" scene: the mix editor's command menu over a plain window, for a new
// project whose first clip is selected, with the pointer on the stem entry so that its
// submenu opens (the entry opens nothing while the selected clip's song has no stems). The
// first song's stems are copies of its own file, listed in the library file before the engine
// reads it: the program ships no separation model to make real ones.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/SongRecord.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/EditorCommandMenu.h"
#include "ui/kit/PopupMenu.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"
#include "toolkit/ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <optional>

namespace preview
{
namespace
{
    const QString stemEntry = QStringLiteral ("Copy stem");
    constexpr qint64 stemTimeoutMs = 240000;

    // What the menu works on; lives as long as the program, like the editor it stands for.
    struct EditorFixture
    {
        explicit EditorFixture (bridge::Handle<ProjectHandle> project, bridge::Handle<MixHandle> mix)
            : editor (mix), registry (editor, clipboard, project)
        {
        }

        editing::MixEditorState editor;
        editing::MixClipboard clipboard;
        editing::EditorActionRegistry registry;
        kit::PopupMenuHost host;
        std::optional<int> token;
    };

    std::optional<std::size_t> rowOf (const kit::MenuModel& menu, const QString& label)
    {
        for (std::size_t row = 0; row < menu.rows().size(); ++row)
            if (menu.rows()[row].label == label)
                return row;
        return std::nullopt;
    }

    // Moves the pointer onto the row as the mouse would, which opens a submenu at once.
    void hoverRow (kit::PopupMenu& popup, std::size_t row)
    {
        const QPoint local = popup.rowRect (row).center();
        QMouseEvent move (QEvent::MouseMove, QPointF (local), QPointF (popup.mapToGlobal (local)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent (&popup, &move);
    }
} // namespace

bool giveSongStems (const QString& dataFolder, const QString& songPath)
{
    const QString libraryFile = dataFolder + "/state/music_library.json";
    if (QFile::exists (libraryFile))
        return true;
    if (! QDir().mkpath (dataFolder + "/state"))
    {
        std::fprintf (stderr, "ui_preview: could not make %s/state\n", qPrintable (dataFolder));
        return false;
    }

    // Where and how the separation would have written them: a folder named after the song's
    // file, one "<name>_<stem>.wav" per stem.
    const QFileInfo song (songPath);
    const QString folderName = song.completeBaseName();
    const QDir folder (dataFolder + "/stems/" + folderName);
    if (! QDir().mkpath (folder.path()))
    {
        std::fprintf (stderr, "ui_preview: could not make %s\n", qPrintable (folder.path()));
        return false;
    }
    const auto idOf = [] (const QString& path) {
        return QStringLiteral ("CUSTOM_MUSIC_DIR|") + QUrl::fromLocalFile (path).toString (QUrl::FullyEncoded);
    };

    QJsonArray imported;
    imported.append (QJsonObject { { "id", idOf (songPath) }, { "stemsDirName", folderName } });
    for (const char* stem : { "bass", "drums", "vocals", "other" })
    {
        const QString path = folder.absoluteFilePath (folderName + "_" + stem + ".wav");
        if (! QFile::exists (path) && ! QFile::copy (songPath, path))
        {
            std::fprintf (stderr, "ui_preview: could not write %s\n", qPrintable (path));
            return false;
        }
        imported.append (QJsonObject { { "id", idOf (path) }, { "stemType", stem } });
    }
    QFile file (libraryFile);
    const QJsonObject root { { "formatVersion", 1 }, { "imported", imported }, { "removed", QJsonArray() } };
    if (! file.open (QIODevice::WriteOnly) || file.write (QJsonDocument (root).toJson()) < 0)
    {
        std::fprintf (stderr, "ui_preview: could not write %s\n", qPrintable (libraryFile));
        return false;
    }
    return true;
}

bool buildCommandMenuScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.size() < 3)
        return false;
    const auto project = newPreviewProject ("Preview command menu", 4);
    const auto mix = project.isNull() ? bridge::Handle<MixHandle> {} : bridge::Handle<MixHandle> (MIXWELL_ENGINE (mixProject_loadedMix) (project));
    if (mix.isNull())
        return false;
    bridge::Handle<MixClipHandle> first;
    for (int i = 0; i < 3; ++i)
    {
        const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, songs[static_cast<std::size_t> (i)], TimeSpan { 24.0 * i, 32.0 }, i);
        if (clip.isNull())
            return false;
        if (i == 0)
            first = clip;
    }

    static auto* fixture = new EditorFixture (project, mix);
    fixture->editor.setSelection ({ editing::EditItem::ofClip (first) });

    auto* scene = sceneWidget (context.host, "ui_preview command-menu");
    auto* column = new QVBoxLayout (scene);
    column->setContentsMargins (24, 24, 24, 24);
    const auto song = bridge::SongRecord::fromInfo (songs.front());
    column->addWidget (new QLabel (QStringLiteral ("Project \"Preview command menu\": three clips on four lanes; "
                                                   "the clip of %1 is selected.")
                                       .arg (song.displayName()),
                                   scene));
    column->addStretch();

    // The stem entry opens its submenu only for a song with stems: the first song's are made
    // once (kept in the data folder), then the menu opens at a point over the window, and the
    // pointer goes onto the stem entry.
    const auto firstSong = songs.front().song;
    if (! MIXWELL_ENGINE (songInfo_areStemsAvailable) (firstSong))
        MIXWELL_ENGINE (songInfo_analyseStems) (firstSong);
    auto* waiting = new QTimer (scene);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect (waiting, &QTimer::timeout, scene, [waiting, clock, firstSong, scene, ready = context.ready] {
        const bool available = MIXWELL_ENGINE (songInfo_areStemsAvailable) (firstSong);
        const bool ended = clock->elapsed() > 1000 && ! MIXWELL_ENGINE (songInfo_isAnalysingStems) (firstSong);
        if (! available && ! ended && clock->elapsed() < stemTimeoutMs)
            return;
        waiting->stop();
        if (! available)
            std::fprintf (stderr, "ui_preview: the first song's stems were not made; its stem entry stays disabled\n");
        fixture->token = editor::showEditorCommandMenu (fixture->host, fixture->registry, scene->mapToGlobal (QPoint (360, 160)));
        QTimer::singleShot (300, scene, [] {
            auto* popup = fixture->host.menu (*fixture->token);
            if (popup == nullptr)
                return;
            if (const auto row = rowOf (popup->model(), stemEntry); row && popup->model().rows()[*row].hasSubmenu())
                hoverRow (*popup, *row);
        });
        ready ([] {
            auto* popup = fixture->host.menu (*fixture->token);
            if (popup == nullptr || ! popup->isVisible())
                return false;
            const auto row = rowOf (popup->model(), stemEntry);
            const bool wantsSubmenu = row && popup->model().rows()[*row].hasSubmenu();
            return ! wantsSubmenu || (popup->openSubmenu() != nullptr && popup->openSubmenu()->isVisible());
        });
    });
    waiting->start (200);
    return true;
}
} // namespace preview
