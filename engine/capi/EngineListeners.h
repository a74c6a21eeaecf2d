#pragma once

#include "engine/core/AudioEngine.h"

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

// The other engine-wide listeners attach to their subject while they live. What they tell
// the UI comes with the C functions that assign them.

class MixPlayerListener final : public mix::Player::Listener
{
public:
    explicit MixPlayerListener (mix::Player& subject);
    ~MixPlayerListener() override;

private:
    mix::Player& subject;
};

class AnnotatedAudioFilePlayerListener final : public musical::AnnotatedAudioFilePlayer::Listener
{
public:
    explicit AnnotatedAudioFilePlayerListener (musical::AnnotatedAudioFilePlayer& subject);
    ~AnnotatedAudioFilePlayerListener() override;

    void assignedAudioFileChanged (musical::AnnotatedAudioFilePlayer&) override {}
    void playStatusChanged (musical::AnnotatedAudioFilePlayer&) override {}

private:
    musical::AnnotatedAudioFilePlayer& subject;
};

class MusicLibraryListener final : public musical::AudioFileLibrary::Listener
{
public:
    explicit MusicLibraryListener (musical::AudioFileLibrary& subject);
    ~MusicLibraryListener() override;

    void audioFileLibraryUpdated (musical::AudioFileLibrary&) override {}

private:
    musical::AudioFileLibrary& subject;
};

class PlaylistLibraryListener final : public mix::PlaylistLibrary::Listener
{
public:
    explicit PlaylistLibraryListener (mix::PlaylistLibrary& subject);
    ~PlaylistLibraryListener() override;

    void playlistLibraryUpdated (mix::PlaylistLibrary&) override {}

private:
    mix::PlaylistLibrary& subject;
};

class PlaylistListener final : public mix::Playlist::Listener
{
public:
    PlaylistListener (mix::Playlist& subject, juce::String key);
    ~PlaylistListener() override;

    void playlistChanged (const mix::Playlist&) override {}

    const juce::String key;

private:
    mix::Playlist& subject;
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
