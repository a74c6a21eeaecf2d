#pragma once

#include "ui/bridge/SongRecord.h"
#include "ui/kit/Notifier.h"

#include <memory>
#include <vector>

namespace bridge
{
/** The list of songs that a song list view computed last, shared by the library and playlist
    views (what a selection bar or a drag reads as "the songs shown").

    Every list recomputes when the holder notifies, and every recompute writes its list here, so
    writing must not notify: a telling write would make two lists recompute each other without
    end. Writes and clears are therefore silent; whoever wants the lists recomputed calls
    `notify`. A list is identified by its pointer, so a view clears the field only when it still
    holds that view's own list. GUI thread. */
class ShownSongsHolder : public kit::Notifier
{
public:
    using Songs = std::shared_ptr<const std::vector<SongRecord>>;

    /** The list written last, or null. */
    const Songs& shownSongs() const noexcept { return shown; }

    /** Stores the list without telling anyone. */
    void setShownSongs (Songs songs) { shown = std::move (songs); }

    /** Empties the field, silently, when it holds `songs` (the same list, not an equal one). */
    void clearIfHolding (const Songs& songs)
    {
        if (shown != nullptr && shown == songs)
            shown.reset();
    }

private:
    Songs shown;
};
} // namespace bridge
