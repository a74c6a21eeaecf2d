// Trains the beat activation network on generated songs and measures it on held-out ones:
//   train_beat_network train --output DIR [--threads N] [--seed S] [--songs N] [--clip SECONDS]
//                            [--passes P] [--batch B] [--units U] [--checkpoint FILE] [--minutes M]
//   train_beat_network evaluate --network DIR [--songs N] [--threads N] [--report FILE]
//                               [--reference DIR] [--notes TEXT] [--gate F]
//   train_beat_network check NETWORK_DIR
//   train_beat_network install NETWORK_DIR [FOLDER]
//   train_beat_network short-run OUTPUT_DIR [--parameters DIR]
// The features and the decoder use the filterbanks and tables of --parameters (by default the
// shipped assets' "analysis_data" folder). `train` resumes from --checkpoint when the file
// exists and exits with status 3 when --minutes ran out first (run it again to go on); the
// resumed run ends with the bytes of an unbroken one. `evaluate` scores the held-out
// in-distribution and out-of-pattern songs and writes the Markdown report; it exits with status
// 4 when the steady in-distribution songs' mean beat F is below --gate. `check` and `install`
// (see NetworkInstall.h) refuse a network whose files the engine would not read, naming the
// file; `install` moves a sound one into FOLDER (by default the shipped assets' analysis_data).
// `short-run` trains TrainingRun::shortCheck() into OUTPUT_DIR and prints the digest of its
// files, which the shipped network's provenance records.
#include "engine/core/DataFolders.h"
#include "engine/mir/ActivationModel.h"
#include "engine/mir/HiddenMarkovModel.h"
#include "engine/mir/PostprocessingChain.h"
#include "engine/mir/PreprocessingChain.h"
#include "tools/analysis_data/BeatNetworkTrainer.h"
#include "tools/analysis_data/MusicGenerator.h"
#include "tools/analysis_data/NetworkInstall.h"
#include "tools/analysis_data/TrainerEvaluation.h"
#include "tools/analysis_data/TrainingRun.h"

#include <chrono>
#include <exception>
#include <iostream>
#include <map>
#include <vector>

namespace
{
using namespace kelvo;
using namespace kelvo::tools::analysis_data;

// Holds the command line as pairs of flag and text, with the leading dashes kept in the key.
// Values are converted only when asked for, and each caller supplies its own fallback.
struct Options
{
    std::map<std::string, std::string> values;

    std::string text (const std::string& key, const std::string& fallback) const
    {
        const auto found = values.find (key);
        return found == values.end() ? fallback : found->second;
    }

    // Text that does not start with a number makes std::stoll throw, which main turns into a
    // message and status 1.
    int64_t number (const std::string& key, int64_t fallback) const
    {
        const auto found = values.find (key);
        return found == values.end() ? fallback : std::stoll (found->second);
    }

    // Relative paths count from the working directory, and an absolute path is taken as it is. An
    // absent flag gives an empty File, which callers compare against to tell that it was not
    // given.
    juce::File file (const std::string& key) const
    {
        const auto found = values.find (key);
        return found == values.end() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (found->second);
    }
};

// The steady clock does not jump when the system time is changed, so the time limit and the
// reported durations hold.
double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// Generates the songs, restores a checkpoint if there is one, trains until the steps or the
// minutes run out, and exports only a finished network. Returns 0 when the network is written and
// 3 when the time limit stopped it; failures come out as exceptions.
int train (const Options& options)
{
    const auto output = options.file ("--output");

    if (output == juce::File())
        throw std::invalid_argument ("train needs --output");

    TrainingRun run;
    auto& settings = run.settings;
    settings.threads = (int) options.number ("--threads", 6);
    settings.seed = (uint64_t) options.number ("--seed", 1);
    settings.passes = (int) options.number ("--passes", 40);
    settings.batchSize = (int) options.number ("--batch", 12);
    settings.units = options.number ("--units", 25);
    run.songs = (size_t) options.number ("--songs", 1200);
    run.clipSeconds = (double) options.number ("--clip", 30);
    const auto songs = run.songs;
    const auto clip = run.clipSeconds;
    const auto minutes = (double) options.number ("--minutes", 85);
    const auto parameters = options.file ("--parameters") == juce::File() ? mir::getBeatDetectionParametersDirectory()
                                                                            : options.file ("--parameters");
    const auto start = std::chrono::steady_clock::now();

    // The sequences are generated on a resumed run too; the checkpoint is loaded into the trainer
    // only. Resuming therefore needs the same songs, clip and seed options as the run that wrote
    // it.
    const auto sequences = run.makeSequences (parameters);
    size_t frames = 0;
    for (const auto& sequence : sequences)
        frames += (size_t) sequence.features.rows();
    // The features have 100 frames a second, so 18,000 frames are reported as 3 minutes.
    std::cout << "generated " << songs << " songs, " << (double) frames / 100.0 / 60.0 << " minutes, in "
              << secondsSince (start) << " s" << std::endl;

    BeatNetworkTrainer trainer (settings);
    const auto checkpoint = options.file ("--checkpoint");

    // Without --checkpoint this is an empty File, which does not exist as a file, so training
    // starts from the beginning.
    if (checkpoint.existsAsFile())
    {
        trainer.loadCheckpoint (checkpoint);
        std::cout << "resumed at step " << trainer.nextStep() << std::endl;
    }

    const auto total = trainer.totalSteps (sequences.size());
    // With 4,000 steps over 40 passes this is 100. The lower bound of 1 keeps the remainders below
    // from dividing by zero when there are fewer steps than passes.
    const auto stepsPerPass = std::max<int64_t> (1, total / settings.passes);
    double passLoss = 0.0;
    bool outOfTime = false;

    // Steps run in slices so that the time limit is checked between them; a slice never
    // changes what a step computes.
    while (trainer.nextStep() < total && ! outOfTime)
    {
        // The slice length is the distance to the next pass boundary: at step 130 with 100 steps a
        // pass it is 70, which leads to step 200. A run resumed in the middle of a pass thus falls
        // back into line with the boundaries.
        trainer.train (sequences, checkpoint, 25, stepsPerPass - trainer.nextStep() % stepsPerPass,
                       [&] (int64_t step, double loss)
                       {
                           // The callback adds up losses over the pass and starts again from zero
                           // once the mean is printed.
                           passLoss += loss;

                           if (step % stepsPerPass == 0)
                           {
                               std::cout << "pass " << step / stepsPerPass << "/" << settings.passes << " mean frame loss "
                                         << passLoss / (double) stepsPerPass << " at " << secondsSince (start) << " s"
                                         << std::endl;
                               passLoss = 0.0;
                           }
                       });
        // The second condition lets a run that used up its time on the very last step go on to
        // export instead of asking to be resumed. The limit counts from before the songs were
        // generated.
        outOfTime = secondsSince (start) > 60.0 * minutes && trainer.nextStep() < total;
    }

    if (outOfTime)
    {
        std::cout << "stopped at step " << trainer.nextStep() << " of " << total << "; run again to resume" << std::endl;
        return 3;
    }

    // The export is checked from its files straight away. If the check throws, main reports it
    // with status 1, and neither the summary file nor the closing message is written.
    exportNetwork (trainer.layout(), trainer.parameters, output);
    checkNetworkFiles (output);
    // Records the settings that produced the network. Seeds run from index 0 to songs - 1, so both
    // ends named here are included.
    const auto summary = "units " + std::to_string (settings.units) + ", " + std::to_string (trainer.layout().parameterCount())
                         + " parameters, " + std::to_string (songs) + " training songs (generator version "
                         + std::to_string (musicGeneratorVersion) + ", seeds "
                         + std::to_string (seedRange (SeedSet::training).seed (0)) + " to "
                         + std::to_string (seedRange (SeedSet::training).seed (songs - 1)) + ", at most "
                         + std::to_string ((int) clip) + " s each), " + std::to_string (settings.passes) + " passes, batch "
                         + std::to_string (settings.batchSize) + ", seed " + std::to_string (settings.seed) + ", "
                         + std::to_string (settings.threads) + " threads";
    output.getChildFile ("TRAINING.txt").replaceWithText (summary + "\n", false, false, "\n");
    std::cout << "wrote 92 files to " << output.getFullPathName() << " after " << secondsSince (start) << " s; "
              << trainer.layout().parameterCount() << " parameters, logit spread "
              << logitSpread (trainer.layout().weights (trainer.parameters).denseWeights,
                              trainer.layout().weights (trainer.parameters).denseBias)
              << std::endl;
    return 0;
}

/** Every network of `networks` on the first `songs` songs of `set`; each song is rendered
    and its features computed once. Result [network][song]. */
std::vector<std::vector<SongEvaluation>> evaluateSet (SeedSet set, size_t songs, int threads, const juce::File& parameters,
                                                     const std::vector<juce::File>& networks)
{
    // Weights are loaded once, in the order of `networks`, and that same order indexes the
    // results.
    std::vector<mir::ActivationModel::Weights> weights;

    for (const auto& network : networks)
        weights.push_back (mir::ActivationModel::loadWeights (network));

    const auto hmm = mir::HiddenMarkovModel::load (parameters);
    // All slots exist before the workers start, so each song writes only its own element and the
    // vectors never grow while threads are using them.
    std::vector<std::vector<SongEvaluation>> results (networks.size(), std::vector<SongEvaluation> (songs));

    forEachSong (songs, threads, parameters,
                 [&] (size_t index, mir::PreprocessingChain& chain)
                 {
                     // The seed depends only on the set and the index, so a song is the same
                     // whichever worker renders it and however many threads there are.
                     const auto song = render (musicGeneratorVersion, seedRange (set).seed (index));
                     const auto features = networkFeatures (song, chain);

                     for (size_t n = 0; n < networks.size(); ++n)
                     {
                         // Model and decoder are built anew for each song and network, so nothing
                         // they remember carries over into the next score. Only the weights and
                         // the loaded tables are shared.
                         mir::ActivationModel model (weights[n]);
                         mir::PostprocessingChain decoder (hmm);
                         results[n][index] = evaluateSong (song, features, model, decoder);
                     }
                 });

    return results;
}

// Means in the range 0 to 1. They stay at zero when no song qualifies, which then fails a gate
// above zero.
struct Headline
{
    double beatF = 0.0, downbeatF = 0.0, acc1 = 0.0, barLines = 0.0;
};

/** Means over the steady songs, the figures a network must reach to be shipped. */
Headline steadyHeadline (const std::vector<SongEvaluation>& songs)
{
    Headline headline;
    // Two counts are needed because the bar lines are averaged over fewer songs. With ten steady
    // songs of which seven are in 4/4, beat F is divided by 10 and barLines by 7.
    size_t n = 0, bars = 0;

    for (const auto& song : songs)
        if (! song.drifting)
        {
            headline.beatF += song.beats.f;
            headline.downbeatF += song.downbeats.f;
            headline.acc1 += song.acc1 ? 1.0 : 0.0;
            ++n;

            // Only songs in 4/4 count towards the bar lines, in keeping with the \"(4/4)\" in the
            // headline that `evaluate` prints.
            if (song.beatsPerBar == 4)
            {
                headline.barLines += song.grid.barLines;
                ++bars;
            }
        }

    // With --songs so low that no steady song is among them, this avoids 0/0 and leaves zeros
    // rather than NaN, which would slip past the gate's comparison.
    if (n > 0)
    {
        headline.beatF /= (double) n;
        headline.downbeatF /= (double) n;
        headline.acc1 /= (double) n;
    }

    if (bars > 0)
        headline.barLines /= (double) bars;

    return headline;
}

// Scores the network, and a reference network if one is given, on both held-out sets. It writes
// the Markdown report, prints the headline and applies the gate last. Returns 0, or 4 when the
// gate is missed.
int evaluate (const Options& options)
{
    const auto network = options.file ("--network");
    const auto report = options.file ("--report");

    if (network == juce::File() || report == juce::File())
        throw std::invalid_argument ("evaluate needs --network and --report");

    // A network the engine would refuse is reported by its file before any song is scored.
    checkNetworkFiles (network);
    const auto songs = (size_t) options.number ("--songs", 300);
    const auto threads = (int) options.number ("--threads", 6);
    const auto parameters = options.file ("--parameters") == juce::File() ? mir::getBeatDetectionParametersDirectory()
                                                                            : options.file ("--parameters");
    const auto reference = options.file ("--reference");
    const auto start = std::chrono::steady_clock::now();

    std::string text = "# Beat network evaluation\n\n" + options.text ("--notes", "") + "\n\n"
                       + "Measures: the stored grid is the tempo and origin the library keeps; grid beats: F at ±70 ms "
                         "of the grid's beats against the annotated beats (within the annotated beats' span, silences "
                         "excluded); bar lines: share of annotated downbeats within 70 ms of the grid's bars (bars of "
                         "the annotated metre). Unsnapped: the same grid with the tempo of the decoder's reference "
                         "region, before it is rounded to whole beats per minute and snapped. Decoder: the decoder's "
                         "own beats (beat F) and the share of annotated downbeats within 70 ms of a decoded downbeat, "
                         "which the library does not keep. Beat and downbeat F at ±70 ms (one-to-one, song mean, "
                         "silences excluded); Acc1 within 4 % of the median annotated tempo, Acc2 also at ×2, ×½, ×3, ×⅓.\n\n";

    // The trained network has to stay at index 0: the headline and the first grid section are
    // taken from the front of the lists.
    std::vector<std::string> names { "trained network" };
    std::vector<juce::File> networks { network };

    // The reference is optional. An absent flag or a path that is no folder leaves only the
    // trained network to be scored.
    if (reference.isDirectory())
    {
        names.push_back ("reference network (a pipeline check, never a training input)");
        networks.push_back (reference);
    }

    // Tables are collected per network while the loop below goes set by set, so the report can
    // keep each network's two sets together.
    std::vector<std::string> grids (networks.size()), sections (networks.size());
    Headline headline;

    for (const auto& [set, name] : { std::pair { SeedSet::heldOutInDistribution, "held-out in-distribution" },
                                     std::pair { SeedSet::heldOutOutOfPattern, "held-out out-of-pattern" } })
    {
        const auto results = evaluateSet (set, songs, threads, parameters, networks);

        // Only the in-distribution songs feed the headline and so the gate. The out-of-pattern
        // scores are reported but cannot fail the run.
        if (set == SeedSet::heldOutInDistribution)
            headline = steadyHeadline (results.front());

        for (size_t n = 0; n < networks.size(); ++n)
        {
            const auto title = std::string (name) + ", " + std::to_string (songs) + " songs";
            const auto grid = gridTables (title, results[n]);
            const auto table = evaluationTables (title, results[n]);
            // Flushed after each network, so the tables of the first set can be read while the
            // second is still being scored.
            std::cout << names[n] << "\n" << grid << table << std::flush;
            grids[n] += grid;
            sections[n] += table;
        }
    }

    text += "## The stored grid, trained network\n\n" + grids.front();

    // The trained network's grid tables already stand at the top of the report, so only those of
    // later networks are added here.
    for (size_t n = 0; n < networks.size(); ++n)
    {
        text += "## " + names[n] + ": the decoder\n\n" + sections[n];
        if (n > 0)
            text += "### The stored grid with this network\n\n" + grids[n];
    }

    text += "## What the generator lacks\n\n"
            "Generated songs hold drums, bass and chords only: no vocals, no recorded instruments, no "
            "mastering of real productions, no metres beside 3/4 and 4/4, no free-time intros or rubato "
            "beyond a steady drift, no tempo changes inside a song by steps. Scores on real music will be lower.\n\n";

    text += "Evaluation wall time: " + std::to_string ((int) secondsSince (start)) + " s on " + std::to_string (threads)
            + " threads.\n";

    // The report is written before the gate is applied, so a network that misses it still leaves
    // its scores on disk. A failed write becomes an exception and status 1.
    if (! report.replaceWithText (text, false, false, "\n"))
        throw std::runtime_error ("cannot write " + report.getFullPathName().toStdString());

    std::cout << "headline: steady held-out in-distribution songs: stored grid's bar lines (4/4) " << headline.barLines
              << ", beat F " << headline.beatF << ", downbeat F " << headline.downbeatF << ", Acc1 " << headline.acc1 << std::endl;
    // Read as text because the gate is a fraction and `number` handles whole numbers only. The
    // default of 0 lets every network through, as F is never negative.
    const auto gate = std::stod (options.text ("--gate", "0"));

    if (headline.beatF < gate)
    {
        std::cout << "below the gate: beat F " << headline.beatF << " < " << gate << std::endl;
        return 4;
    }

    return 0;
}
// Takes its arguments by position, not through Options: either OUTPUT_DIR alone, or three
// arguments with --parameters in the middle. Any other form throws before training starts.
int shortRun (const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1 && ! (arguments.size() == 3 && arguments[1] == "--parameters"))
        throw std::invalid_argument ("short-run takes OUTPUT_DIR [--parameters DIR]");

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto parameters = arguments.size() == 3 ? here.getChildFile (arguments[2]) : mir::getBeatDetectionParametersDirectory();
    auto run = TrainingRun::shortCheck();
    // trainInto does all the work and returns the digest, which is printed last on the line, where
    // the provenance test looks for it in its own record.
    std::cout << "short-run digest: " << run.trainInto (parameters, here.getChildFile (arguments[0])) << std::endl;
    return 0;
}
} // namespace

// Picks the command and turns the outcome into an exit status: 0 for success, 1 for an exception,
// 2 for wrong usage, 3 and 4 from `train` and `evaluate`. `check` and `install` return the status
// of networkFilesCommand.
int main (int argc, char** argv)
{
    const std::string usage = "usage: train_beat_network train --output DIR [options] | evaluate --network DIR --report FILE [options]"
                              " | check NETWORK_DIR | install NETWORK_DIR [FOLDER] | short-run OUTPUT_DIR [--parameters DIR]\n";

    // The command word itself is passed along, since networkFilesCommand expects \"check\" or
    // \"install\" as its first argument.
    if (argc >= 2 && (std::string (argv[1]) == "check" || std::string (argv[1]) == "install"))
        return networkFilesCommand (std::vector<std::string> (argv + 1, argv + argc), std::cout, std::cerr);

    const bool shortRunCommand = argc >= 2 && std::string (argv[1]) == "short-run";

    // The program name, the command and complete pairs of flag and value make argc even: `train
    // --output DIR` has 4. An odd count means a flag lacks its value. `short-run` is exempt
    // because it checks its own arguments.
    if (! shortRunCommand && (argc < 2 || (std::string (argv[1]) != "train" && std::string (argv[1]) != "evaluate") || argc % 2 != 0))
    {
        std::cerr << usage;
        return 2;
    }

    Options options;

    // Steps over flag and value together, starting after the command. A flag given twice keeps its
    // last value.
    for (int i = 2; i + 1 < argc && ! shortRunCommand; i += 2)
        options.values[argv[i]] = argv[i + 1];

    try
    {
        // Drops the program name and the command, so OUTPUT_DIR becomes the first argument.
        if (shortRunCommand)
            return shortRun (std::vector<std::string> (argv + 2, argv + argc));
        return std::string (argv[1]) == "train" ? train (options) : evaluate (options);
    }
    catch (const std::exception& error)
    {
        std::cerr << "train_beat_network: " << error.what() << "\n";
        return 1;
    }
}
