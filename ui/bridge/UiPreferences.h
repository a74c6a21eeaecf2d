#pragma once

#include "toolkit/PreferenceStore.h"
#include "ui/bridge/PreferenceFlag.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/kit/Notifier.h"

namespace bridge
{
/** The UI's one preferences object, made once the store has opened and handed to every screen.
    It reads nothing when made: every read goes to the store's table when asked. Its own
    listeners are told when the beats division changes. GUI thread. */
class UiPreferences : public kit::Notifier
{
public:
    /** The divisions of the "Beats timeline division" menu; any other stored value reads 4. */
    static constexpr int beatsDivisions[] = { 4, 8, 16, 32, 64, 128 };
    static constexpr int defaultBeatsDivision = 4;
    static constexpr double defaultClipLaneMaxHeight = 150.0;
    static constexpr double collapsedBottomPanelHeight = 49.0;

    explicit UiPreferences (toolkit::PreferenceStore& store);

    toolkit::PreferenceStore& store() const noexcept { return preferenceStore; }

    PreferenceFlag& showAudioCPUMeter() noexcept { return flags[0]; }
    PreferenceFlag& downloadMusicBannerDismissed() noexcept { return flags[1]; }
    PreferenceFlag& unanalysedWarningDismissed() noexcept { return flags[2]; }
    PreferenceFlag& importedAnyMusic() noexcept { return flags[3]; }
    PreferenceFlag& decksPlaylistCollapsed() noexcept { return flags[4]; }
    PreferenceFlag& mixEditorBottomPanelCollapsed() noexcept { return flags[5]; }

    TutorialVideoQueue& tutorialVideoQueue() noexcept { return videos; }

    /** The stored division when it is one of the menu's, else 4: the beat rulers divide by it. */
    int timelineBeatsDivision() const;
    /** Stores a menu entry's division (Int) and tells this object's listeners. */
    void setTimelineBeatsDivision (int division);

    /** The largest clip lane height: the stored one when finite and positive, else 150. */
    double mixClipLaneMaxHeight() const;
    /** Stores the largest clip lane height (Double); a height that is not finite and positive
        is not stored. */
    void setMixClipLaneMaxHeight (double height);

    /** The stored bottom panel height clamped for `availableHeight`, or one third of it (which
        is then stored, clamped, as when the editor is first laid out; while `availableHeight` is
        not above 0 nothing is stored and the height is 248). While the panel is collapsed it is 49. */
    double mixEditorBottomPanelHeight (double availableHeight);
    /** Stores a height clamped to at least 248 and at most max(248, min(500, available − 484)). */
    void setMixEditorBottomPanelHeight (double height, double availableHeight);
    /** A divider drag: stores start + distance (clamped); below 188 the panel collapses, from
        188 on it opens. */
    void dragMixEditorBottomPanel (double startHeight, double distance, double availableHeight);

private:
    toolkit::PreferenceStore& preferenceStore;
    PreferenceFlag flags[6];
    TutorialVideoQueue videos;
};
} // namespace bridge
