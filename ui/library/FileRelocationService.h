#pragma once

#include "ui/bridge/BackgroundJobs.h"
#include "ui/bridge/Handle.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace bridge
{
class FileDialogs;
class MusicLibraryService;
} // namespace bridge

namespace kit
{
class DialogFrame;
class DialogHost;
} // namespace kit

namespace library
{
/** What relocating needs: the library, where its dialogs open (without a host nothing is
    shown), the pickers (the system's when none) and the pickers' parent window. */
struct RelocationContext
{
    bridge::MusicLibraryService& library;
    kit::DialogHost* dialogs = nullptr;
    bridge::FileDialogs* fileDialogs = nullptr;
    QWidget* dialogParent = nullptr;
};

enum class RelocationResult
{
    cancelled,
    relocated,
    failed
};

/** "Relocate file..." for one song: the file picker ("Audio files", the engine's types) opens in
    the folder that held the song's file when that folder still exists; the chosen file, its
    symbolic links resolved, goes to the engine, which takes it only when it opens and lasts as
    long as the song (within 0.01 s). Success completes the relocation and tells the library's
    listeners; a missing file, a link that does not resolve and a refused file show
    "Relocation failed". GUI thread. */
RelocationResult relocateSongFile (const RelocationContext& context, bridge::Handle<SongHandle> song);

/** Repairs the library when files have moved: every missing song at once from a folder the user
    picks, one song from a file the user picks, or one song's stems from a folder.

    The folder listing runs on the background worker "relocation-helper" behind the modal
    "Relocating files" screen; the rest on the GUI thread. Ending the service drops a listing in
    flight. GUI thread; the context outlives it. */
class FileRelocationService
{
public:
    static constexpr int stemsMessageMs = 4000;

    explicit FileRelocationService (RelocationContext context);
    ~FileRelocationService();

    /** The folder picker in Downloads; then every missing song whose stored file name (case
        included) names an audio file under the folder goes to the engine. When two files share
        a name the one listed last is used. The report lists the files the engine took and says
        "Relocated <taken> out of <missing> missing files."; `onDone` runs once the library has
        completed the relocation, before the report shows. */
    void relocateMissingFiles (std::function<void()> onDone = {});

    /** `relocateSongFile` for the song. */
    RelocationResult relocateSong (bridge::Handle<SongHandle> song);

    /** The folder picker (no initial folder); the song's stems are pointed at the chosen folder.
        While `view` is still shown, a refusal shows "Couldn't relocate stems: …" over it for
        4 s, and `rebuild` runs in every case so that the view reads the stems state again. */
    void relocateStems (bridge::Handle<SongHandle> song, QWidget* view = nullptr, std::function<void()> rebuild = {});

    int listingsInFlight() const noexcept { return jobs.inFlight(); }
    /** The stems message while it shows, else null. */
    QLabel* stemsMessage() const { return message.data(); }

private:
    RelocationContext context;
    QPointer<kit::DialogFrame> progress;
    QPointer<QLabel> message;
    bridge::BackgroundJobs jobs { "relocation-helper" };
};
} // namespace library
