#pragma once

// What the mix player's tests and benchmark share: a mix over a real library and file cache
// pool, songs whose files hold one constant value (so that a rendered level tells which clip,
// stem or gain was heard), clips and transitions laid on it, and block-by-block rendering.

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/core/Units.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/Clip.h"
#include "engine/mix/ClipTransition.h"
#include "engine/mix/EffectState.h"
#include "engine/mix/Mix.h"
#include "engine/playback/Processor.h"
#include "engine/playback/Progress.h"
#include "engine/playback/Player.h"
#include "engine/testing/TempFolder.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace kelvo::testing
{
inline juce::Range<units::Beats> beatRange (double start, double end)
{
    return { units::Beats { start }, units::Beats { end } };
}

struct MixSongSpec
{
    juce::String name = "song";
    /** Every sample of the (mono, 44100 Hz) file. */
    float value = 0.25f;
    double seconds = 8.0;
    double bpm = 120.0;
    /** None by default: no automatic gain. */
    std::optional<musical::LoudnessSummary> loudness;
    /** Above 0: a sine of this frequency and of peak `value` instead of the constant. */
    double toneHz = 0.0;
    /** Set: instead, the stereo music-like signal of this variant at `bpm` (MusicLikeSignal.h). */
    std::optional<int> musicLike;
    /** Four stem files next to the song, holding these values (bass, drums, vocals, other). */
    std::optional<std::array<float, 4>> stemValues;
};

/** A song spec holding one value (and a name, which must differ between songs of a mix). */
inline MixSongSpec songOf (float value, const juce::String& name = "song")
{
    MixSongSpec spec;
    spec.value = value;
    spec.name = name;
    return spec;
}

/** A library song over a new WAV file in `folder` (beat grid from 0 s, loudness), added to
    `library`'s user files. */
std::shared_ptr<musical::AnnotatedAudioFile> makeLibrarySong (const TempFolder& folder, musical::AudioFileLibrary& library,
                                                              const MixSongSpec& spec = {});

/** A clip of `song` on `mix`, as MixPlayerFixture::addClip makes it. */
mix::Clip& addMixClip (mix::Mix& mix, const musical::AnnotatedAudioFile& song, juce::Range<units::Beats> range, int lane = 0,
                       std::optional<juce::Range<double>> boundsSecs = std::nullopt);

/** A transition on `mix`, not added when the lane is not one of the mix's. */
mix::ClipTransition* addMixTransition (mix::Mix& mix, juce::Range<units::Beats> range, int lane = 0);

class MixPlayerFixture
{
public:
    MixPlayerFixture();
    ~MixPlayerFixture();

    /** A library song over a new file, analysed (beat grid from 0 s, loudness). */
    std::shared_ptr<musical::AnnotatedAudioFile> makeSong (const MixSongSpec& spec = {});

    /** A clip of `song` on the mix: `range` in beats, the song's seconds `boundsSecs` (by
        default from 0 s, as many as the range lasts at 120 beats per minute), master tempo off so that
        the clip is resampled (exactly, at equal tempo) rather than stretched. */
    mix::Clip& addClip (const musical::AnnotatedAudioFile& song, juce::Range<units::Beats> range, int lane = 0,
                        std::optional<juce::Range<double>> boundsSecs = std::nullopt);

    /** A transition on the mix, not added when the lane is not one of the mix's. */
    mix::ClipTransition* addTransition (juce::Range<units::Beats> range, int lane = 0);

    TempFolder folder;
    audio::BookmarkStore bookmarks { folder.file ("state/bookmarks.json") };
    audio::BookmarkStore::ScopedInstall installBookmarks { bookmarks };
    audio::FormatManager formats;
    musical::AudioFileLibrary library { formats };
    audio::FileCachePool pool { formats };
    std::unique_ptr<mix::Mix> mix;
};

/** Four lanes, each with a clip of its own song over beats [0, 12), and adjacent short
    transitions whose slot 0 holds different kinds: lane 0 echo [2, 4), tape stop [4, 6),
    filter [6, 8); lane 1 filter [3, 5), echo [5, 7). A bus that follows a lane switches
    kinds at every transition start. */
void addSlotKindsMix (MixPlayerFixture& fixture);

/** What a recording effect's processors were asked to do, in order. */
struct EffectCall
{
    enum Kind { reset, process, bypassed } kind;
    units::Beats start, end;
    size_t numSamples = 0;
};

/** A slot effect of no audible kind whose processors record every call; each state's
    processors share one log. */
class RecordingEffectState final : public effect::State
{
public:
    explicit RecordingEffectState (core::UndoContext* undoContext = nullptr);

    const effect::Spec& effectSpec() const override;
    std::unique_ptr<effect::Processor> buildProcessor() const override;

    /** Calls of this state's processors; read only while no block renders. */
    std::shared_ptr<std::vector<EffectCall>> calls = std::make_shared<std::vector<EffectCall>>();
    /** How many processors the buses built for this state. */
    std::shared_ptr<int> processorsBuilt = std::make_shared<int> (0);

    /** The calls of one kind. */
    std::vector<EffectCall> callsOf (EffectCall::Kind kind) const;
};

/** Prepares a player for 44100 Hz, the block size and two channels. */
void preparePlayer (mix::Player& player, int blockSize, int numChannels = 2);

/** Renders `numBlocks` blocks of `blockSize` frames into one buffer (cleared first); before
    each block `beforeBlock` receives its index. */
juce::AudioBuffer<float> renderPlayer (mix::Player& player, int numBlocks, int blockSize, int numChannels = 2,
                                       const std::function<void (int)>& beforeBlock = {});

/** A device player's render thread: plays and renders `player`, automatic stop off, block
    after block with a short pause, from construction until destruction. */
class BackgroundRenderer
{
public:
    BackgroundRenderer (mix::Player& player, const mix::Mix& mix, int blockSize, std::chrono::microseconds pause);
    ~BackgroundRenderer();

    BackgroundRenderer (const BackgroundRenderer&) = delete;
    BackgroundRenderer& operator= (const BackgroundRenderer&) = delete;

private:
    std::atomic<bool> done { false };
    std::thread thread;
};

/** The mean of a channel over [start, start + length). */
float meanOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int length);
} // namespace kelvo::testing
