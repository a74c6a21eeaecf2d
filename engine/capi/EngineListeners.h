#pragma once

#include "engine/system/AudioEngine.h"

#include <memory>

namespace kelvo::capi
{
/** A plain UI callback: no arguments, no result. */
using UiUpdateCallback = void (*)();

/** Tells the UI that the audio device changed: every change the device manager broadcasts
    posts the callback to the UI thread, with nothing about the change (the UI asks the device
    functions for the new state). Message thread. */
class DeviceManagerListener final : public juce::ChangeListener
{
public:
    DeviceManagerListener (juce::ChangeBroadcaster& broadcaster, UiUpdateCallback callback);
    ~DeviceManagerListener() override;

    DeviceManagerListener (const DeviceManagerListener&) = delete;
    DeviceManagerListener& operator= (const DeviceManagerListener&) = delete;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    juce::ChangeBroadcaster& broadcaster;
    UiUpdateCallback callback;
};

/** Posts the callback to the UI thread; NULL is ignored. Any thread. */
void postUiCallback (UiUpdateCallback callback);

/** Calls the callback at once on the registered UI thread, whether or not the runtime is
    current there, and posts it from any other thread; NULL is ignored. */
void callUiCallbackDirect (UiUpdateCallback callback);

/** An engine-wide listener of `Subject`, attached to it while it lives. Each event calls one of
    the UI's callbacks on the UI thread: posted, or for a direct event called at once when it
    arrives on the registered UI thread. An event touches nothing of the listener after it has
    called or posted, since a callback run at once may replace or clear the listener. Created and
    destroyed on the UI thread; events arrive on whatever thread the subject notifies on. */
template <typename Subject>
class AttachedListener : public Subject::Listener
{
public:
    explicit AttachedListener (Subject& s) : subject (s) { subject.addListener (this); }
    ~AttachedListener() override { subject.removeListener (this); }

    AttachedListener (const AttachedListener&) = delete;
    AttachedListener& operator= (const AttachedListener&) = delete;

    Subject& getSubject() const noexcept { return subject; }

protected:
    Subject& subject;
};

/** The mix player: its play status (posted) and the assigned mix (direct). */
class MixPlayerListener final : public AttachedListener<mix::Player>
{
public:
    MixPlayerListener (mix::Player& player, UiUpdateCallback playStatus, UiUpdateCallback assignedMix)
        : AttachedListener (player), playStatusCallback (playStatus), assignedMixCallback (assignedMix) {}

    void assignedMixChanged (mix::Player&) override { callUiCallbackDirect (assignedMixCallback); }
    void mixPlayStatusChanged (mix::Player&) override { postUiCallback (playStatusCallback); }

private:
    const UiUpdateCallback playStatusCallback, assignedMixCallback;
};

/** The song player: the assigned song and its play status, both posted. */
class AnnotatedAudioFilePlayerListener final : public AttachedListener<musical::AnnotatedAudioFilePlayer>
{
public:
    AnnotatedAudioFilePlayerListener (musical::AnnotatedAudioFilePlayer& player, UiUpdateCallback playStatus,
                                      UiUpdateCallback assignedFile)
        : AttachedListener (player), playStatusCallback (playStatus), assignedFileCallback (assignedFile) {}

    void assignedAudioFileChanged (musical::AnnotatedAudioFilePlayer&) override { postUiCallback (assignedFileCallback); }
    void playStatusChanged (musical::AnnotatedAudioFilePlayer&) override { postUiCallback (playStatusCallback); }

private:
    const UiUpdateCallback playStatusCallback, assignedFileCallback;
};

class MusicLibraryListener final : public AttachedListener<musical::AudioFileLibrary>
{
public:
    MusicLibraryListener (musical::AudioFileLibrary& library, UiUpdateCallback update)
        : AttachedListener (library), updateCallback (update) {}

    void audioFileLibraryUpdated (musical::AudioFileLibrary&) override { postUiCallback (updateCallback); }

private:
    const UiUpdateCallback updateCallback;
};

class PlaylistLibraryListener final : public AttachedListener<mix::PlaylistLibrary>
{
public:
    PlaylistLibraryListener (mix::PlaylistLibrary& library, UiUpdateCallback update)
        : AttachedListener (library), updateCallback (update) {}

    void playlistLibraryUpdated (mix::PlaylistLibrary&) override { postUiCallback (updateCallback); }

private:
    const UiUpdateCallback updateCallback;
};

/** One playlist's changes (direct), under the key text the UI assigned it with. */
class PlaylistListener final : public AttachedListener<mix::Playlist>
{
public:
    PlaylistListener (mix::Playlist& playlist, UiUpdateCallback change, juce::String keyText)
        : AttachedListener (playlist), changeCallback (change), key (std::move (keyText)) {}

    void playlistChanged (const mix::Playlist&) override { callUiCallbackDirect (changeCallback); }

private:
    const UiUpdateCallback changeCallback;

public:
    const juce::String key;
};

/** The process-wide slots, at most one listener of each kind. The engine teardown empties
    them, in this order, before the engine goes. Message thread. */
struct ListenerSlots
{
    std::unique_ptr<MixPlayerListener> mixPlayerListener;
    std::unique_ptr<AnnotatedAudioFilePlayerListener> songPlayerListener;
    std::unique_ptr<DeviceManagerListener> deviceManagerListener;
    std::unique_ptr<MusicLibraryListener> musicLibraryListener;
    std::unique_ptr<PlaylistLibraryListener> playlistLibraryListener;
    std::unique_ptr<PlaylistListener> playlistListener;
};

ListenerSlots& listenerSlots() noexcept;

/** Clears each slot, then destroys its listener, in the slots' order; each one emptied is
    traced as ":: deleting " and the slot's name. */
void emptyListenerSlots();

/** Empties `playlistListener` when it listens to `playlist`, so that a playlist can be deleted
    without leaving the slot with a listener on freed memory. Call before the playlist goes. UI
    thread. */
void emptyPlaylistListenerSlotFor (const mix::Playlist& playlist);
} // namespace kelvo::capi
