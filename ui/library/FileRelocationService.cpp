/*
 * Points songs and stems at files that have moved. Each route starts with a picker and ends there,
 * changing nothing, when the user cancels. One song is handled at once, while the bulk route lists
 * the folder on a worker, passes the paths to a completion step through a shared list and matches
 * them to the missing songs. The progress screen and the stems message are held by guarded
 * pointers, because each can be gone before the service is.
 */
#include "ui/library/FileRelocationService.h"

#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/FileDialogs.h"
#include "ui/bridge/ImportDialogs.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/SongStems.h"
#include "ui/bridge/SupportedAudioFiles.h"
#include "ui/bridge/Utf8Arg.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace library
{
namespace
{
    bridge::FileDialogs& pickersOf (const RelocationContext& context)
    {
        return context.fileDialogs != nullptr ? *context.fileDialogs : bridge::FileDialogs::system();
    }

    QString storedPathOf (bridge::Handle<SongHandle> song)
    {
        return bridge::EngineText (MIXWELL_ENGINE (songInfo_path) (song)).text();
    }

    bool relocateTo (bridge::Handle<SongHandle> song, const QString& path)
    {
        return MIXWELL_ENGINE (songInfo_relocateFile) (song, bridge::Utf8Arg (path));
    }
} // namespace

RelocationResult relocateSongFile (const RelocationContext& context, bridge::Handle<SongHandle> song)
{
    const auto folder = QFileInfo (storedPathOf (song)).path();
    // When the old folder no longer exists, the picker gets an empty start instead of a dead path.
    const auto start = QDir (folder).exists() ? folder : QString();
    const auto chosen = pickersOf (context).openFile (context.dialogParent,
                                                      { QStringLiteral ("Audio files"), bridge::SupportedAudioFiles::fromEngine().extensions() },
                                                      start);
    if (! chosen)
        return RelocationResult::cancelled;

    // A link that does not resolve (dangling, or a loop) fails like a missing file: it must not
    // end the click that asked for it.
    const QFileInfo target (*chosen);
    const auto resolved = target.exists() ? target.canonicalFilePath() : QString();
    // The empty test comes first, so the engine is not asked to relocate to an empty path.
    if (resolved.isEmpty() || ! relocateTo (song, resolved))
    {
        if (context.dialogs != nullptr)
            bridge::showRelocationFailed (*context.dialogs);
        return RelocationResult::failed;
    }
    // The library tells its listeners, the filter's among them: the views drop the missing marker.
    context.library.completeRelocation();
    return RelocationResult::relocated;
}

FileRelocationService::FileRelocationService (RelocationContext contextToUse) : context (contextToUse) {}

// The message's parent is the view's window, which may outlive the service, so it is deleted here.
// The guarded pointer is null if the window or the timer has already removed it.
FileRelocationService::~FileRelocationService()
{
    if (progress != nullptr)
        progress->close();
    if (message != nullptr)
        delete message.data();
}

void FileRelocationService::relocateMissingFiles (std::function<void()> onDone)
{
    auto& pickers = pickersOf (context);
    const auto downloads = pickers.downloadsFolder();
    const auto folder = pickers.chooseFolder (context.dialogParent, downloads.value_or (QString()));
    if (! folder)
        return;
    // Without a dialog host `progress` stays null, and the relocation runs with nothing shown.
    if (context.dialogs != nullptr)
        progress = bridge::openProgressScreen (*context.dialogs, QStringLiteral ("Relocating files"));

    // The worker fills this list and the completion reads it; shared ownership keeps it alive
    // between the two. The worker's function takes the folder and the types by value and touches
    // no member of the service.
    auto found = std::make_shared<QStringList>();
    jobs.run ([found, folder = *folder, types = bridge::SupportedAudioFiles::fromEngine()] {
                  *found = bridge::AudioImportService::scanAudioFolder (folder, types);
              },
              [this, found, onDone = std::move (onDone)] {
                  // By file name, exact case; a name listed again replaces the earlier path.
                  QHash<QString, QString> candidates;
                  for (const auto& path : *found)
                      candidates.insert (QFileInfo (path).fileName(), path);

                  // Collected in full before a song is relocated, so the total in the report
                  // counts the songs missing at the start. Entries without a song are skipped.
                  std::vector<bridge::Handle<SongHandle>> missing;
                  for (std::int64_t i = 0, count = context.library.numberOfSongs(); i < count; ++i)
                      if (const auto song = context.library.songInfo (i).song; song && ! MIXWELL_ENGINE (songInfo_existsOnDisk) (song))
                          missing.push_back (song);

                  // Only the files the engine took count as relocated: a refused one leaves its
                  // song missing, and reporting it as moved would say the opposite.
                  QStringList relocated;
                  for (const auto song : missing)
                  {
                      // Only the file name is compared, not the folder: a song stored as
                      // "old/a/Take.wav" matches "new/b/Take.wav" but not "new/b/take.wav".
                      const auto name = QFileInfo (storedPathOf (song)).fileName();
                      const auto match = candidates.constFind (name);
                      if (match == candidates.constEnd())
                          continue;
                      std::fprintf (stderr, "Found exact match: %s -> %s\n", name.toUtf8().constData(), match->toUtf8().constData());
                      // A file may have vanished since the listing, so it is checked again before
                      // the engine is asked.
                      if (QFileInfo::exists (*match) && relocateTo (song, *match))
                          relocated.push_back (*match);
                  }
                  // One call serves the whole batch and is made even when nothing matched, whereas
                  // the single-song route skips it on failure.
                  context.library.completeRelocation();
                  if (onDone)
                      onDone();
                  if (progress != nullptr)
                      progress->close();
                  // With 3 of 5 songs taken the text reads "Relocated 3 out of 5 missing files."
                  if (context.dialogs != nullptr)
                      bridge::reportFailedImports (*context.dialogs, relocated,
                                                   QStringLiteral ("Relocated %1 out of %2 missing files.").arg (relocated.size()).arg (missing.size()));
              });
}

RelocationResult FileRelocationService::relocateSong (bridge::Handle<SongHandle> song)
{
    return relocateSongFile (context, song);
}

void FileRelocationService::relocateStems (bridge::Handle<SongHandle> song, QWidget* view, std::function<void()> rebuild)
{
    const auto folder = pickersOf (context).chooseFolder (context.dialogParent, QString());
    if (! folder)
        return;
    const QPointer<QWidget> shown (view);
    const bool relocated = bridge::relocateStemsFolder (song, folder);
    // A null, deleted or hidden view ends the work here: the stems may have been relocated, but
    // neither the message nor `rebuild` follows.
    if (shown == nullptr || ! shown->isVisible())
        return;
    if (! relocated)
    {
        // A second refusal replaces the message instead of stacking another on top.
        if (message != nullptr)
            delete message.data();
        message = new QLabel (bridge::stemsRelocationFailureText (song), shown->window(), Qt::ToolTip);
        message->setObjectName (QStringLiteral ("stemsRelocationMessage"));
        message->setWordWrap (true);
        message->setMaximumWidth (420);
        message->setFont (kit::Fonts::roboto (12.0));
        message->setContentsMargins (8, 6, 8, 6);
        message->setStyleSheet (QStringLiteral ("background: %1; color: %2;")
                                    .arg (kit::controlColours::dialogSurface.name(), kit::controlColours::lightGrey.name()));
        message->adjustSize();
        // The view's bottom left corner, in global coordinates because a Qt::ToolTip label is a
        // window of its own.
        message->move (shown->mapToGlobal (QPoint (0, shown->height())));
        message->show();
        // The message is the timer's context, so deleting it early also cancels the call. The
        // pointer is captured by copy, so an old timer cannot remove a newer message.
        QTimer::singleShot (stemsMessageMs, message.data(), [label = message] {
            if (label != nullptr)
                label->deleteLater();
        });
    }
    if (rebuild)
        rebuild();
}
} // namespace library
