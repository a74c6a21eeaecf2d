#pragma once

#include "engine/audio/ClipPlayer.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace kelvo::audio
{
class FileCachePool;
}

namespace kelvo::musical
{
class AnnotatedAudioFile;

/** Plays one song of the library on its own, outside any mix (the song player bar): the
    song becomes an audio clip over the whole file, a free-running clip player renders it
    from the engine's audio callback, and listeners hear on the message thread when the
    assigned song or the play status changes.

    `playerLock` is the one lock between the message thread and the audio thread: the
    message thread spins on it around every change of the clip player's clip or position;
    the audio thread only tries it once and skips the song for that block when it is held.
*/
class AnnotatedAudioFilePlayer : private juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void assignedAudioFileChanged (AnnotatedAudioFilePlayer&) = 0;
        virtual void playStatusChanged (AnnotatedAudioFilePlayer&) = 0;
    };

    AnnotatedAudioFilePlayer();
    ~AnnotatedAudioFilePlayer() override;

    AnnotatedAudioFilePlayer (const AnnotatedAudioFilePlayer&) = delete;
    AnnotatedAudioFilePlayer& operator= (const AnnotatedAudioFilePlayer&) = delete;

    /** Message thread. Listeners are not owned. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    // Message thread.

    /** Assigns a song (null clears). The same song again changes nothing; a song whose file
        is missing or cannot be cached clears, with an error line. Keeps the playing flag. */
    void assignAudioFile (std::shared_ptr<AnnotatedAudioFile> file, audio::FileCachePool& pool);

    /** Start and stop: nothing without a song. */
    void play();
    void stop();
    /** Moves to a fraction of the song's length (to the nearest whole sample), limited to 0
        to 1. Nothing without a song or for a non-finite fraction. */
    void seekToFraction (double fraction);
    /** Moves to the start of the song; a playing song keeps playing. */
    void rewind();

    bool isPlaying() const noexcept { return clipPlayer.playing.load(); }
    /** The playhead in seconds of the file, 0 without a song. */
    double playheadPositionInSeconds() const noexcept;
    /** The assigned song; shared with the music library. */
    std::shared_ptr<AnnotatedAudioFile> getAudioFile() const { return audioFile; }

    /** The device spec: the clip player rebuilds its resamplers, its stretcher and its
        buffers. The engine's device-start thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the clip player's processing state when the device stops. */
    void releaseResources();

    //==============================================================================
    /** Audio thread: while playing, renders the song over the block (its output replaces
        what the block held), unless the message thread holds `playerLock`. At the end of
        the song it clears the playing flag and posts `playStatusChanged`. */
    void renderIfPlaying (juce::dsp::AudioBlock<float>& block) noexcept;

    /** The clip player, for the engine's preparation and for tests. */
    audio::ClipPlayer& getClipPlayer() noexcept { return clipPlayer; }

    /** Holds the player's `playerLock` while it lives, spinning until it gets it (never
        sleeping: the audio thread holds it for one block at most). Message thread. */
    class ScopedPlayerLock
    {
    public:
        explicit ScopedPlayerLock (AnnotatedAudioFilePlayer& player);
        ~ScopedPlayerLock();

        ScopedPlayerLock (const ScopedPlayerLock&) = delete;
        ScopedPlayerLock& operator= (const ScopedPlayerLock&) = delete;

    private:
        std::atomic<bool>& flag;
    };

private:

    void handleAsyncUpdate() override;
    void clear();
    void assignToClipPlayer (audio::Clip* clip);

    juce::ListenerList<Listener> listeners;
    std::atomic<bool> playerLock { false };
    std::shared_ptr<AnnotatedAudioFile> audioFile;
    std::unique_ptr<audio::Clip> clip;
    audio::ClipPlayer clipPlayer;
};
} // namespace kelvo::musical
