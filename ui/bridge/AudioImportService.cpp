/*
 * Turns picked or dropped files and folders into import runs. Each route, with or without a
 * prompt, ends in `importFiles`, which queues the paths in the library, lets the worker take a
 * turn, and then has the engine import them on the GUI thread. `finishRun` next reads the
 * library's lists of failed and already held songs, reports the failures, fills the target
 * playlist and clears both lists for the next run. Folders are first scanned on the same worker,
 * behind a progress screen of their own.
 */
#include "ui/bridge/AudioImportService.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineSymbols.h"
#include "ui/bridge/FileDialogs.h"
#include "ui/bridge/ImportDialogs.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/MenuEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace bridge
{
namespace
{
    using BeginImporting = decltype (&::musicLibrary_beginImportingQueuedFiles);

    // Links are judged by what they point to: one that leads nowhere does not exist here, and one
    // to a folder counts as a folder.
    bool isExistingFile (const QString& path)
    {
        const QFileInfo info (path);
        return info.exists() && ! info.isDir();
    }

    QString baseNameOfFolder (const QString& folder)
    {
        // Cleaning resolves dot segments and drops a trailing separator before the name is taken:
        // "/Music/Sets/../Live/" gives "Live".
        return QDir (QDir::cleanPath (folder)).dirName();
    }

    void addOnce (std::vector<SongRecord>& songs, const SongRecord& song)
    {
        // Records without a song are skipped. The first occurrence keeps its place, so the order
        // of the calls decides the order in the playlist.
        if (song.song && std::find (songs.begin(), songs.end(), song) == songs.end())
            songs.push_back (song);
    }
} // namespace

QString firstCharacters (const QString& text, int count)
{
    // Boundaries are offsets in UTF-16 units, so `end` can move by several units while `taken`
    // grows by one. Cutting at a boundary never splits a surrogate pair or a combined character.
    QTextBoundaryFinder graphemes (QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype end = 0;
    while (taken < count)
    {
        const auto next = graphemes.toNextBoundary();
        // A negative boundary means the text ran out before `count` was reached: "AB" with a count
        // of 20 yields 1, 2 and then -1, and comes back whole.
        if (next < 0)
            return text;
        end = next;
        ++taken;
    }
    return text.left (end);
}

AudioImportService::AudioImportService (Context contextToUse) : context (contextToUse) {}

// Closes the progress screens still open, since the completions that would have closed them no
// longer run. A frame deleted elsewhere has turned its pointer null, hence the test.
AudioImportService::~AudioImportService()
{
    // No completion runs from here on: nothing delivers answers meanwhile, and the jobs' worker
    // stops when its member ends.
    for (auto& screen : progressScreens)
        if (screen != nullptr)
            screen->close();
}

const SupportedAudioFiles& AudioImportService::supportedAudioFiles()
{
    if (! types)
        types = SupportedAudioFiles::fromEngine();
    return *types;
}

FileDialogs& AudioImportService::pickers() const
{
    return context.fileDialogs != nullptr ? *context.fileDialogs : FileDialogs::system();
}

QPointer<kit::DialogFrame> AudioImportService::openPreparingScreen()
{
    // Screens that have closed or been deleted are dropped before a new one is added, so the list
    // does not grow from run to run.
    std::erase_if (progressScreens, [] (const QPointer<kit::DialogFrame>& shown) { return shown == nullptr || shown->isClosed(); });
    // Callers keep the null pointer and test it before closing, so a run works the same without a
    // host.
    if (context.dialogs == nullptr)
        return {};
    QPointer<kit::DialogFrame> screen (openProgressScreen (*context.dialogs, QString::fromLatin1 (preparingText)));
    progressScreens.push_back (screen);
    return screen;
}

void AudioImportService::importFiles (QStringList paths, std::optional<std::int64_t> targetPlaylist, std::function<void()> done)
{
    if (context.preferences != nullptr)
    {
        // The flag is written only when it is not yet set, whereas the dismissed warning is reset
        // by each run, even one with no paths.
        if (! context.preferences->importedAnyMusic().read())
            context.preferences->importedAnyMusic().write (true);
        context.preferences->unanalysedWarningDismissed().write (false);
    }
    const auto screen = openPreparingScreen();
    for (const auto& path : paths)
        if (isExistingFile (path))
            context.library.queueToImportUserAudioFile (path);

    // The import itself runs on this thread, as every library function of the engine must (its
    // change notices reach listeners that only this thread may walk); the worker's turn lets
    // "Preparing import" show first.
    jobs.run (
        [] {},
        [this, paths = std::move (paths), targetPlaylist, screen, done = std::move (done)] {
            // The function is looked up by name at the time of the run. When the lookup finds
            // nothing the call is skipped, but the screen still closes and `done` still comes.
            if (auto* begin = reinterpret_cast<BeginImporting> (EngineSymbols::findInProgram ("musicLibrary_beginImportingQueuedFiles")))
                begin();
            if (screen != nullptr)
                screen->close();
            // Comes after the progress screen has closed, because it may open the list of failed
            // imports, and before `done`, so that the callback finds the target playlist filled.
            finishRun (paths, targetPlaylist);
            if (done)
                done();
        });
}

void AudioImportService::finishRun (const QStringList& paths, std::optional<std::int64_t> targetPlaylist)
{
    // The names are copied out before the engine's list is cleared. Without the clearing, the next
    // run would report the same files again.
    QStringList failed;
    for (std::int64_t i = 0, count = context.library.numberOfFilesThatCouldNotBeImported(); i < count; ++i)
        failed.push_back (context.library.fileThatCouldNotBeImported (i));
    context.library.clearFilesThatCouldNotBeImported();
    if (! failed.isEmpty())
        reportFailures (failed);

    if (targetPlaylist)
    {
        // The songs of the imported paths, each once: the engine's list of songs it already
        // held first, then the rest in path order. Counting library indices from the old end
        // instead would add a song the import moved back twice, and any stem appended meanwhile.
        std::vector<SongRecord> songs;
        // With paths A, B and C, of which the engine already held B, this loop adds B and the next
        // one adds A and C; B is found again there but not added twice.
        for (std::int64_t i = 0, count = context.library.numberOfAlreadyImportedSongs(); i < count; ++i)
            addOnce (songs, context.library.alreadyImportedSong (i));
        // A path that has no song in the library, such as one that failed to import, is passed
        // over.
        for (const auto& path : paths)
            if (const auto song = context.library.findSongInfoByPath (path); song.namesSong)
                addOnce (songs, song);
        // The index is resolved after the import; when it yields no playlist, no songs are added.
        const auto playlist = context.playlists.playlist (*targetPlaylist);
        // The last argument is true for the final song alone: three songs pass false, false, true.
        if (playlist)
            for (std::size_t i = 0; i < songs.size(); ++i)
                context.playlists.addSong (playlist, songs[i], i + 1 == songs.size());
    }
    // Cleared without a target playlist too, or these songs would turn up in the playlist of a
    // later run.
    context.library.clearAlreadyImportedSongs();
}

void AudioImportService::reportFailures (const QStringList& failed)
{
    if (context.dialogs != nullptr)
    {
        reportFailedImports (*context.dialogs, failed);
        return;
    }
    std::fprintf (stderr, "Mixwell: %s\n", failedImportsTitle.toUtf8().constData());
    for (const auto& file : failed)
        std::fprintf (stderr, "  %s\n", file.toUtf8().constData());
}

void AudioImportService::importFilesThen (QStringList paths, std::function<void (const ImportedFiles&)> completion)
{
    // The counts must be read before the run starts, since the import changes them. `paths` is
    // copied here because the next statement moves it away.
    ImportedFiles imported { paths, context.library.numberOfSongsQueuedForAnalysis(), context.library.numberOfSongs() };
    importFiles (std::move (paths), std::nullopt, [imported = std::move (imported), completion = std::move (completion)] {
        if (completion)
            completion (imported);
    });
}

std::int64_t AudioImportService::createPlaylistNamed (const QString& name)
{
    context.playlists.createNewPlaylist();
    // The new playlist is taken to be the last one: with four before the call there are five now,
    // and the index is 4.
    const auto index = context.playlists.nrOfPlaylists() - 1;
    if (const auto created = context.playlists.playlist (index))
        context.playlists.changeName (created, name);
    return index;
}

void AudioImportService::promptImportFiles (QStringList paths, Finished onDone)
{
    // On this route a target exists only if the prompt's check box created it, so it can be handed
    // to `onDone` as the created playlist.
    const auto run = [this, onDone] (QStringList files, std::optional<std::int64_t> target) {
        importFiles (std::move (files), target, [onDone, target] {
            if (onDone)
                onDone (target);
        });
    };
    // An empty list takes this way too: the run then has nothing to queue, but `onDone` is still
    // told.
    if (paths.size() < 2 || context.dialogs == nullptr)
    {
        run (std::move (paths), std::nullopt);
        return;
    }
    ImportPrompt prompt;
    prompt.title = QStringLiteral ("Import audio files");
    prompt.message = QStringLiteral ("Do you want to import %1 files?").arg (paths.size());
    prompt.count = paths.size();
    prompt.offerNewPlaylist = true;
    // The prompt may be answered after this function has returned, so the paths are held by value.
    // Creating the playlist in here means that an unaccepted prompt leaves no empty one behind.
    prompt.accept = [this, run, paths] (bool addToNewPlaylist) {
        std::optional<std::int64_t> target;
        if (addToNewPlaylist)
            target = createPlaylistNamed (QStringLiteral ("New Playlist"));
        run (paths, target);
    };
    showImportPrompt (*context.dialogs, std::move (prompt));
}

void AudioImportService::promptImportFolder (QString folder, std::optional<std::int64_t> targetPlaylist, Finished onDone)
{
    // Shared by the two halves of the job: the worker fills the list, and the completion reads it
    // on the GUI thread once the scan is over, so it needs no lock.
    auto found = std::make_shared<QStringList>();
    const auto screen = openPreparingScreen();
    // The types are copied into the job on the GUI thread, which keeps the worker away from the
    // lazily filled member.
    jobs.run ([found, folder, types = supportedAudioFiles()] { *found = scanAudioFolder (folder, types); },
              [this, found, folder, targetPlaylist, screen, onDone = std::move (onDone)] {
                  // Closed before any prompt shows; `importFiles` opens a new screen for the
                  // import itself.
                  if (screen != nullptr)
                      screen->close();
                  // `created` tells a playlist made for this run from one the caller named. Both
                  // are filled, but only the former is reported to `onDone`.
                  const auto run = [this, onDone] (QStringList files, std::optional<std::int64_t> target, bool created) {
                      importFiles (std::move (files), target, [onDone, target, created] {
                          if (onDone)
                              onDone (created ? target : std::nullopt);
                      });
                  };
                  // One file is imported at once and two ask first. An empty scan also goes
                  // through, so that `onDone` is called.
                  if (found->size() < 2 || context.dialogs == nullptr)
                  {
                      run (*found, targetPlaylist, false);
                      return;
                  }
                  const auto name = baseNameOfFolder (folder);
                  ImportPrompt prompt;
                  prompt.title = QStringLiteral ("Import audio folder");
                  prompt.message = QStringLiteral ("The folder \u201C") + name + QStringLiteral ("\u201D (and all of its subfolders) contains ")
                                   + QString::number (found->size())
                                   + QStringLiteral (" audio files.\n\nWould you like to like to import all files")
                                   + (targetPlaylist ? QStringLiteral (" to this playlist") : QString()) + QStringLiteral ("?");
                  prompt.count = found->size();
                  // With a target given, the songs already have a playlist to go to, so the check
                  // box is not offered.
                  prompt.offerNewPlaylist = ! targetPlaylist;
                  prompt.accept = [this, run, found, name, targetPlaylist] (bool addToNewPlaylist) {
                      // The playlist exists before the import that fills it.
                      if (addToNewPlaylist && ! targetPlaylist)
                          run (*found, createPlaylistNamed (firstCharacters (name, 20)), true);
                      else
                          run (*found, targetPlaylist, false);
                  };
                  showImportPrompt (*context.dialogs, std::move (prompt));
              });
}

void AudioImportService::chooseAndImport (bool folderMode, std::optional<std::int64_t> targetPlaylist, Finished onDone)
{
    auto& dialogs = pickers();
    if (! folderMode)
    {
        auto files = dialogs.openFiles (context.dialogParent, { QStringLiteral ("Audio files"), supportedAudioFiles().extensions() });
        // An empty choice ends here: no run starts and `onDone` is not called. The same holds
        // below when no folder is chosen.
        if (files.isEmpty())
            return;
        importFiles (std::move (files), targetPlaylist, [onDone] {
            if (onDone)
                onDone (std::nullopt);
        });
        return;
    }
    // Without a known Downloads folder the picker gets an empty start path.
    const auto downloads = dialogs.downloadsFolder();
    if (const auto folder = dialogs.chooseFolder (context.dialogParent, downloads.value_or (QString())))
        promptImportFolder (*folder, targetPlaylist, std::move (onDone));
}

int AudioImportService::showImportMenu (QPoint anchorGlobal, std::optional<std::int64_t> targetPlaylist, Finished onDone)
{
    if (context.menus == nullptr)
        return 0;
    // The helper itself may capture by reference because it is used only within this call. The
    // action it stores runs when the entry is chosen, so it copies what it needs.
    const auto entry = [&] (const char* label, const char* icon, bool folderMode) {
        kit::MenuEntry item;
        item.label = QString::fromUtf8 (label);
        item.leadingIcon = QString::fromLatin1 (icon);
        item.action = [this, folderMode, targetPlaylist, onDone] { chooseAndImport (folderMode, targetPlaylist, onDone); };
        return item;
    };
    return kit::showContextMenu (*context.menus,
                                 { entry ("Audio files...", "assets/icons/audio_file.svg", false),
                                   entry ("Audio folders...", "assets/icons/folder.svg", true) },
                                 anchorGlobal + QPoint (0, 36));
}

void AudioImportService::importDroppedItems (const QList<QUrl>& urls, std::optional<std::int64_t> targetPlaylist, Finished onDone)
{
    const auto paths = pathsOfDroppedUrls (urls);
    // Only a folder dropped alone is scanned. Among several items a folder is not opened, and
    // `importFiles` skips it even if its name passes the type test.
    if (paths.size() == 1 && QFileInfo (paths.front()).isDir())
    {
        promptImportFolder (paths.front(), targetPlaylist, std::move (onDone));
        return;
    }
    QStringList audio;
    for (const auto& path : paths)
        if (supportedAudioFiles().isSupportedAudioFile (path))
            audio.push_back (path);
    if (! targetPlaylist)
    {
        promptImportFiles (std::move (audio), std::move (onDone));
        return;
    }
    importFiles (std::move (audio), targetPlaylist, [onDone] {
        if (onDone)
            onDone (std::nullopt);
    });
}

QStringList AudioImportService::scanAudioFolder (const QString& folder, const SupportedAudioFiles& types)
{
    namespace fs = std::filesystem;
    QStringList found;
    std::error_code error;
    // Passing `error` makes a failed opening or step set the code instead of throwing, and the
    // loop then stops with what it has.
    fs::recursive_directory_iterator entries (fs::path (folder.toStdString()), fs::directory_options::none, error);
    for (; ! error && entries != fs::recursive_directory_iterator(); entries.increment (error))
    {
        const auto path = QString::fromStdString (entries->path().string());
        // Kept apart from `error` so that one entry whose kind cannot be read does not end the
        // scan. The call returns false then, and the entry is judged by its type like any file.
        std::error_code typeError;
        if (! entries->is_directory (typeError) && types.isSupportedAudioFile (path))
            found.push_back (path);
    }
    if (error)
        std::fprintf (stderr, "Error reading directory: %s\n", error.message().c_str());
    return found;
}

QStringList AudioImportService::pathsOfDroppedUrls (const QList<QUrl>& urls)
{
    // A URL that names no local file (a web link) has no path here: taking its text would
    // import a relative path that means nothing.
    QStringList paths;
    // `toLocalFile` decodes the URL, so a name written as "a%20b.wav" becomes "a b.wav".
    // Duplicates stay in the list; `finishRun` adds each song once.
    for (const auto& url : urls)
        if (url.isLocalFile() && ! url.toLocalFile().isEmpty())
            paths.push_back (url.toLocalFile());
    return paths;
}
} // namespace bridge
