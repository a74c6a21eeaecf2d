#pragma once

#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/playback/AnnotatedAudioFilePlayer.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/PlaylistLibrary.h"
#include "engine/mix/ClipTransitionPresetLibrary.h"
#include "engine/mix/GeneratorContext.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/playback/AudioExporter.h"
#include "engine/playback/Player.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace kelvo
{
/** The one root object of the audio engine: it owns the audio device, the formats, the pool
    of cached files, the music library, the playlist, project and preset libraries, the mix
    player, the song player, the mix generator's context and the export thread, and it is the
    source the device pulls every block from. One exists at a time, made and destroyed by the
    C interface's engine start and stop on the message thread. */
class alignas (64) AudioEngine : public juce::AudioSource
{
public:
    /** Message thread. Opens the default device (0 in, 2 out); a device that fails to open
        leaves a complete engine that renders nothing until a device runs. */
    AudioEngine();
    /** Ends any running export first (its partial file is deleted), so no exporter of a mix
        that dies later calls a dead export thread; then closes the device. */
    ~AudioEngine() override;

    AudioEngine (const AudioEngine&) = delete;
    AudioEngine& operator= (const AudioEngine&) = delete;

    /** The device's start (the thread that opens it): prepares the players for its spec. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    /** The device's stop: clears the players' processing state. */
    void releaseResources() override;
    /** Audio thread, every block: the players render into the block; never waits. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& block) override;

    /** Fills the engine from the user's data folder: moves an older installation's data in
        once, loads the music library (seeding a first run with the shipped songs and the
        "Bundled Songs" playlist, and copying the shipped mixes), lists the mix projects, reads
        every playlist, tidies the library and lists the transition presets. Message thread. */
    void loadDataFromDisk();

    /** Gives `mix` a new exporter on a newly started export thread, replacing the one it
        had. Does nothing while the export thread exists: one mix is prepared at a time.
        Message thread. */
    void prepareExporter (mix::Mix& mix);

    /** Destroys the mix's exporter, then stops the export thread (waiting up to 5 s) and
        destroys it. A mix without an exporter changes nothing: the thread may be running
        another mix's export. Message thread. */
    void clearExporter (mix::Mix& mix);

    /** Before a mix is destroyed: ends its running export as an abort does (the partial file
        is deleted), then clears it as clearExporter does. Nothing for a mix without an
        exporter. Message thread. */
    void endExportOf (mix::Mix& mix);

    /** Whether the export thread exists, from prepareExporter to clearExporter. */
    bool hasExportThread() const noexcept { return exportThread != nullptr; }

    /** Asks the audio thread to crash at its next block (the crash-report test). Any thread. */
    void requestTestCrash() noexcept { testCrashRequested.store (true); }

    juce::AudioDeviceManager deviceManager;
    audio::FormatManager formatManager;
    audio::FileCachePool fileCachePool { formatManager };
    musical::AudioFileLibrary musicLibrary { formatManager };
    mix::PlaylistLibrary playlistLibrary;
    mix::ProjectLibrary projectLibrary { fileCachePool };
    /** Plays the loaded mix on the device; the export renders its own offline player. */
    mix::Player mixPlayer { false };
    musical::AnnotatedAudioFilePlayer songPlayer;
    mix::GeneratorContext generatorContext { mixPlayer, fileCachePool, musicLibrary };
    mix::ClipTransitionPresetLibrary transitionPresetLibrary;
    /** The thread every export runs on, from prepareExporter to clearExporter. */
    std::unique_ptr<mix::ExportThread> exportThread;
    /** The project whose mix the mix player plays, or null; the project library owns it. */
    mix::Project* loadedProject = nullptr;
    /** Which player was started last: 0 none, 1 the song player, 2 the mix player. */
    int previewingPlayer = 0;
    juce::AudioSourcePlayer audioSourcePlayer;

private:
    std::atomic<bool> testCrashRequested { false };
};
} // namespace kelvo
