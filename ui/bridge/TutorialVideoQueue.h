#pragma once

#include "toolkit/PreferenceStore.h"
#include "ui/kit/Notifier.h"

#include <QString>

#include <string>
#include <vector>

namespace bridge
{
/** A tutorial video the UI may suggest once. The file lies in the cloud storage's video folder;
    the player composes its address from the storage settings. */
struct TutorialVideo
{
    QString videoFile;
    QString shortName;
    QString title;
    QString description;
    QString invitation;
    std::string seenKey;
};

/** The six tutorial videos, in their fixed order. */
const std::vector<TutorialVideo>& tutorialVideos();

/** The videos waiting to be offered, the most recently suggested first. It holds only videos
    whose seen key is not true in the store, each at most once; listeners are told whenever the
    list changes. GUI thread. */
class TutorialVideoQueue : public kit::Notifier
{
public:
    explicit TutorialVideoQueue (toolkit::PreferenceStore& store) : store (store) {}

    const std::vector<TutorialVideo>& pending() const noexcept { return queue; }

    /** Puts the video first (once) unless it was already seen. */
    void suggest (const TutorialVideo& video);

    /** Stores the video as seen; it leaves the list. */
    void markSeen (const TutorialVideo& video);

    /** Stores every pending video as seen, in list order, and empties the list. */
    void dismissAll();

private:
    bool seen (const TutorialVideo& video) const { return store.getBool (video.seenKey).value_or (false); }
    bool removeFromList (const TutorialVideo& video);

    toolkit::PreferenceStore& store;
    std::vector<TutorialVideo> queue;
};

/** Suggests the video on importing and managing music ("Music"): first in the list, once, unless
    it was already seen. */
void addMusicTutorial (TutorialVideoQueue& queue);
} // namespace bridge
