/*
 * Holds the fixed table of tutorial videos and the list of those still to be offered. A video's
 * seen key is its identity: the list is searched by it, and the preference store keeps a true flag
 * under it, so a video marked seen is refused by later suggestions. Listeners are notified last,
 * when store and list already agree.
 */
#include "ui/bridge/TutorialVideoQueue.h"

#include <algorithm>

namespace bridge
{
const std::vector<TutorialVideo>& tutorialVideos()
{
    static const std::vector<TutorialVideo> videos {
        { "bpm-new.mp4", "BPM", "Video | Control BPM", "How to control BPM across the mix",
          "Watch this 30-second video on how to add BPM changes on the mix timeline.", "hasSeenBPMVideo" },
        { "shift.mp4", "Push", "Video | The Shift Mode", "How to use the Shift mode to make fluid mix changes",
          "Watch this 30-second video on how to insert songs in the middle of a mix and edit mix.", "hasSeenPushVideo" },
        { "edit-bpm.mp4", "EditBpm", "Video | Fix song BPM", "How to change a song's original BPM",
          "Watch a 30-second video on how to change the BPM when automatic detection isn\u2019t accurate.",
          "hasSeenEditBpmVideo" },
        { "downbeat.mp4", "Downbeat", "Video | Downbeats and the grid", "Setting the downbeat to align songs",
          "Watch a 30-second video on how to leverage Mixwell\u2019s fluid timeline grid.", "hasSeenDownbeatVideo" },
        { "effect-blocks.mp4", "Automations", "Video | Effect blocks", "How to edit effect block curves",
          "Watch this 30-second video on how to add FX curve automations and save presets.", "hasSeenAutomationsVideo" },
        { "music.mp4", "Music", "Video | Import & manage music", "Import and manage your music library",
          "Watch this 30-second video on how to import and organize tracks.", "hasSeenMusicVideo" },
    };
    return videos;
}

// Returns whether anything was erased, which lets markSeen stay silent about a video that was not
// queued.
bool TutorialVideoQueue::removeFromList (const TutorialVideo& video)
{
    return std::erase_if (queue, [&] (const TutorialVideo& queued) { return queued.seenKey == video.seenKey; }) != 0;
}

void TutorialVideoQueue::suggest (const TutorialVideo& video)
{
    if (seen (video))
        return;
    // Removing first turns a repeated suggestion into a move to the front: with A, B queued,
    // suggesting B gives B, A.
    removeFromList (video);
    queue.insert (queue.begin(), video);
    notify();
}

void TutorialVideoQueue::markSeen (const TutorialVideo& video)
{
    // The flag is stored even when the video is not queued, so that a later suggest still refuses
    // it.
    store.setBool (video.seenKey, true);
    // A seen video may not stay offered: the list holds unseen videos only.
    if (removeFromList (video))
        notify();
}

void TutorialVideoQueue::dismissAll()
{
    // The keys are read from the list itself, so the flags must be written before it is cleared.
    for (const auto& video : queue)
        store.setBool (video.seenKey, true);
    queue.clear();
    notify();
}
void addMusicTutorial (TutorialVideoQueue& queue)
{
    for (const auto& video : tutorialVideos())
        if (video.shortName == QStringLiteral ("Music"))
            queue.suggest (video);
}
} // namespace bridge
