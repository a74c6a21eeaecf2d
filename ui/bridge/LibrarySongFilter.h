#pragma once

#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/SongRecord.h"
#include "ui/kit/Notifier.h"

#include <functional>
#include <optional>

namespace bridge
{
/** The category of songs that every song list of the library views shows: all songs, music,
    samples, missing files, the stems of one song or the stems of one kind. At most one category
    is chosen; with none the lists show every song that is not a stem.

    A setter changes the choice, clears every other flag and value, tells the library's listeners
    (so that every library list recomputes) and then the filter's own. Owned by
    `MusicLibraryService`; GUI thread. */
class LibrarySongFilter : public kit::Notifier
{
public:
    /** The category as the lists test it; a copy outlives later changes of the filter. */
    struct Choice
    {
        bool stemsOfSong = false;
        std::optional<SongRecord> stemsOfSongSource;
        bool stemsOfKind = false;
        std::optional<StemKind> stemsOfKindValue;
        bool samples = false;
        bool music = false;
        bool missing = false;
    };

    /** `tellLibrary` tells the library's change listeners; it is called before the filter's. */
    explicit LibrarySongFilter (std::function<void()> tellLibrary);

    const Choice& choice() const noexcept { return current; }
    bool stemsOfSong() const noexcept { return current.stemsOfSong; }
    const std::optional<SongRecord>& stemsOfSongSource() const noexcept { return current.stemsOfSongSource; }
    bool stemsOfKind() const noexcept { return current.stemsOfKind; }
    std::optional<StemKind> stemsOfKindValue() const noexcept { return current.stemsOfKindValue; }
    bool samples() const noexcept { return current.samples; }
    bool music() const noexcept { return current.music; }
    bool missing() const noexcept { return current.missing; }

    void showAll();
    void showMusic();
    void showSamples();
    void showMissingFiles();
    void showStemsOf (const SongRecord& song);
    void showStemKind (StemKind kind);

private:
    void choose (Choice choice);

    std::function<void()> tellLibrary;
    Choice current;
};
} // namespace bridge
