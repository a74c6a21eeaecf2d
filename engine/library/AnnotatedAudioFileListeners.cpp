/*
 * Keeps a song's listeners and brings its change notices to them. A trigger queues one updater,
 * whose callback returns through deliver; that turns the raw song link into a shared pointer
 * before the song is called. One mutex guards the link, so detaching and taking the pointer cannot
 * overlap.
 */
#include "engine/library/AnnotatedAudioFileListeners.h"

#include <algorithm>

namespace kelvo::musical
{
void AnnotatedAudioFileListeners::add (AnnotatedAudioFile::Listener* listener)
{
    const juce::ScopedLock lock (mutex);
    if (std::find (items.begin(), items.end(), listener) == items.end())
        items.push_back (listener);
}

void AnnotatedAudioFileListeners::remove (AnnotatedAudioFile::Listener* listener)
{
    const juce::ScopedLock lock (mutex);
    const auto found = std::find (items.begin(), items.end(), listener);
    if (found == items.end())
        return;

    const auto index = static_cast<size_t> (found - items.begin());
    items.erase (found);

    // Each cursor is the index of its call's next listener. With a cursor at 2, removing index 0
    // moves it to 1, so nobody is skipped.
    for (auto* cursor : cursors)
        if (index < *cursor)
            --*cursor;
}

bool AnnotatedAudioFileListeners::isEmpty() const
{
    const juce::ScopedLock lock (mutex);
    return items.empty();
}

//==============================================================================
AnnotatedAudioFileNotifier::AnnotatedAudioFileNotifier (AnnotatedAudioFile& owner) : song (&owner)
{
    for (size_t kind = 0; kind < updaters.size(); ++kind)
    {
        updaters[kind].notifier = this;
        updaters[kind].kind = static_cast<UpdaterKind> (kind);
    }
}

void AnnotatedAudioFileNotifier::trigger (UpdaterKind kind)
{
    updaters[static_cast<size_t> (kind)].triggerAsyncUpdate();
}

void AnnotatedAudioFileNotifier::detach()
{
    const std::scoped_lock lock (songMutex);
    song = nullptr;
    for (auto& updater : updaters)
        updater.cancelPendingUpdate();
}

void AnnotatedAudioFileNotifier::deliver (UpdaterKind kind)
{
    // Declared outside the locked block so that it outlives the lock: if it is the last pointer,
    // the song's destructor calls detach, which takes the same non-recursive mutex.
    std::shared_ptr<AnnotatedAudioFile> keepAlive;
    {
        const std::scoped_lock lock (songMutex);
        if (song == nullptr)
            return;
        // Empty when the song is being destroyed right now (its detach waits for this lock),
        // or when no shared pointer ever owned it.
        keepAlive = song->weak_from_this().lock();
    }

    if (keepAlive != nullptr)
        keepAlive->deliver (kind);
}
} // namespace kelvo::musical
