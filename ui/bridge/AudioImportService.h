#pragma once

#include "ui/bridge/BackgroundJobs.h"
#include "ui/bridge/SupportedAudioFiles.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QWidget;

namespace kit
{
class DialogFrame;
class DialogHost;
class MenuHost;
} // namespace kit

namespace bridge
{
class FileDialogs;
class MusicLibraryService;
class PlaylistLibraryService;
class UiPreferences;

/** Brings audio files from disk into the music library, optionally straight into a playlist:
    from the import menu, from drops on the playlist panel and from drops on other song lists.
    It asks before large imports, shows "Preparing import" while the engine takes the files,
    lists the files the engine could not import, and adds the imported songs to the target
    playlist.

    Folder scans run on the background worker "audio-import-helper" (started on first use)
    behind the progress screen; the engine's import, like every library function of the
    engine, and everything else run on the GUI thread. A run's callbacks come on the GUI thread once the engine has taken
    the files; ending the service drops the runs in flight (their callbacks never come).

    GUI thread; the services in the context outlive it. */
class AudioImportService
{
public:
    static constexpr std::string_view workerName = "audio-import-helper";
    static constexpr const char* preparingText = "Preparing import";

    struct Context
    {
        MusicLibraryService& library;
        PlaylistLibraryService& playlists;
        /** `importedAnyMusic` and `unanalysedWarningDismissed`; left alone without. */
        UiPreferences* preferences = nullptr;
        /** The progress screen, the prompts and the failed-imports list; without a host no
            prompt is shown (imports go ahead) and failures are written to stderr. */
        kit::DialogHost* dialogs = nullptr;
        /** The pickers; the system's when none. */
        FileDialogs* fileDialogs = nullptr;
        /** Where the import menu opens. */
        kit::MenuHost* menus = nullptr;
        QWidget* dialogParent = nullptr;
    };

    /** What a drop on another song list hands to its own completion step: the paths imported,
        and the analysis queue's length and the library's song count before the run. */
    struct ImportedFiles
    {
        QStringList paths;
        std::int64_t queuedBefore = 0;
        std::int64_t songsBefore = 0;
    };

    /** Told when a run has finished; `createdPlaylist` is the index of the playlist the prompt's
        check box created, if it did. */
    using Finished = std::function<void (std::optional<std::int64_t> createdPlaylist)>;

    explicit AudioImportService (Context context);
    ~AudioImportService();
    AudioImportService (const AudioImportService&) = delete;
    AudioImportService& operator= (const AudioImportService&) = delete;

    /** The engine's audio types, asked for on first use and kept. */
    const SupportedAudioFiles& supportedAudioFiles();

    /** The import run: queues every path that names an existing file (others are skipped
        silently), starts the engine's import behind "Preparing import", lists the files it
        could not take, and adds the songs of the paths, each once, to the target playlist:
        those the library already held first, then the new ones, in path order. `done` runs
        last. */
    void importFiles (QStringList paths, std::optional<std::int64_t> targetPlaylist, std::function<void()> done = {});

    /** A run without a target playlist for a drop on another song list, which then gets the
        paths to look its songs up. */
    void importFilesThen (QStringList paths, std::function<void (const ImportedFiles&)> completion);

    /** A drop without a target playlist: two or more paths ask first ("Import audio files"),
        with the check box that creates "New Playlist" as the target. */
    void promptImportFiles (QStringList paths, Finished onDone = {});

    /** Scans the folder (all subfolders, no symbolic links followed) and, for two or more audio
        files, asks first ("Import audio folder"); the check box, offered without a target,
        creates a playlist named after the folder (its first 20 characters as the user sees
        them) before the import goes into it. */
    void promptImportFolder (QString folder, std::optional<std::int64_t> targetPlaylist, Finished onDone = {});

    /** The import menu's two entries: files (the multiple-file picker, imported without a
        question) or a folder (the folder picker in Downloads, then the folder prompt). */
    void chooseAndImport (bool folderMode, std::optional<std::int64_t> targetPlaylist, Finished onDone = {});

    /** Opens "Audio files..." and "Audio folders..." 36 below `anchorGlobal` on the context's
        menu host; returns the menu's token (0 without a host). */
    int showImportMenu (QPoint anchorGlobal, std::optional<std::int64_t> targetPlaylist, Finished onDone = {});

    /** A drop of desktop items on the playlist panel: one existing folder goes to the folder
        prompt; otherwise the audio files among the items are imported, asking first when there
        is no target playlist. */
    void importDroppedItems (const QList<QUrl>& urls, std::optional<std::int64_t> targetPlaylist, Finished onDone = {});

    /** The audio files under the folder, in listing order; a listing error ends the scan with
        what was found and writes "Error reading directory: <error>" to stderr. Any thread. */
    static QStringList scanAudioFolder (const QString& folder, const SupportedAudioFiles& types);

    /** The local paths of dropped URLs, in order; URLs that name no local file are left out. */
    static QStringList pathsOfDroppedUrls (const QList<QUrl>& urls);

    /** Runs in flight (queued, scanning or waiting for the engine). */
    int runsInFlight() const noexcept { return jobs.inFlight(); }

private:
    FileDialogs& pickers() const;
    /** "Preparing import" on the host (null without one); the service closes it if it ends first. */
    QPointer<kit::DialogFrame> openPreparingScreen();
    std::int64_t createPlaylistNamed (const QString& name);
    void finishRun (const QStringList& paths, std::optional<std::int64_t> targetPlaylist);
    void reportFailures (const QStringList& failed);

    Context context;
    std::optional<SupportedAudioFiles> types;
    BackgroundJobs jobs { std::string (workerName) };
    std::vector<QPointer<kit::DialogFrame>> progressScreens;
};

/** The text cut to its first `count` characters as the user sees them (grapheme clusters: an
    emoji with its modifiers counts once). */
QString firstCharacters (const QString& text, int count);
} // namespace bridge
