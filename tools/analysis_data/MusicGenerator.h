#pragma once

#include "engine/mir/ParameterFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::mir
{
class PreprocessingChain;
}

/** A music generator for training and measuring the analysis parameters: a song is a pair
    (generator version, seed), from which follow its plan (tempo curve, metre, swing, key,
    sections, silences, patterns, kit, timbres, levels, noise, room), its stereo 44.1 kHz
    audio and its annotation. The same pair gives the same plan, the same annotation and the
    same audio bytes on every run and every thread; no recordings or outside data are used.

    Every function here is pure and may run on any thread at once; nothing is shared. */
namespace kelvo::tools::analysis_data
{
/** The generator version songs are made with today. A change that alters any output byte
    bumps it, so a (version, seed) pair keeps naming one song; older versions are not kept. */
inline constexpr int musicGeneratorVersion = 1;

inline constexpr double generatorSampleRate = 44100.0;

/** The disjoint seed ranges. Held-out out-of-pattern songs draw their drum patterns, kits,
    instrument timbres and chord progressions from pools the other three sets never use. */
enum class SeedSet
{
    training,
    validation,
    heldOutInDistribution,
    heldOutOutOfPattern,
};

/** Seeds first ... first + count - 1. */
struct SeedRange
{
    uint64_t first = 0;
    uint64_t count = 0;

    uint64_t seed (uint64_t index) const { return first + index; }
    bool contains (uint64_t s) const { return s >= first && s - first < count; }
};

/** training [0, 1 000 000), validation [1 000 000, 1 100 000), held-out in-distribution
    [2 000 000, 2 100 000), held-out out-of-pattern [3 000 000, 3 100 000). */
SeedRange seedRange (SeedSet set);

/** The set a seed belongs to; throws std::invalid_argument for a seed outside all four. */
SeedSet seedSetOf (uint64_t seed);

/** How a song is rendered: `music` is the full arrangement; `click` puts a short click
    (higher on downbeats) exactly on every audible beat and nothing else, for timing tests. */
enum class RenderMode
{
    music,
    click,
};

/** A span of seconds from the start of the song. */
struct TimeSpan
{
    double start = 0.0;
    double end = 0.0;
};

/** One section: what plays and how loudly. `energy` in [0, 1] scales density and level
    (a low intro, a medium verse, a high drop). A break keeps chords (and maybe bass) but no
    drums; a silence section is digital silence in the music render. */
struct Section
{
    enum class Kind
    {
        music,
        breakdown,
        silence,
    };

    TimeSpan span;
    Kind kind = Kind::music;
    float energy = 0.5f;
    bool endsWithFill = false; ///< a drum fill over the section's last bar
};

/** A short, loud chord on the tonic triad, struck over the mix after its level is set, so
    the rest of the song sounds as it would without it. It peaks at `drive` times full scale
    before the final limiter, which squares off anything above: a drive past 1 makes the hit
    denser and louder, not higher. The annotation does not list it. */
struct Hit
{
    double seconds = 0.0;       ///< onset
    double lengthSeconds = 0.4;
    float drive = 1.0f;
};

/** The plan of one song: everything render() needs. describeSong() draws it from the seed;
    a caller may change fields before rendering (a shorter duration, click mode) and the
    render still follows from the plan alone; sections past a shortened duration are cut. */
struct SongDescription
{
    int version = musicGeneratorVersion;
    uint64_t seed = 0;

    double durationSeconds = 0.0;
    int beatsPerBar = 4;              ///< 3 or 4
    double firstBeatSeconds = 0.0;    ///< time of the first beat (a lead-in before it)
    int pickupBeats = 0;              ///< beats before the first downbeat
    double startBpm = 120.0;          ///< tempo at the first beat
    /** Natural log of the tempo's change per minute: 0 steady; the tempo at t seconds is
        startBpm · exp (logDriftPerMinute · (t − firstBeatSeconds) / 60). A rate, not an end
        tempo, so that a shortened plan keeps its beat grid. */
    double logDriftPerMinute = 0.0;
    double swing = 0.5;               ///< share of a beat's first eighth: 0.5 straight, up to ~0.7

    int tonicPitchClass = 0;          ///< 0 = C … 11 = B
    bool isMinor = false;

    std::vector<Section> sections;    ///< consecutive, covering the whole duration

    int drumPattern = 0;              ///< index into the generator's pattern pool
    int kit = 0;                      ///< drum sound set
    int bassTimbre = 0;
    int chordTimbre = 0;
    int progression = 0;              ///< index into the chord progression pool
    bool outOfPattern = false;        ///< pools reserved for the out-of-pattern set

    float level = 0.5f;               ///< master gain before the final limiter
    float noiseLevel = 0.0f;          ///< linear RMS of the added noise floor
    float roomAmount = 0.0f;          ///< wet share of the room reverberation
    std::vector<Hit> hits;            ///< none in a described song; a caller may add some

    RenderMode mode = RenderMode::music;
};

/** One annotated beat. `tempoBpm` is 60 over the interval to the next beat (the last beat
    repeats the previous value). Beats inside silence sections are listed with `audible`
    false: the grid runs on but nothing marks them. */
struct AnnotatedBeat
{
    double seconds = 0.0;
    int barPosition = 1; ///< 1 = downbeat … beatsPerBar
    double tempoBpm = 120.0;
    bool audible = true;
};

/** What the song holds, as the analysis should find it. */
struct Annotation
{
    int beatsPerBar = 4;
    std::vector<AnnotatedBeat> beats;
    std::vector<TimeSpan> silences;
    std::vector<Section> sections;
    int tonicPitchClass = 0;
    bool isMinor = false;
    /** The key as KeyDetection names it ("C", "Am", "Gb", "Bbm", …). */
    std::string keyName;
    bool drifting = false;
    bool swung = false;
};

/** A rendered song: its plan, its annotation and its stereo audio at 44 100 Hz in [-1, 1]. */
struct Song
{
    SongDescription description;
    Annotation annotation;
    std::vector<float> left, right;

    /** (left + right) / 2, as the analysis's file loading mixes a stereo song. */
    std::vector<float> monoMix() const;
};

/** The plan of song (version, seed). Throws std::invalid_argument for a version other than
    musicGeneratorVersion or a seed outside every seed range. */
SongDescription describeSong (int version, uint64_t seed);

/** The annotation a plan leads to (cheap: no audio is made). */
Annotation annotate (const SongDescription& description);

/** Renders a plan. */
Song render (const SongDescription& description);

/** render (describeSong (version, seed)), optionally in click mode. */
Song render (int version, uint64_t seed, RenderMode mode = RenderMode::music);

/** The engine's own beat tracker input features of the song (T × 2 (B_1 + B_2 + B_3) at
    100 frames per second, T = what the chain makes of the mono mix), computed by `chain`,
    which the caller builds once per thread from the shipped filterbanks, e.g.
    mir::PreprocessingChain (mir::getBeatDetectionParametersDirectory()). */
mir::Matrix networkFeatures (const Song& song, mir::PreprocessingChain& chain);

/** Per-frame training targets for T frames: class 0 no beat, 1 beat, 2 downbeat at the frame
    nearest each audible beat (frame = round (seconds * 100)); `counted` is 0 for the frames
    round (start * 100) … round (end * 100) − 1 of each silence, 1 elsewhere. */
struct FrameTargets
{
    std::vector<uint8_t> classes;
    std::vector<uint8_t> counted;
};

FrameTargets frameTargets (const Annotation& annotation, int64_t frames);

/** The key name KeyDetection gives a tonic pitch class and mode ("C", "Am", "Db", …). */
std::string keyNameOf (int tonicPitchClass, bool isMinor);
} // namespace kelvo::tools::analysis_data
