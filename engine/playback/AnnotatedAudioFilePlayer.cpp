/*
 * Wraps one song in a clip and renders it through a clip player shared by the message thread and
 * the audio callback. Loading is done before the lock is taken, so the lock covers little more
 * than the swap of a pointer, a seek or a rebuild. Status changes from either thread are posted as
 * an asynchronous update, which reaches the listeners on the message thread.
 */
#include "engine/playback/AnnotatedAudioFilePlayer.h"

#include "engine/audio/FileCachePool.h"
#include "engine/core/Log.h"
#include "engine/library/AnnotatedAudioFile.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kelvo::musical
{
namespace
{
    // Tells the core that this is a spin loop. On other processors it gives up the time slice
    // instead.
    void pauseProcessor() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile ("yield");
#else
        std::this_thread::yield();
#endif
    }
} // namespace

AnnotatedAudioFilePlayer::ScopedPlayerLock::ScopedPlayerLock (AnnotatedAudioFilePlayer& player) : flag (player.playerLock)
{
    // Five quick attempts, then ten with a pause hint before each, and round again.
    for (;;)
    {
        // An exchange that returns false means the flag was free and is now ours. Its acquire
        // order pairs with the release on unlock, so changes made by the last holder are visible.
        for (int attempt = 0; attempt < 5; ++attempt)
            if (! flag.exchange (true, std::memory_order_acquire))
                return;

        for (int attempt = 0; attempt < 10; ++attempt)
        {
            pauseProcessor();
            if (! flag.exchange (true, std::memory_order_acquire))
                return;
        }
    }
}

AnnotatedAudioFilePlayer::ScopedPlayerLock::~ScopedPlayerLock()
{
    flag.store (false, std::memory_order_release);
}

AnnotatedAudioFilePlayer::AnnotatedAudioFilePlayer()
    : clip (std::make_unique<audio::Clip> (nullptr, juce::Range<double>(), nullptr, nullptr))
{
}

AnnotatedAudioFilePlayer::~AnnotatedAudioFilePlayer()
{
    // An update still pending must not be delivered to a destroyed player.
    cancelPendingUpdate();
}

void AnnotatedAudioFilePlayer::assignToClipPlayer (audio::Clip* newClip)
{
    ScopedPlayerLock lock (*this);
    clipPlayer.assignClip (newClip, {});
}

void AnnotatedAudioFilePlayer::assignAudioFile (std::shared_ptr<AnnotatedAudioFile> file, audio::FileCachePool& pool)
{
    if (file == nullptr)
    {
        clear();
        return;
    }

    // Compares the objects, not the paths: another object for the same file is loaded afresh.
    if (file == audioFile)
        return;

    const auto urlText = file->getURL().toString (true);
    if (! file->getLocalFile().existsAsFile())
    {
        core::logError ("AnnotatedAudioFilePlayer: attempting to play an file that is not accessible " + urlText);
        clear();
        return;
    }

    auto cache = pool.addFile (*file);
    if (cache == nullptr)
    {
        core::logError ("AnnotatedAudioFilePlayer: cannot create valid FileCache for: " + urlText);
        clear();
        return;
    }

    // A negative length from the file details becomes 0, so the clip's range cannot run backwards.
    const auto lengthSecs = std::max (0.0, cache->getDetails().lengthInSeconds);
    auto newClip = std::make_unique<audio::Clip> (std::move (cache), juce::Range<double> (0.0, lengthSecs), nullptr, nullptr);

    assignToClipPlayer (newClip.get());

    // The old clip goes only now that the clip player no longer refers to it.
    clip = std::move (newClip);
    audioFile = std::move (file);

    // Called after the fields are set and the lock is released, so a listener can query or control
    // the player from here.
    listeners.call ([this] (Listener& l) { l.assignedAudioFileChanged (*this); });
}

void AnnotatedAudioFilePlayer::clear()
{
    // Detaching comes first, because the audio thread may be rendering the clip that the next line
    // deletes.
    assignToClipPlayer (nullptr);
    clip.reset();
    audioFile.reset();

    listeners.call ([this] (Listener& l) { l.assignedAudioFileChanged (*this); });
}

void AnnotatedAudioFilePlayer::play()
{
    if (audioFile == nullptr)
        return;

    {
        ScopedPlayerLock lock (*this);
        // Both flags change under the lock, so a rendered block cannot fall between them.
        clipPlayer.needsReposition = true;
        clipPlayer.playing = true;
    }
    triggerAsyncUpdate();
}

void AnnotatedAudioFilePlayer::stop()
{
    if (audioFile == nullptr)
        return;

    // No lock is needed for an atomic flag; a block already being rendered is still completed.
    clipPlayer.playing = false;
    triggerAsyncUpdate();
}

void AnnotatedAudioFilePlayer::seekToFraction (double fraction)
{
    // The finite check is needed because clamping lets NaN through.
    if (clipPlayer.getClip() == nullptr || ! clipPlayer.hasView() || ! std::isfinite (fraction))
        return;

    const auto bounds = clipPlayer.getClip()->getBounds();
    const double seconds = std::clamp (fraction, 0.0, 1.0) * bounds.getLength();
    const double rate = clipPlayer.getFileSampleRate();
    // For example, 0.25 of a 200 s clip at 44100 Hz is 50 s, or 2205000 samples, counted from the
    // start of the sample range.
    const auto position = (double) clipPlayer.getSampleRange().getStart() + std::round (seconds * rate);

    {
        ScopedPlayerLock lock (*this);
        clipPlayer.seekTo (position);
    }
    triggerAsyncUpdate();
}

void AnnotatedAudioFilePlayer::rewind()
{
    if (clipPlayer.getClip() != nullptr && clipPlayer.hasView())
    {
        ScopedPlayerLock lock (*this);
        clipPlayer.seekTo ((double) clipPlayer.getSampleRange().getStart());
    }
    triggerAsyncUpdate();
}

double AnnotatedAudioFilePlayer::playheadPositionInSeconds() const noexcept
{
    const double rate = clipPlayer.getFileSampleRate();
    // Written as a negated comparison so that NaN is rejected along with zero and negative rates
    // before the division.
    if (audioFile == nullptr || ! (rate > 0.0))
        return 0.0;
    return clipPlayer.getPublishedReadPosition() / rate;
}

void AnnotatedAudioFilePlayer::prepare (const juce::dsp::ProcessSpec& spec)
{
    ScopedPlayerLock lock (*this);
    // The spec is stored before the rebuilding calls, and the lock keeps rendering out until the
    // last of them is done.
    clipPlayer.spec = spec;
    clipPlayer.buildInterpolatorsIfNecessary();
    clipPlayer.buildStretcherIfNecessary();
    clipPlayer.updateInternalBufferSizes();
}

void AnnotatedAudioFilePlayer::releaseResources()
{
    ScopedPlayerLock lock (*this);
    clipPlayer.reset();
}

void AnnotatedAudioFilePlayer::renderIfPlaying (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (! clipPlayer.playing.load())
        return;

    // One attempt only: a song being assigned is simply left out of this block.
    if (playerLock.exchange (true, std::memory_order_acquire))
        return;

    // Has to be asked under the lock: clearing the song leaves the playing flag set, so a playing
    // player may have no clip.
    if (clipPlayer.getClip() != nullptr)
    {
        clipPlayer.process (block);

        if (clipPlayer.getReadPosition() >= (double) clipPlayer.getSampleRange().getEnd())
        {
            // The read position stays at the end; just the flag changes.
            clipPlayer.playing = false;
            triggerAsyncUpdate();
        }
    }

    // Released by hand, since the scoped lock would spin to acquire it. Any return added after the
    // exchange must release it too.
    playerLock.store (false, std::memory_order_release);
}

void AnnotatedAudioFilePlayer::handleAsyncUpdate()
{
    // Several triggers before delivery merge into one call, so listeners should read the current
    // state from the player and not count calls.
    listeners.call ([this] (Listener& l) { l.playStatusChanged (*this); });
}
} // namespace kelvo::musical
