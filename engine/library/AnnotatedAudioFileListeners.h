#pragma once

#include "engine/library/AnnotatedAudioFile.h"

#include <juce_events/juce_events.h>

#include <array>
#include <mutex>
#include <vector>

namespace kelvo::musical
{
/** A song's listener list: calls in the order of adding, under a recursive lock, and lets a
    listener remove itself or others while it is called. Other threads that add or remove wait
    for a running call to finish, so a removed listener is never called afterwards. Any thread;
    the list does not own its listeners. */
class AnnotatedAudioFileListeners
{
public:
    /** Adding a listener that is already in the list does nothing. */
    void add (AnnotatedAudioFile::Listener* listener);
    void remove (AnnotatedAudioFile::Listener* listener);
    bool isEmpty() const;

    /** Calls `callback` with each listener, including those added during the call. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        const juce::ScopedLock lock (mutex);

        size_t next = 0;
        cursors.push_back (&next);
        struct CursorRelease
        {
            std::vector<size_t*>& cursors;
            ~CursorRelease() { cursors.pop_back(); }
        } release { cursors };

        while (next < items.size())
            callback (*items[next++]);
    }

private:
    juce::CriticalSection mutex;
    std::vector<AnnotatedAudioFile::Listener*> items;
    std::vector<size_t*> cursors; // positions of the calls running on the locking thread
};

/** The four asynchronous updaters of a song and the link back to it.

    The song's destructor detaches the link and hands the notifier to the message thread to be
    destroyed there, so that no updater dies while its delivery runs. A delivery holds a shared
    pointer to the song while it calls the listeners, so the song cannot be destroyed under it
    either: when that pointer is the last one, the song dies on the message thread afterwards. */
class AnnotatedAudioFileNotifier
{
public:
    /** Which change an updater delivers. */
    enum UpdaterKind
    {
        statusUpdate,
        stageUpdate,
        progressUpdate,
        existsOnDiskUpdate,
        numUpdaterKinds
    };

    explicit AnnotatedAudioFileNotifier (AnnotatedAudioFile& owner);

    /** Any thread; several triggers before a delivery give one delivery on the message thread. */
    void trigger (UpdaterKind kind);

    /** Called by the song's destructor: no delivery reaches the song after this returns. */
    void detach();

private:
    struct Updater : juce::AsyncUpdater
    {
        AnnotatedAudioFileNotifier* notifier = nullptr;
        UpdaterKind kind = statusUpdate;
        void handleAsyncUpdate() override { notifier->deliver (kind); }
    };

    void deliver (UpdaterKind kind);

    std::mutex songMutex;
    AnnotatedAudioFile* song;

    // AnnotationStatusAsyncUpdater, AnnotationStageAsyncUpdater,
    // AnnotationProgressAsyncUpdater and ExistsOnDiskAsyncUpdater, by UpdaterKind.
    std::array<Updater, numUpdaterKinds> updaters;
};
} // namespace kelvo::musical
