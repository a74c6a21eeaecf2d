#pragma once

#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongSources.h"
#include "ui/kit/Value.h"
#include "ui/kit/ViewScope.h"

#include <QString>

#include <functional>

namespace bridge
{
class MusicLibraryService;

/** What every song list view does with its songs: its candidates through the library's category
    filter and the search text, kept until the next recompute and written into the shared
    `ShownSongsHolder`, then the view's rebuild.

    It recomputes when it starts, on every change of the music library (the filter included),
    of the search text and on every notice of the holder; the view's own resources (`extra`:
    a playlist subscription, more notifiers to recompute on, a registered scroll area) are held
    in the same scope and let go of in teardown order. Writing the holder is silent, so lists
    that recompute on the holder's notices never set each other off. At the end the holder is
    cleared only while it still holds this list's own songs.

    GUI thread; the services, the holder and the search text outlive the controller. */
class SongListController
{
public:
    struct Config
    {
        /** The view's search field text. */
        kit::Value<QString>* searchText = nullptr;
        /** The songs before filtering and search. */
        std::function<SongList()> candidates;
        /** What the candidates come from (a playlist's handle); a new one recomputes. */
        const void* candidatesSource = nullptr;
        /** Run on a change of the search text, before recomputing. */
        std::function<void()> searchChanged;
        /** The view's own resources. */
        kit::ViewScope::Config extra;
    };

    /** Starts listening and computes the list once; `rebuild` runs after every recompute. */
    SongListController (MusicLibraryService& library, ShownSongsHolder& holder, Config config, std::function<void()> rebuild);
    ~SongListController();

    SongListController (const SongListController&) = delete;
    SongListController& operator= (const SongListController&) = delete;

    /** Moves only what changed (by identity), then recomputes when the search text or the
        candidates' source changed. Nothing once ended. */
    void reconfigure (Config config);

    void recompute();

    /** The list computed last (never null once started). */
    const ShownSongsHolder::Songs& shownSongs() const noexcept { return shown; }

    /** Takes the scroll areas of `extra` (after the view's first frame). */
    void registerScrollAreas() { scope.registerScrollAreas(); }

    /** Lets go of everything in teardown order; a second call does nothing. */
    void end() { scope.end(); }
    bool ended() const { return scope.ended(); }

private:
    kit::ViewScope::Config bindings (Config& config);

    MusicLibraryService& library;
    ShownSongsHolder& holder;
    std::function<void()> rebuild;
    Config current;
    ShownSongsHolder::Songs shown;
    kit::ViewScope scope;
};
} // namespace bridge
