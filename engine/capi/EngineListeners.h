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

/** An engine-wide listener of `Subject`, attached to it while it lives. What the listeners
    below tell the UI comes with the C functions that assign them. Message thread. */
template <typename Subject>
class AttachedListener : public Subject::Listener
{
public:
    explicit AttachedListener (Subject& s) : subject (s) { subject.addListener (this); }
    ~AttachedListener() override { subject.removeListener (this); }

    AttachedListener (const AttachedListener&) = delete;
    AttachedListener& operator= (const AttachedListener&) = delete;

protected:
    Subject& subject;
};

class MixPlayerListener final : public AttachedListener<mix::Player>
{
public:
    using AttachedListener::AttachedListener;
};

class AnnotatedAudioFilePlayerListener final : public AttachedListener<musical::AnnotatedAudioFilePlayer>
{
public:
    using AttachedListener::AttachedListener;
    void assignedAudioFileChanged (musical::AnnotatedAudioFilePlayer&) override {}
    void playStatusChanged (musical::AnnotatedAudioFilePlayer&) override {}
};

class MusicLibraryListener final : public AttachedListener<musical::AudioFileLibrary>
{
public:
    using AttachedListener::AttachedListener;
    void audioFileLibraryUpdated (musical::AudioFileLibrary&) override {}
};

class PlaylistLibraryListener final : public AttachedListener<mix::PlaylistLibrary>
{
public:
    using AttachedListener::AttachedListener;
    void playlistLibraryUpdated (mix::PlaylistLibrary&) override {}
};

class PlaylistListener final : public AttachedListener<mix::Playlist>
{
public:
    PlaylistListener (mix::Playlist& playlist, juce::String keyText) : AttachedListener (playlist), key (std::move (keyText)) {}
    void playlistChanged (const mix::Playlist&) override {}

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
} // namespace kelvo::capi
