/*
 * Reads and writes the UI's settings in the preference store, checking numbers as they are read so
 * that a missing or unusable one falls back to a default. The bottom panel is governed by two
 * settings, a height and a collapsed flag: collapsing hides the stored height without erasing it,
 * and a drag writes both.
 */
#include "ui/bridge/UiPreferences.h"

#include "ui/bridge/PreferenceKeys.h"

#include <algorithm>
#include <cmath>

namespace bridge
{
namespace keys = preferenceKeys;

UiPreferences::UiPreferences (toolkit::PreferenceStore& store)
    : preferenceStore (store),
      flags { { store, keys::showAudioCPUMeter },
              { store, keys::downloadMusicBannerDismissed },
              { store, keys::unanalysedWarningDismissed },
              { store, keys::importedAnyMusic },
              { store, keys::decksPlaylistCollapsed },
              { store, keys::mixEditorBottomPanelCollapsed } },
      videos (store)
{
}

int UiPreferences::timelineBeatsDivision() const
{
    const auto stored = preferenceStore.getInt (keys::timelineBeatsDivision);
    if (stored && std::ranges::find (beatsDivisions, *stored) != std::end (beatsDivisions))
        return static_cast<int> (*stored);
    return defaultBeatsDivision;
}

void UiPreferences::setTimelineBeatsDivision (int division)
{
    // The division is stored unchecked; timelineBeatsDivision filters it when it is read.
    preferenceStore.setInt (keys::timelineBeatsDivision, division);
    notify();
}

double UiPreferences::mixClipLaneMaxHeight() const
{
    const auto stored = preferenceStore.getDouble (keys::mixClipLaneMaxHeight);
    if (stored && std::isfinite (*stored) && *stored > 0.0)
        return *stored;
    return defaultClipLaneMaxHeight;
}

void UiPreferences::setMixClipLaneMaxHeight (double height)
{
    if (std::isfinite (height) && height > 0.0)
        preferenceStore.setDouble (keys::mixClipLaneMaxHeight, height);
}

namespace
{
    double clampPanelHeight (double height, double availableHeight)
    {
        // The outer max keeps the upper bound from falling below 248, which std::clamp requires.
        // With 900 available the bound is min(500, 416) = 416; with 600 it is max(248, 116) = 248,
        // leaving a single possible height.
        const double upper = std::max (248.0, std::min (500.0, availableHeight - 484.0));
        if (! std::isfinite (height))
            height = 248.0;
        return std::clamp (height, 248.0, upper);
    }
} // namespace

double UiPreferences::mixEditorBottomPanelHeight (double availableHeight)
{
    auto stored = preferenceStore.getDouble (keys::mixEditorBottomPanelHeight);
    if (! stored || ! std::isfinite (*stored))
    {
        // Before the editor has a height a third of it means nothing: storing it would keep
        // the smallest height for good.
        if (! (std::isfinite (availableHeight) && availableHeight > 0.0))
            stored = clampPanelHeight (0.0, 0.0);
        else
        {
            // An editor 1200 high stores 400 here; one 600 high asks for 200 and stores 248.
            setMixEditorBottomPanelHeight (availableHeight / 3.0, availableHeight);
            stored = preferenceStore.getDouble (keys::mixEditorBottomPanelHeight);
        }
    }
    if (mixEditorBottomPanelCollapsed().read())
        return collapsedBottomPanelHeight;
    // Clamped again because the available height may differ from the one the value was stored for.
    return clampPanelHeight (*stored, availableHeight);
}

void UiPreferences::setMixEditorBottomPanelHeight (double height, double availableHeight)
{
    preferenceStore.setDouble (keys::mixEditorBottomPanelHeight, clampPanelHeight (height, availableHeight));
}

void UiPreferences::dragMixEditorBottomPanel (double startHeight, double distance, double availableHeight)
{
    const double dragged = startHeight + distance;
    setMixEditorBottomPanelHeight (dragged, availableHeight);
    // The unclamped height decides, since the stored one is never below 248. From 300, a distance
    // of -120 gives 180: 248 is stored and the panel collapses.
    mixEditorBottomPanelCollapsed().write (dragged < 188.0);
}
} // namespace bridge
