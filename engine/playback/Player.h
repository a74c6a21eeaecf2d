#pragma once

#include "engine/audio/VolumeTracker.h"
#include "engine/core/Units.h"
#include "engine/mix/AssignedMixPlayer.h"
#include "engine/playback/ClipSequencePlayer.h"
#include "engine/playback/MasterLimiter.h"
#include "engine/core/PlayheadTransport.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace kelvo::mix
{
class Mix;

/** Plays one mix, block by block: chained transports turn device samples into seconds and
    seconds into beats along the mix's tempo map; the clip sequence player brings the clips and
    effect buses under the playhead into play and renders them by lane; the master limiter,
    gain and meter finish the block. Play-status changes reach the listeners on the message
    thread.

    The engine owns one device player (`offline` false), rendered from the audio callback;
    the exporter builds an offline one and renders it on its own thread. The player never owns
    the mix: assign another mix (or none) before the assigned one is destroyed.

    Threads. `process` runs on one render thread (the device's, or the export thread for the
    offline player). The controls, `assignMix` and `prepare` run on the message thread (on the
    export thread for the offline player) and hold `processingGuard` while they change what a
    block reads; a block that finds the guard held is skipped, never waited for. Queries read
    values that every block and every control publishes atomically.
*/
class Player : public AssignedMixPlayer,
               private juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** After assignMix, on its thread. */
        virtual void assignedMixChanged (Player&) {}
        /** After the play status changed, on the message thread. */
        virtual void mixPlayStatusChanged (Player&) {}
    };

    /** Holds `processingGuard` while it lives, spinning until it has it. Never on the render
        thread. */
    class ScopedProcessingGuard
    {
    public:
        explicit ScopedProcessingGuard (Player& player) noexcept;
        ~ScopedProcessingGuard();

        ScopedProcessingGuard (const ScopedProcessingGuard&) = delete;
        ScopedProcessingGuard& operator= (const ScopedProcessingGuard&) = delete;

    private:
        std::atomic<bool>& guard;
    };

    explicit Player (bool offline);
    ~Player() override;

    Player (const Player&) = delete;
    Player& operator= (const Player&) = delete;

    /** Device or export start: the sample rate becomes the samples-to-seconds factor, and the
        sequence player and the limiter are prepared for the largest block and the channels.
        Before any block of that configuration; may allocate. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Serves `mix` (or nothing) from now on; tells the listeners synchronously. */
    void assignMix (const Mix* mix) override;
    const Mix* getAssignedMix() const noexcept override { return assignedMix.load(); }

    /** Renders one block in place. Without a mix, or when the guard or the mix's lock is busy
        (device player), the block is left untouched. Render thread. */
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

    /** Renders `block` as consecutive blocks of `blockSize` samples (the last may be shorter),
        with the same result as a process call for each. An offline player with render
        workers renders them in runs, its layers side by side (see ClipSequencePlayer). */
    void processInBlocks (juce::dsp::AudioBlock<float>& block, size_t blockSize) noexcept;

    /** The automatic stop: the end of the mix's last clip or effect block, while enabled. */
    void updateAutoStopCues();

    //==============================================================================
    // Controls (message thread; export thread for the offline player).

    void play();
    void stop();
    void rewind();
    /** A non-finite beat changes nothing. */
    void seekToBeat (units::Beats position);
    /** A fraction of the mix's duration in seconds, converted to beats along its tempo map;
        limited to 0 to 1, and a non-finite one changes nothing. */
    void seekToFraction (double fraction);
    void setAutoStop (bool shouldStopAtEnd);
    /** Where the loader keeps clips ready while stopped. Any thread. */
    void setNextPlayheadPositionHint (units::Beats position) noexcept;

    //==============================================================================
    // Queries (any thread).

    bool isPlaying() const noexcept { return publishedPlaying.load(); }
    units::Beats playheadPositionInBeats() const noexcept { return units::Beats { publishedBeats.load() }; }
    /** The seconds of the mix at the playhead, along its tempo map; 0 without a mix. */
    units::Seconds playheadPositionInSecs() const;

    struct State
    {
        bool playing;
        units::Beats beats;
        units::Seconds seconds;
    };
    State state() const;

    //==============================================================================
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    ClipSequencePlayer& getSequencePlayer() noexcept { return sequencePlayer; }

    /** A lane's meter: lane 0 to 3, channel 0 (left) or 1 (right). */
    audio::VolumeTracker& laneMeter (size_t lane, size_t channel) noexcept { return sequencePlayer.laneMeters[2 * lane + channel]; }

    /** Configure it where the player is prepared, never while a block renders. */
    MasterLimiter masterLimiter;
    audio::VolumeTracker masterMeter;

    const bool offline;

private:
    void handleAsyncUpdate() override;

    void processPiece (juce::dsp::AudioBlock<float>& block, const Mix& mix) noexcept;
    /** A piece up to the sums: tempo, transports, activation and the layers' renders, which
        `renderSequence (block, context, jumped)` does; `beforeIdle` runs before a piece that
        leaves the sequence idle. Returns the piece's play status. */
    template <typename RenderSequence, typename BeforeIdle>
    bool startPiece (juce::dsp::AudioBlock<float>& block, const Mix& mix, RenderSequence&& renderSequence,
                     BeforeIdle&& beforeIdle) noexcept;
    /** The rest of a piece: limiter, gain, meter, published state and status. */
    void finishPiece (juce::dsp::AudioBlock<float>& block, const Mix& mix, bool status) noexcept;
    /** Renders the sequence player's run and finishes its pieces in order. */
    void finishRun (const Mix& mix) noexcept;
    void updateAutoStopCuesWithGuardHeld();
    void publishState() noexcept;
    void seekToBeatWithGuardHeld (units::Beats position);

    juce::ListenerList<Listener> listeners;
    std::atomic<bool> processingGuard { false };
    std::atomic<const Mix*> assignedMix { nullptr };

    playhead::Transport<int64_t, units::Seconds> sampleTransport;
    playhead::Transport<units::Seconds, units::Beats> secondsTransport;
    ClipSequencePlayer sequencePlayer;

    /** The pieces of the sequence player's run, with their play status. */
    struct RunPiece
    {
        juce::dsp::AudioBlock<float> block;
        bool status = false;
    };
    std::array<RunPiece, ClipSequencePlayer::maximumRunLength> runPieces {};

    bool lastPlayStatus = false;
    bool autoStopEnabled = true;
    size_t maximumBlockSize = 64;

    std::atomic<bool> publishedPlaying { false };
    std::atomic<double> publishedBeats { 0.0 };
};
} // namespace kelvo::mix
