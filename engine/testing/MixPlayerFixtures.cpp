/*
 * Builds small mixes from generated songs and renders them block by block, on the calling thread
 * or on a background one. A song is written to a WAV file and put into the library first;
 * addMixClip then describes a clip of it as a value tree, and addMixTransition lays a transition
 * over a beat range. A player goes through preparePlayer before renderPlayer is called.
 * RecordingEffectState shares one log with the processors it builds, which shows a test what was
 * asked of an effect.
 */
#include "engine/testing/MixPlayerFixtures.h"

#include "engine/core/VarConverter.h"
#include "engine/library/BeatMap.h"
#include "engine/mix/KindState.h"
#include "engine/library/StemType.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/BlockRendering.h"
#include "engine/testing/MusicLikeSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvo::testing
{
namespace
{
    constexpr double fileRate = 44100.0;

    std::shared_ptr<musical::AnnotatedAudioFile> writeSong (const juce::File& file, float value, double seconds, double bpm,
                                                            double toneHz = 0.0, std::optional<int> musicLikeVariant = {})
    {
        // Ignores the channel and depends on the frame index alone, so a file's content is the
        // same on every run.
        const auto level = [value, toneHz] (int, juce::int64 i) {
            if (toneHz <= 0.0)
                return value;

            return value * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * toneHz * static_cast<double> (i) / fileRate));
        };
        // Fractions of a frame are cut off; 8 s give 352800 frames.
        const auto frames = static_cast<int> (seconds * fileRate);
        // A music-like variant takes precedence: value and toneHz then have no effect, and the
        // file is stereo instead of mono.
        if (musicLikeVariant)
            EXPECT_TRUE (audiofixtures::writeWithJuce (file, musicLike (bpm, *musicLikeVariant, fileRate), fileRate, 2, frames, 24));
        else
            EXPECT_TRUE (audiofixtures::writeWithJuce (file, level, fileRate, 1, frames, 24));

        auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
        song->setArtistAndTitle ("Artist", file.getFileNameWithoutExtension());
        song->setBeatMap (musical::BeatMap { units::Tempo { bpm }, units::Seconds { 0.0 }, units::Seconds { seconds } });
        return song;
    }
} // namespace

MixPlayerFixture::MixPlayerFixture() : mix (std::make_unique<mix::Mix> (library, pool)) {}

MixPlayerFixture::~MixPlayerFixture()
{
    // The mix was built over the library and the pool, so it goes while both still exist.
    mix.reset();
}

std::shared_ptr<musical::AnnotatedAudioFile> makeLibrarySong (const TempFolder& folder, musical::AudioFileLibrary& library,
                                                              const MixSongSpec& spec)
{
    auto song = writeSong (folder.file (spec.name + ".wav"), spec.value, spec.seconds, spec.bpm, spec.toneHz, spec.musicLike);
    song->setLoudness (spec.loudness);
    song->setPhrases (musical::PhraseSequence {});
    // A library record, also without a loudness (which would otherwise make it light).
    song->setLight (false);

    if (spec.stemValues)
    {
        const auto stemFolder = folder.file (spec.name + "_stems");
        stemFolder.createDirectory();
        std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> stems;

        for (auto type : musical::allStemTypes())
        {
            // The stem type's enum value is the index into stemValues, so the order of that array
            // has to match the enum.
            const auto index = static_cast<size_t> (type);
            // Stems get the song's length and tempo but hold constants, even when the song itself
            // is a tone or music-like.
            auto stem = writeSong (stemFolder.getChildFile (musical::stemTypeName (type) + ".wav"), (*spec.stemValues)[index],
                                   spec.seconds, spec.bpm);
            stem->setStemType (type);
            stems.push_back (std::move (stem));
        }

        // The folder's name is stored, not its path: a song named "song" gets "song_stems", beside
        // its WAV file.
        song->setStemsDirName (stemFolder.getFileName());
        song->setStems (stems);
    }

    // Held just for the insertion, so the slow file writing above does not block other users of
    // the library.
    const juce::ScopedLock sl (library.lock);
    library.userFiles.push_back (song);
    return song;
}

mix::Clip& addMixClip (mix::Mix& mix, const musical::AnnotatedAudioFile& song, juce::Range<units::Beats> range, int lane,
                       std::optional<juce::Range<double>> boundsSecs)
{
    // Half a second per beat is 120 BPM: beats 0 to 12 take seconds 0 to 6 of the file. The song's
    // own tempo plays no part, so a song at another tempo needs explicit bounds to cover the same
    // beats.
    const auto bounds = boundsSecs.value_or (juce::Range<double> { 0.0, range.getLength().count() * 0.5 });

    juce::ValueTree node { "MixClip" };
    node.setProperty ("rangeOnMix", core::VarConverter<juce::Range<units::Beats>>::toVar (range), nullptr);
    node.setProperty ("lane", lane, nullptr);
    node.setProperty ("masterTempoOn", false, nullptr);

    juce::ValueTree audioClip { audio::Clip::ID };
    audioClip.setProperty ("bounds", core::VarConverter<juce::Range<double>>::toVar (bounds), nullptr);

    juce::ValueTree sourceFile { "SourceFile" };
    // The tree names the song by the identifier derived from its URL and holds no pointer to it.
    sourceFile.setProperty ("id", musical::AnnotatedAudioFile::identifierFromURL (song.getURL()), nullptr);
    sourceFile.setProperty ("light", true, nullptr);
    audioClip.appendChild (sourceFile, nullptr);

    juce::ValueTree grid { "LocalBeatMap" };
    // The clip's grid takes over the song's constant tempo, or 120 without a beat map, and starts
    // at 0 s as writeSong's does.
    grid.setProperty ("tempo", song.beatMap() ? song.beatMap()->tempoIfConstant().beatsPerMinute() : 120.0, nullptr);
    grid.setProperty ("originSecs", 0.0, nullptr);
    // A fixed length, independent of the file's; a song longer than 600 s would outrun its grid.
    grid.setProperty ("totalDurationSecs", 600.0, nullptr);
    audioClip.appendChild (grid, nullptr);
    node.appendChild (audioClip, nullptr);

    auto clip = std::make_unique<mix::Clip> (node, mix);
    // Taken before the pointer is moved from. The clip itself stays where it is, so the reference
    // holds for as long as the mix keeps the clip.
    auto& added = *clip;
    mix.addClip (std::move (clip));
    return added;
}

mix::ClipTransition* addMixTransition (mix::Mix& mix, juce::Range<units::Beats> range, int lane)
{
    auto transition = std::make_unique<mix::ClipTransition> (juce::ValueTree { "Transition" }, &mix.undoContext,
                                                              static_cast<unsigned> (std::max (lane, 0)), 0u, range, mix);
    auto* added = transition.get();
    // Null when the block was not accepted, since the raw pointer would then refer to a transition
    // the mix does not hold.
    return mix.effectBlocks.addBlock (std::move (transition)) ? added : nullptr;
}

std::shared_ptr<musical::AnnotatedAudioFile> MixPlayerFixture::makeSong (const MixSongSpec& spec)
{
    return makeLibrarySong (folder, library, spec);
}

mix::Clip& MixPlayerFixture::addClip (const musical::AnnotatedAudioFile& song, juce::Range<units::Beats> range, int lane,
                                      std::optional<juce::Range<double>> boundsSecs)
{
    return addMixClip (*mix, song, range, lane, boundsSecs);
}

mix::ClipTransition* MixPlayerFixture::addTransition (juce::Range<units::Beats> range, int lane)
{
    return addMixTransition (*mix, range, lane);
}

//==============================================================================
namespace
{
    // Logs calls and leaves the audio untouched, so a mix renders as if the effect did nothing.
    class RecordingProcessor final : public effect::Processor
    {
    public:
        explicit RecordingProcessor (std::shared_ptr<std::vector<EffectCall>> log) : calls (std::move (log)) {}

        void loadState (const effect::State&) override {}
        void unloadState() override {}
        void prepare (const juce::dsp::ProcessSpec&) override {}

        void reset (const effect::Progress& progress) override
        {
            // A reset comes without a block, hence the 0 samples.
            calls->push_back ({ EffectCall::reset, progress.start, progress.end, 0 });
        }

        void process (juce::dsp::AudioBlock<float>& block, const effect::Progress& progress, const effect::State&) override
        {
            calls->push_back ({ EffectCall::process, progress.start, progress.end, block.getNumSamples() });
        }

        void processBypassed (juce::dsp::AudioBlock<float>& block, const effect::Progress& progress,
                              const effect::State&) override
        {
            calls->push_back ({ EffectCall::bypassed, progress.start, progress.end, block.getNumSamples() });
        }

    private:
        std::shared_ptr<std::vector<EffectCall>> calls;
    };

    // One static object serves both the base class constructor and effectSpec(), so each state
    // refers to the same spec, and it outlives them.
    const effect::Spec& recordingSpec()
    {
        static const effect::Spec spec { "recording", {} };
        return spec;
    }
} // namespace

RecordingEffectState::RecordingEffectState (core::UndoContext* undoContext)
    : effect::State (recordingSpec(), juce::ValueTree { "Recording" }, undoContext)
{
    // Room for 100000 calls up front, so that push_back does not allocate while blocks render
    // until that many are logged.
    calls->reserve (100000);
}

const effect::Spec& RecordingEffectState::effectSpec() const
{
    return recordingSpec();
}

std::unique_ptr<effect::Processor> RecordingEffectState::buildProcessor() const
{
    // Possible in a const method because the counter lies behind a shared pointer. Each processor
    // built gets the same log, so their calls appear interleaved in the order they were made.
    ++*processorsBuilt;
    return std::make_unique<RecordingProcessor> (calls);
}

std::vector<EffectCall> RecordingEffectState::callsOf (EffectCall::Kind kind) const
{
    std::vector<EffectCall> found;
    std::copy_if (calls->begin(), calls->end(), std::back_inserter (found),
                  [kind] (const EffectCall& call) { return call.kind == kind; });
    return found;
}

void addSlotKindsMix (MixPlayerFixture& fixture)
{
    // Comes first, because the clips and transitions below are placed on these lanes.
    fixture.mix->numLanes.setValue (4, nullptr);

    for (int lane = 0; lane < 4; ++lane)
    {
        // Tones rather than constants, so that each effect's memory shows in the level.
        auto spec = songOf (0.1f + 0.05f * static_cast<float> (lane), "lane" + juce::String (lane));
        // Lanes 0 to 3 get 110, 220, 330 and 440 Hz at peaks of 0.1, 0.15, 0.2 and 0.25, so they
        // differ in both pitch and level.
        spec.toneHz = 110.0 * (lane + 1);
        // Twelve beats use 6 s by default, within the spec's default of 8 s.
        fixture.addClip (*fixture.makeSong (spec), beatRange (0.0, 12.0), lane);
    }

    struct Slot
    {
        double start, end;
        int lane;
        effect::StateKind kind;
    };

    // Neighbours on a lane meet without a gap, at beats 4 and 6 on lane 0 and at beat 5 on lane 1,
    // and the lanes overlap in time, so different kinds are active at once.
    for (const auto& slot : { Slot { 2.0, 4.0, 0, effect::StateKind::echo }, Slot { 4.0, 6.0, 0, effect::StateKind::tapeStop },
                              Slot { 6.0, 8.0, 0, effect::StateKind::filter }, Slot { 3.0, 5.0, 1, effect::StateKind::filter },
                              Slot { 5.0, 7.0, 1, effect::StateKind::echo } })
    {
        auto* transition = fixture.addTransition (beatRange (slot.start, slot.end), slot.lane);
        std::unique_ptr<effect::State> state;

        switch (slot.kind)
        {
            case effect::StateKind::echo: state = std::make_unique<effect::EchoState> (&fixture.mix->undoContext); break;
            case effect::StateKind::tapeStop: state = std::make_unique<effect::TapeStopState> (&fixture.mix->undoContext); break;
            // Stands for the filter; a new kind in the table above needs a case of its own, or it
            // becomes a filter too.
            default: state = std::make_unique<effect::FilterState> (&fixture.mix->undoContext); break;
        }

        transition->addSlotEffect (0, std::move (state));
    }
}

void preparePlayer (mix::Player& player, int blockSize, int numChannels)
{
    // The rate is the one the files are written at, so the player and its sources agree.
    player.prepare ({ fileRate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (numChannels) });
}

juce::AudioBuffer<float> renderPlayer (mix::Player& player, int numBlocks, int blockSize, int numChannels,
                                       const std::function<void (int)>& beforeBlock)
{
    // Does not prepare the player: call preparePlayer first with the same block size and channel
    // count.
    return renderInBlocks (player, numChannels, blockSize, numBlocks, beforeBlock);
}

BackgroundRenderer::BackgroundRenderer (mix::Player& player, const mix::Mix& mix, int blockSize, std::chrono::microseconds pause)
{
    // All set-up happens on the constructing thread before the render thread exists, so it cannot
    // overlap with a call to process.
    preparePlayer (player, blockSize);
    player.assignMix (&mix);
    player.setAutoStop (false);
    player.play();

    // The player is captured by reference and has to outlive this object. The two channels of the
    // buffer match preparePlayer's default.
    thread = std::thread ([this, &player, blockSize, pause] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        while (! done.load())
        {
            juce::dsp::AudioBlock<float> block (buffer);
            player.process (block);
            std::this_thread::sleep_for (pause);
        }
    });
}

BackgroundRenderer::~BackgroundRenderer()
{
    // The loop checks the flag between blocks, so the join waits for at most the current block and
    // its pause; afterwards the player is no longer rendered from here.
    done = true;
    thread.join();
}

float meanOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    // Summed as double, so that long stretches do not gather float rounding errors. The range has
    // to lie within the buffer; a length of 0 gives 0 instead of a division by zero.
    double sum = 0.0;

    for (int i = start; i < start + length; ++i)
        sum += buffer.getSample (channel, i);

    return length > 0 ? static_cast<float> (sum / length) : 0.0f;
}
} // namespace kelvo::testing
