/*
 * Plays a mix piece by piece: a samples-to-seconds transport feeds a seconds-to-beats one, the
 * resulting beat range drives the sequence player, and limiter, gain and meter finish the sound. A
 * piece is split into startPiece and finishPiece so that an offline player can start several,
 * render them as one run and then finish them in order. Controls hold processingGuard while they
 * change the transports or the assigned mix, and queries read published atomics. Where both are
 * needed, the guard is taken first and the mix's lock second.
 */
#include "engine/playback/Player.h"

#include "engine/mix/Mix.h"

#include <algorithm>
#include <cmath>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace kelvo::mix
{
namespace
{
    using units::Beats;
    using units::Seconds;

    // Eases a spinning wait: a pause instruction on x86, elsewhere a yield to the scheduler.
    void pauseProcessor() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }
} // namespace

//==============================================================================
Player::ScopedProcessingGuard::ScopedProcessingGuard (Player& player) noexcept : guard (player.processingGuard)
{
    // A block holds the guard for at most its own duration: spin briefly, then politely.
    for (int attempt = 0; guard.exchange (true, std::memory_order_acquire); ++attempt)
        if (attempt >= 64)
            pauseProcessor();
}

Player::ScopedProcessingGuard::~ScopedProcessingGuard()
{
    // The release pairs with the acquire of the next exchange, so the next holder sees everything
    // changed under the guard.
    guard.store (false, std::memory_order_release);
}

//==============================================================================
Player::Player (bool isOffline) : offline (isOffline), sequencePlayer (isOffline, secondsTransport.outer)
{
    publishState();
}

Player::~Player()
{
    // A status message still queued must not be delivered to a player that no longer exists.
    cancelPendingUpdate();
}

void Player::prepare (const juce::dsp::ProcessSpec& spec)
{
    const ScopedProcessingGuard guard (*this);

    // Both transports' factors count inner units per outer unit: samples per second here, seconds
    // per beat in startPiece.
    sampleTransport.conversion.factor = spec.sampleRate;
    // At least 1, because process steps by this value and a step of 0 would never reach the end of
    // a block. It is also the upper bound of a clamp that starts at 1.
    maximumBlockSize = std::max<size_t> (1, spec.maximumBlockSize);
    sequencePlayer.prepare (spec);
    masterLimiter.prepare (spec);
}

void Player::assignMix (const Mix* mix)
{
    if (mix == assignedMix.load())
        return;

    {
        const ScopedProcessingGuard guard (*this);

        if (mix != nullptr)
        {
            // The mix is stored last here and cleared first below, so assignedMix is never set
            // while the sequence player has been emptied.
            sequencePlayer.assignClips (&mix->clipSequence);
            sequencePlayer.assignEffects (&mix->effectBlocks);
            assignedMix.store (mix);
        }
        else
        {
            assignedMix.store (nullptr);
            sequencePlayer.assignClips (nullptr);
            sequencePlayer.assignEffects (nullptr);
        }

        publishState();
    }

    // Called after the guard is released. The guard is not recursive, so a listener that calls
    // play or a seek from here would otherwise spin forever.
    listeners.call ([this] (Listener& l) { l.assignedMixChanged (*this); });
}

void Player::handleAsyncUpdate()
{
    listeners.call ([this] (Listener& l) { l.mixPlayStatusChanged (*this); });
}

//==============================================================================
void Player::publishState() noexcept
{
    publishedPlaying.store (secondsTransport.isPlaying());
    publishedBeats.store (secondsTransport.outer.end.count());
}

void Player::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    // A true result means that someone else holds the guard; returning without a store leaves it
    // with that holder.
    if (processingGuard.exchange (true, std::memory_order_acquire))
        return;

    if (const auto* mix = assignedMix.load())
    {
        // The device thread never waits for an editor: a block that finds the mix being edited
        // is skipped like one that finds the guard held. The export waits.
        auto& lock = mix->lock;
        const auto locked = offline ? (lock.enterRead(), true) : lock.tryEnterRead();

        if (locked)
        {
            std::optional<ClipSequencePlayer::DeviceRenderScope> deviceScope;
            if (! offline)
                deviceScope.emplace();

            // The working buffers hold one prepared block; a longer one renders in pieces,
            // each a block of its own.
            const auto total = block.getNumSamples();
            // With a maximum of 512, a block of 1200 samples renders as pieces of 512, 512 and
            // 176.
            for (size_t offset = 0; offset < total; offset += maximumBlockSize)
            {
                auto piece = block.getSubBlock (offset, std::min (maximumBlockSize, total - offset));
                processPiece (piece, *mix);
            }

            lock.exitRead();
        }
    }

    processingGuard.store (false, std::memory_order_release);
}

void Player::processInBlocks (juce::dsp::AudioBlock<float>& block, size_t blockSize) noexcept
{
    const auto total = block.getNumSamples();
    // Limited to the prepared size, since a piece must fit the working buffers; 0 becomes 1 so
    // that the loops advance.
    blockSize = std::clamp<size_t> (blockSize, 1, maximumBlockSize);

    // Without runs, each piece is an ordinary process call that takes the guard and the lock for
    // itself. The path below holds both across all pieces.
    if (! offline || ! sequencePlayer.rendersInRuns())
    {
        for (size_t offset = 0; offset < total; offset += blockSize)
        {
            auto piece = block.getSubBlock (offset, std::min (blockSize, total - offset));
            process (piece);
        }
        return;
    }

    if (processingGuard.exchange (true, std::memory_order_acquire))
        return;

    if (const auto* mix = assignedMix.load())
    {
        mix->lock.enterRead();

        for (size_t offset = 0; offset < total; offset += blockSize)
        {
            auto piece = block.getSubBlock (offset, std::min (blockSize, total - offset));
            auto inRun = false;

            const auto status = startPiece (
                piece, *mix,
                [&] (juce::dsp::AudioBlock<float>& output, const ClipSequencePlayer::BlockContext& context, bool jumped) {
                    // When the block cannot join the run, the pieces gathered so far are rendered
                    // and finished first, then the same block is offered again.
                    if (! sequencePlayer.addBlockToRun (output, context, jumped))
                    {
                        finishRun (*mix);
                        sequencePlayer.addBlockToRun (output, context, jumped);
                    }
                    inRun = true;
                },
                [&] { finishRun (*mix); });

            if (inRun)
            {
                // The run's length already counts this piece, so its slot is the length minus 1.
                // The status is kept with it because the transports move on before the run is
                // finished.
                runPieces[sequencePlayer.getRunLength() - 1] = { piece, status };
                continue;
            }

            finishRun (*mix);
            finishPiece (piece, *mix, status);
        }

        // The last run may still be open here. It has to be finished while the lock is held, and
        // before returning, since its pieces refer to the caller's samples.
        finishRun (*mix);
        mix->lock.exitRead();
    }

    processingGuard.store (false, std::memory_order_release);
}

void Player::finishRun (const Mix& mix) noexcept
{
    const auto length = sequencePlayer.getRunLength();

    if (length == 0)
        return;

    sequencePlayer.renderRun();

    // Finished strictly in time order: the limiter's envelopes carry over from one piece to the
    // next.
    for (size_t i = 0; i < length; ++i)
    {
        sequencePlayer.finishRunBlock();
        finishPiece (runPieces[i].block, mix, runPieces[i].status);
    }
}

void Player::processPiece (juce::dsp::AudioBlock<float>& block, const Mix& mix) noexcept
{
    // This path renders at once, so no run can be pending before an idle piece and the second
    // callback does nothing.
    const auto status = startPiece (
        block, mix,
        [this] (juce::dsp::AudioBlock<float>& output, const ClipSequencePlayer::BlockContext& context, bool jumped) {
            sequencePlayer.renderBlock (output, context, jumped);
        },
        [] {});

    finishPiece (block, mix, status);
}

template <typename RenderSequence, typename BeforeIdle>
bool Player::startPiece (juce::dsp::AudioBlock<float>& block, const Mix& mix, RenderSequence&& renderSequence,
                         BeforeIdle&& beforeIdle) noexcept
{
    const auto n = block.getNumSamples();
    // One tempo serves the whole piece, read at the playhead before it moves. At 120 beats per
    // minute the factor is 0.5 seconds per beat, so a piece of 0.01 seconds covers 0.02 beats.
    const auto tempo = mix.timeline.readTempoMap()->tempoAt (secondsTransport.outer.end);
    secondsTransport.conversion.factor = 60.0 / tempo.beatsPerMinute();

    // The sample range grows by this piece's n samples whether or not the mix plays.
    sampleTransport.capturePosition ({ sampleTransport.inner.start, sampleTransport.inner.end + static_cast<int64_t> (n), true });

    auto status = false;
    auto render = false;

    if (! secondsTransport.playCue())
    {
        // Without a play cue the inner seconds still follow the sample clock, so a later play sets
        // its cue at the present second and not at an old one.
        secondsTransport.inner = sampleTransport.outer;
    }
    else
    {
        secondsTransport.capturePosition (sampleTransport.outer);
        render = secondsTransport.overlapsPlayRange();
        status = render || secondsTransport.isPlaying();
    }

    if (render)
    {
        // Only a rendered piece is cleared. An idle one keeps the caller's samples, which
        // finishPiece still scales by the gain.
        block.clear();
        sequencePlayer.rendering = true;
        sequencePlayer.tempo = tempo.beatsPerMinute();

        if (sequencePlayer.getClipSequence() != nullptr)
        {
            auto& sequenceTransport = sequencePlayer.sequenceTransport;
            const auto flags = sequenceTransport.capturePosition (secondsTransport.outer);
            const auto& out = sequenceTransport.outer;
            // If the end lies before the start, the range becomes empty at the start instead of
            // running backwards.
            const ClipSequencePlayer::BlockContext context { { out.start, std::max (out.end, out.start) }, tempo };
            const auto jumped = (flags & playhead::BeatTransport::jumped) != 0;

            sequencePlayer.publishPlayhead();
            renderSequence (block, context, jumped);
            sequenceTransport.advance();
            sequencePlayer.publishPlayhead();

            // The automatic stop at the end of the mix was reached.
            if (! sequenceTransport.isPlaying())
            {
                // Without play cues the next piece takes the idle path. This piece's status was
                // settled above, so listeners hear of the stop from the next one.
                sampleTransport.clearPlayCue();
                secondsTransport.clearPlayCue();
            }
        }
    }
    else
    {
        // A pending run must be rendered before idleBlock changes the sequence player it depends
        // on.
        beforeIdle();
        sequencePlayer.tempo = tempo.beatsPerMinute();
        sequencePlayer.idleBlock();
        sequencePlayer.rendering = false;
    }

    sampleTransport.advance();
    secondsTransport.advance();
    return status;
}

void Player::finishPiece (juce::dsp::AudioBlock<float>& block, const Mix& mix, bool status) noexcept
{
    const auto n = block.getNumSamples();

    if (mix.limiterEnabled.get() && block.getNumChannels() > 0 && n > 0)
        masterLimiter.process (block);

    const auto gaindB = mix.gaindB.get();
    // Decibels become a factor: 0 dB gives 1, -20 dB gives 0.1, and -100 dB or less gives exact
    // silence.
    block.multiplyBy (gaindB > -100.0f ? std::pow (10.0f, gaindB * 0.05f) : 0.0f);

    for (size_t c = 0; c < block.getNumChannels(); ++c)
        masterMeter.processBuffer (block.getChannelPointer (c), static_cast<int> (n));

    publishState();

    // Only a change is reported, so a steady state posts no messages.
    if (status != lastPlayStatus)
    {
        lastPlayStatus = status;
        // An offline player's listeners belong to its render thread. With none there is
        // nothing to post, and nothing the message thread could still be delivering when
        // the export thread destroys the player.
        if (! offline || ! listeners.isEmpty())
            triggerAsyncUpdate();
    }
}

//==============================================================================
void Player::updateAutoStopCues()
{
    const ScopedProcessingGuard guard (*this);
    updateAutoStopCuesWithGuardHeld();
}

void Player::updateAutoStopCuesWithGuardHeld()
{
    auto& transport = sequencePlayer.sequenceTransport;
    transport.setPlayCue (Beats {});

    if (! autoStopEnabled)
    {
        transport.clearStopCue();
        return;
    }

    const auto* mix = assignedMix.load();

    if (mix == nullptr)
        return;

    // Both start at beat 0, so an empty mix stops there. Clips ending at beat 64 and an effect
    // block ending at 72 put the stop cue at 72.
    Beats lastClipEnd {}, lastBlockEnd {};
    {
        const juce::ScopedReadLock readLock (mix->lock);

        for (const auto& clip : mix->clipSequence.getClips())
            lastClipEnd = std::max (lastClipEnd, clip->getRangeOnMixForRendering().getEnd());

        for (const auto& block : mix->effectBlocks.getBlocks())
            lastBlockEnd = std::max (lastBlockEnd, block->getRangeOnMixForRendering().getEnd());
    }

    transport.setStopCue (std::max (lastClipEnd, lastBlockEnd));
}

void Player::play()
{
    if (assignedMix.load() == nullptr)
        return;

    const ScopedProcessingGuard guard (*this);

    // A stop cue left by an earlier stop would end playback again. The play cue goes to the end of
    // the last piece, so playing starts with the next one, and the automatic stop is worked out
    // anew from the mix as it is now.
    sampleTransport.clearStopCue();
    secondsTransport.clearStopCue();
    sampleTransport.setPlayCue (sampleTransport.inner.end);
    secondsTransport.setPlayCue (secondsTransport.inner.end);
    updateAutoStopCuesWithGuardHeld();
    publishState();
}

void Player::stop()
{
    if (assignedMix.load() == nullptr)
        return;

    const ScopedProcessingGuard guard (*this);

    // The cue sits at the end of the last piece, so the position is kept and a later play goes on
    // from there.
    sampleTransport.setStopCue (sampleTransport.inner.end);
    secondsTransport.setStopCue (secondsTransport.inner.end);
    publishState();
}

void Player::rewind()
{
    {
        const ScopedProcessingGuard guard (*this);

        // Unlike a seek, a rewind also ends playback by removing the play cues.
        sampleTransport.clearPlayCue();
        secondsTransport.clearPlayCue();
        sampleTransport.setOuterPosition (Seconds {});
        secondsTransport.setOuterPosition (Beats {});
        secondsTransport.inner = { Seconds {}, sampleTransport.outer.end, false };
        publishState();
    }

    // Rewinding a stopped player changes no status that a block would report, so the message is
    // posted here.
    triggerAsyncUpdate();
}

void Player::seekToBeatWithGuardHeld (Beats position)
{
    // The loader's hint moves along with the seek, so the clips kept ready are those at the new
    // position.
    sequencePlayer.nextPlayheadPositionHint = position.count();
    sequencePlayer.publishSeek (position);
    // Only the beat position moves; the sample clock and the play cues stay, so a playing mix
    // plays on from the new beat.
    secondsTransport.setOuterPosition (position);
    publishState();
}

void Player::seekToBeat (Beats position)
{
    // Refused before the guard is taken, so the call costs the render thread no block.
    if (! std::isfinite (position.count()))
        return;

    {
        const ScopedProcessingGuard guard (*this);
        seekToBeatWithGuardHeld (position);
    }

    triggerAsyncUpdate();
}

void Player::seekToFraction (double fraction)
{
    const auto* mix = assignedMix.load();

    if (mix == nullptr || ! std::isfinite (fraction))
        return;

    // The duration and the conversion come from the same map, which has no unusable tempo.
    const auto map = mix->timeline.readTempoMap();
    // The fraction is of time, not of beats. With 120 beats at 120 per minute and then 120 at 60,
    // the mix lasts 60 + 120 = 180 seconds, and 0.5 leads to second 90, which is beat 150 and not
    // 120.
    const auto total = map->secondsAt (mix->totalDurationInBeats());
    seekToBeat (map->beatsAt (total * std::clamp (fraction, 0.0, 1.0)));
}

void Player::setAutoStop (bool shouldStopAtEnd)
{
    const ScopedProcessingGuard guard (*this);
    autoStopEnabled = shouldStopAtEnd;
    // The cue is set or cleared at once, so the switch also works during playback.
    updateAutoStopCuesWithGuardHeld();
}

void Player::setNextPlayheadPositionHint (Beats position) noexcept
{
    sequencePlayer.nextPlayheadPositionHint = position.count();
}

//==============================================================================
Seconds Player::playheadPositionInSecs() const
{
    const auto* mix = assignedMix.load();

    if (mix == nullptr)
        return Seconds {};

    return mix->timeline.readTempoMap()->secondsAt (playheadPositionInBeats());
}

Player::State Player::state() const
{
    // Three separate queries: a block rendered between them can make the beats and the seconds
    // belong to slightly different moments.
    return { isPlaying(), playheadPositionInBeats(), playheadPositionInSecs() };
}
} // namespace kelvo::mix
