/*
 * Scores the engine's key detector against pieces whose key is known and turns the scores into one
 * Markdown section of a report. A piece source yields an annotated key name and mono samples,
 * worker threads run the detector over them, and a single-threaded pass then sums errors, credit
 * and key counts into a KeySetEvaluation. The three sets are evaluated in a fixed order that the
 * shipping check relies on. The report command parses its options, runs the sets, splices the
 * section into the existing text and replaces the file.
 */
#include "tools/analysis_data/KeyEvaluation.h"

#include "engine/core/DataFolders.h"
#include "engine/library/Key.h"
#include "engine/mir/KeyDetection.h"
#include "tools/analysis_data/KeyProfileBuilder.h"
#include "tools/analysis_data/RecordingLikeMaterial.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace kelvo::tools::analysis_data
{
namespace
{
    /** Tonic pitch class of a detector key name, or -1; `minor` is set with it. */
    int parseKeyName (const std::string& name, bool& minor)
    {
        // Compares against the 24 names that keyNameOf produces, so a spelling it doesn't produce
        // counts as no key. `minor` is written only on a match and keeps the caller's value when
        // -1 is returned.
        for (int pc = 0; pc < 12; ++pc)
            for (int m = 0; m < 2; ++m)
                if (keyNameOf (pc, m == 1) == name)
                {
                    minor = m == 1;
                    return pc;
                }
        return -1;
    }

    const char* setTitle (SeedSet set)
    {
        switch (set)
        {
            case SeedSet::training: return "training";
            case SeedSet::validation: return "validation";
            case SeedSet::heldOutInDistribution: return "held-out in-distribution";
            case SeedSet::heldOutOutOfPattern: return "held-out out-of-pattern";
        }
        // Reached only by a value outside the enumerators; each named set returns above.
        return "";
    }

    std::string figure (double value)
    {
        std::ostringstream out;
        out.setf (std::ios::fixed);
        out.precision (3);
        out << value;
        return out.str();
    }

    // Both names of a wrong pair in wheel notation with the letter name in brackets, as in "8A
    // (Am) → 8B (C)". A text that names no key comes back from wheelKeyName unchanged and is then
    // shown once, without brackets.
    std::string pairText (const std::string& annotated, const std::string& detected)
    {
        const auto wheel = [] (const std::string& name)
        {
            const auto w = wheelKeyName (name);
            return w == name ? name : w + " (" + name + ")";
        };
        return wheel (annotated) + " → " + wheel (detected);
    }
} // namespace

KeyConfusion keyConfusion (const std::string& annotated, const std::string& detected)
{
    bool wantMinor = false, gotMinor = false;
    const int want = parseKeyName (annotated, wantMinor);
    if (want < 0)
        throw std::invalid_argument ("the annotated key \"" + annotated + "\" names no key");
    // A detected text that names no key is a normal outcome and gets its own kind, whereas an
    // annotation that names none throws above.
    const int got = parseKeyName (detected, gotMinor);
    if (got < 0)
        return KeyConfusion::noKey;
    // Semitones from the annotated tonic up to the detected one, with 12 added so the remainder
    // can't be negative. From G (7) to C (0) it is (0 - 7 + 12) % 12 = 5, a fifth below; from C to
    // G it is 7, a fifth above.
    const int up = (got - want + 12) % 12;
    if (wantMinor == gotMinor)
        return up == 0 ? KeyConfusion::exact : up == 7 ? KeyConfusion::fifthAbove : up == 5 ? KeyConfusion::fifthBelow : KeyConfusion::other;
    // The modes differ from here on. The relative major lies 3 semitones above a minor tonic (A
    // minor to C major: 0 - 9 + 12 = 3), and the relative minor lies 9 above a major one (C major
    // to A minor).
    if (up == (wantMinor ? 3 : 9))
        return KeyConfusion::relative;
    return up == 0 ? KeyConfusion::parallel : KeyConfusion::other;
}

const char* keyConfusionTitle (KeyConfusion kind)
{
    switch (kind)
    {
        case KeyConfusion::exact: return "exact";
        case KeyConfusion::fifthAbove: return "fifth above";
        case KeyConfusion::fifthBelow: return "fifth below";
        case KeyConfusion::relative: return "relative";
        case KeyConfusion::parallel: return "parallel";
        case KeyConfusion::other: return "other";
        case KeyConfusion::noKey: return "no key";
    }
    return "";
}

std::string wheelKeyName (const std::string& keyName)
{
    bool minor = false;
    // `minor` is only needed to satisfy the call; the test keeps texts such as "SILENCE" from
    // reaching the Key constructor.
    if (parseKeyName (keyName, minor) < 0)
        return keyName;
    return musical::Key (keyName).toAlphaNumericFormatString();
}

namespace
{
    /** Runs the detector over pieces firstSong … firstSong + songs − 1 made by `piece`
        (annotated key name, mono samples) and gathers the figures in piece order. */
    KeySetEvaluation evaluatePieces (const std::string& title, const KeyEvaluationSettings& settings,
                                     const std::function<std::pair<std::string, std::vector<float>> (uint64_t)>& piece)
    {
        const auto songs = (size_t) settings.songs;
        // Sized before the workers start, so each piece has its own slot and threads write
        // different elements without a lock. Growing these vectors while the workers run would
        // break that.
        std::vector<std::string> annotated (songs), detected (songs);
        std::atomic<size_t> next { 0 };
        std::exception_ptr failure;
        std::mutex failureLock;
        std::vector<std::thread> workers;
        // No more workers than pieces, since a surplus one would build a detector and find nothing
        // to do.
        for (int t = 0; t < std::min (settings.threads, settings.songs); ++t)
            workers.emplace_back ([&]
            {
                // An exception that left a thread's function would end the program. Both the
                // making of the detector and the work on the pieces are therefore inside the try,
                // and the error is carried to the calling thread.
                try
                {
                    // One detector per worker, reused for all the pieces that worker takes, so no
                    // detector is shared between threads. A makeDetector that is set is called
                    // from several threads at once and takes precedence over profileFolder.
                    auto detector = settings.makeDetector ? settings.makeDetector() : mir::KeyDetection (settings.profileFolder);
                    // fetch_add hands each index to exactly one worker, so a slow piece doesn't
                    // hold up the others. The counter runs past `songs` as the workers finish,
                    // which the comparison allows for.
                    for (size_t i; (i = next.fetch_add (1)) < songs;)
                    {
                        auto [name, mono] = piece ((uint64_t) settings.firstSong + i);
                        annotated[i] = std::move (name);
                        detected[i] = detector.detectKey (mono);
                    }
                }
                catch (...)
                {
                    const std::lock_guard<std::mutex> lock (failureLock);
                    // Only the first failure is kept; later ones from other workers are dropped.
                    if (! failure)
                        failure = std::current_exception();
                    // Makes the other workers stop after the piece they are on, because the next
                    // index they draw is no longer below `songs`.
                    next = songs;
                }
            });
        for (auto& worker : workers)
            worker.join();
        // Checked only after the joins, when no worker can still write `failure` and the result
        // slots are complete.
        if (failure)
            std::rethrow_exception (failure);

        // Sums in song order, so the figures are those of one thread.
        KeySetEvaluation result;
        result.title = title;
        result.songs = settings.songs;
        std::map<std::pair<std::string, std::string>, int> wrong;
        for (size_t i = 0; i < songs; ++i)
        {
            // Throws for an annotation that names no key, which also guarantees that `tonic` below
            // is never -1 when it is used as an index.
            const auto kind = keyConfusion (annotated[i], detected[i]);
            ++result.counts[(size_t) kind];
            result.exact += kind == KeyConfusion::exact ? 1.0 : 0.0;
            result.weighted += keyCredit (annotated[i], detected[i]);
            if (kind != KeyConfusion::exact)
                ++wrong[{ annotated[i], detected[i] }];
            bool minor = false;
            const int tonic = parseKeyName (annotated[i], minor);
            // Index 2 · tonic + minor, so A minor is 2 · 9 + 1 = 19. Detections that name no key
            // are left out of detectedCounts, whose sum can therefore be smaller than the number
            // of songs.
            ++result.annotatedCounts[(size_t) (2 * tonic + (minor ? 1 : 0))];
            if (const int found = parseKeyName (detected[i], minor); found >= 0)
                ++result.detectedCounts[(size_t) (2 * found + (minor ? 1 : 0))];
        }
        // `songs` is at least 1 here because both callers run checkEvaluationSettings first.
        result.exact /= (double) songs;
        result.weighted /= (double) songs;

        for (const auto& [pair, count] : wrong)
            result.wrongPairs.push_back ({ pair.first, pair.second, count });
        // std::sort doesn't preserve the order of equal elements, so the comparison goes on
        // through both keys to make the table the same on each run.
        std::sort (result.wrongPairs.begin(), result.wrongPairs.end(), [] (const auto& a, const auto& b)
        {
            if (a.songs != b.songs)
                return a.songs > b.songs;
            const musical::Key aa (a.annotated), ba (b.annotated), ad (a.detected), bd (b.detected);
            // Key is compared with < alone: if neither is smaller, the two are equal in this order
            // and the next criterion decides.
            if (aa < ba || ba < aa)
                return aa < ba;
            if (ad < bd || bd < ad)
                return ad < bd;
            // The plain text settles detected names that the Key order doesn't tell apart.
            return a.detected < b.detected;
        });
        return result;
    }

    // `available` is the number of pieces the set offers. The sign of firstSong is tested before
    // the cast to unsigned, and the sum is taken in 64 bits so it can't overflow an int. With
    // 100,000 available, firstSong 99,999 and one song still passes. Writing the length test as a
    // negated comparison also rejects NaN.
    void checkEvaluationSettings (const KeyEvaluationSettings& settings, uint64_t available)
    {
        if (settings.songs < 1 || settings.firstSong < 0 || (uint64_t) settings.firstSong + (uint64_t) settings.songs > available
            || ! (settings.seconds > 0.0) || settings.threads < 1 || settings.threads > 64)
            throw std::invalid_argument ("a key evaluation needs songs of positive length inside the set and 1 ... 64 threads");
    }
} // namespace

// Finds the highest detected count and compares it with an even share. With 300 songs a share is
// 12.5, so 25 detections give 25 · 24 / 300 = 2.0, which spreadHolds still accepts, while 26 give
// 2.08 and fail. If no key was named, the default Spread with an empty key and ratio 0 is
// returned.
KeySetEvaluation::Spread KeySetEvaluation::largestSpread() const
{
    Spread largest;
    for (size_t k = 0; k < detectedCounts.size(); ++k)
        if (detectedCounts[k] > largest.detected)
            largest = { keyNameOf ((int) k / 2, k % 2 == 1), detectedCounts[k], annotatedCounts[k],
                        (double) detectedCounts[k] * (double) detectedCounts.size() / (double) std::max (1, songs) };
    return largest;
}

KeySetEvaluation evaluateKeys (SeedSet set, const KeyEvaluationSettings& settings)
{
    checkEvaluationSettings (settings, seedRange (set).count);
    // The lambda runs on the worker threads and refers to `set` and `settings`; both outlive it
    // because evaluatePieces joins its workers before it returns.
    return evaluatePieces (setTitle (set), settings, [&] (uint64_t index)
    {
        auto plan = describeSong (musicGeneratorVersion, seedRange (set).seed (index));
        // Shortened before rendering, so the rest of the song is never synthesised. A plan that is
        // already shorter keeps its length.
        plan.durationSeconds = std::min (plan.durationSeconds, settings.seconds);
        auto song = render (plan);
        return std::pair { song.annotation.keyName, song.monoMix() };
    });
}

KeySetEvaluation evaluateRecordingLikeKeys (const KeyEvaluationSettings& settings)
{
    checkEvaluationSettings (settings, 100'000);
    return evaluatePieces ("held-out recording-like", settings, [&] (uint64_t index)
    {
        // The index includes firstSong and alone fixes the key: 24 consecutive indices cover each
        // key once, the twelve major ones first when starting from 0. Index 21 gives tonic 21 % 12
        // = 9 and 21 / 12 = 1, so A minor.
        const int tonic = (int) (index % 12);
        const bool minor = (index / 12) % 2 == 1;
        return std::pair { keyNameOf (tonic, minor),
                           recordingLikeMaterial (tonic, minor, recordingLikeHeldOutSeed + index,
                                                  std::min (settings.seconds, recordingLikeHeldOutSeconds)) };
    });
}

std::vector<KeySetEvaluation> evaluateKeySets (const KeyEvaluationSettings& settings, std::ostream& progress)
{
    std::vector<KeySetEvaluation> sets;
    for (int s = 0; s < 3; ++s)
    {
        // The order is part of the contract with keysMayShip, which applies the credit limit to
        // positions 0 and 1. A new set has to go after them or that function must change too.
        sets.push_back (s == 2 ? evaluateRecordingLikeKeys (settings)
                               : evaluateKeys (s == 0 ? SeedSet::heldOutInDistribution : SeedSet::heldOutOutOfPattern, settings));
        const auto& set = sets.back();
        const auto spread = set.largestSpread();
        progress << set.title << ": " << set.songs << " songs, exact " << figure (set.exact) << ", weighted "
                 << figure (set.weighted);
        // Starts at 1 because kind 0, exact, is already printed as a share.
        for (int k = 1; k < keyConfusionKinds; ++k)
            progress << ", " << keyConfusionTitle ((KeyConfusion) k) << " " << set.counts[(size_t) k];
        progress << "; most named " << spread.key << " " << spread.detected << " times (" << figure (spread.ratio) << " of its share)\n";
    }
    return sets;
}

// Judges by position: the first two sets need the credit and the even spread, later ones only the
// spread. The recording-like set can thus fail only by naming one key too often. An empty list
// passes.
bool keysMayShip (const std::vector<KeySetEvaluation>& sets)
{
    for (size_t s = 0; s < sets.size(); ++s)
        if ((s < 2 && sets[s].weighted < 0.90) || ! sets[s].spreadHolds())
            return false;
    return true;
}

// Builds the whole section with bare LF line ends; withMarkdownSection converts them to the
// report's own. The prose repeats the limits coded in keysMayShip and spreadHolds, so a change
// there has to be made here as well.
std::string keyDetectionSection (const KeyEvaluationSettings& settings, const std::vector<KeySetEvaluation>& sets, int pairsShown)
{
    std::ostringstream out;
    out << "## Key detection\n\n"
        << "The engine's key detector with the shipped templates (coefmaj.kvd, coefmin.kvd) on songs " << settings.firstSong << " … "
        << settings.firstSong + settings.songs - 1 << " of each held-out set (seed index in the set), the first " << settings.seconds
        << " s of each, and on as many held-out recording-like pieces (instruments with their own overtones, a sung line, drums, "
           "noise and mastering; seeds from " << recordingLikeHeldOutSeed << ", every key equally often, "
        << std::min (settings.seconds, recordingLikeHeldOutSeconds)
        << " s each). Weighted credit: exact 1, a fifth above or below in the same mode 0.5, the relative key 0.3, "
           "the parallel key 0.2, else 0. Spread: the key named most often against its share, a 24th of the songs "
           "(every set draws its keys evenly); the templates ship only while no set names a key more than twice its share "
           "and both generated sets keep a weighted credit of 0.90. Keys are written in the library's wheel notation "
           "(minor A, major B), with the letter name in brackets.\n\n";

    out << "| set | songs | exact share | weighted | most named | named ÷ share |";
    for (int k = 0; k < keyConfusionKinds; ++k)
        out << " " << keyConfusionTitle ((KeyConfusion) k) << " |";
    // Six fixed columns, then one per kind. The heading row, this rule and the rows below must
    // keep the same number of cells for the table to render.
    out << "\n|---|---|---|---|---|---|";
    for (int k = 0; k < keyConfusionKinds; ++k)
        out << "---|";
    out << "\n";
    for (const auto& set : sets)
    {
        const auto spread = set.largestSpread();
        // The key is empty when a set had no named key at all, and would otherwise show as empty
        // brackets.
        const auto key = spread.key.empty() ? std::string ("none") : wheelKeyName (spread.key) + " (" + spread.key + ")";
        out << "| " << set.title << " | " << set.songs << " | " << figure (set.exact) << " | " << figure (set.weighted) << " | "
            << key << ", " << spread.detected << " songs (" << spread.annotated << " annotated) | " << figure (spread.ratio) << " |";
        for (const int count : set.counts)
            out << " " << count << " |";
        out << "\n";
    }
    out << "\nNo key is named more than twice its share on "
        << (std::all_of (sets.begin(), sets.end(), [] (const KeySetEvaluation& s) { return s.spreadHolds(); }) ? "any set" : "some sets, not all")
        << ".\n\n";

    for (const auto& set : sets)
    {
        out << "### Most frequent wrong keys, " << set.title << "\n\n";
        if (set.wrongPairs.empty())
        {
            out << "None.\n\n";
            continue;
        }
        out << "| annotated → detected | kind | songs |\n|---|---|---|\n";
        // A negative pairsShown is raised to 0 before the cast, since it would turn into a huge
        // unsigned number and show all pairs.
        const auto shown = std::min (set.wrongPairs.size(), (size_t) std::max (0, pairsShown));
        for (size_t p = 0; p < shown; ++p)
        {
            const auto& pair = set.wrongPairs[p];
            out << "| " << pairText (pair.annotated, pair.detected) << " | "
                << keyConfusionTitle (keyConfusion (pair.annotated, pair.detected)) << " | " << pair.songs << " |\n";
        }
        // The pairs left out are still accounted for: with 14 pairs and 10 shown, this line
        // reports 4 further pairs and the sum of their songs.
        if (shown < set.wrongPairs.size())
        {
            int rest = 0;
            for (size_t p = shown; p < set.wrongPairs.size(); ++p)
                rest += set.wrongPairs[p].songs;
            out << "\n" << set.wrongPairs.size() - shown << " further pairs, " << rest << " songs.\n";
        }
        out << "\n";
    }
    return out.str();
}

std::string withKeyDetectionSection (const std::string& report, const std::string& section)
{
    return withMarkdownSection (report, "## Key detection", section);
}

std::string withMarkdownSection (const std::string& report, const std::string& heading, const std::string& section)
{
    // The section takes the report's line ending: the beat evaluation writes CRLF.
    const auto firstEnd = report.find ('\n');
    // Without a line end in the report, or with one as its very first character, LF is used; the
    // `firstEnd > 0` test also keeps the index from going below the start.
    const bool crlf = firstEnd != std::string::npos && firstEnd > 0 && report[firstEnd - 1] == '\r';
    const std::string newline = crlf ? "\r\n" : "\n";
    std::string ours;
    // Expects bare LF in `section`: a CR already in it is copied as it is, so CRLF input would
    // gain a second CR in a CRLF report.
    for (const char c : section)
        ours += c == '\n' ? newline : std::string (1, c);

    // The heading counts only as a whole line; the section runs to the next "## " line.
    size_t start = std::string::npos;
    for (size_t at = 0; at < report.size();)
    {
        // A last line without a line end runs to the end of the text; `at` then passes the size
        // and the loop stops.
        const auto lineEnd = std::min (report.find ('\n', at), report.size());
        const auto line = std::string_view (report).substr (at, lineEnd - at);
        if (line == heading || line == heading + "\r")
        {
            start = at;
            break;
        }
        at = lineEnd + 1;
    }

    if (start == std::string::npos)
    {
        std::string text = report;
        if (! text.empty())
        {
            if (text.back() != '\n')
                text += newline;
            // Looks for the line end before the final one, to measure the last line. "a\n" has a
            // last line of 2 characters, longer than the line end, so a blank line is added; in
            // "a\n\n" the last line is just the line end and nothing is added.
            const auto lastLine = text.find_last_of ('\n', text.size() - 2);
            const auto lastLineStart = lastLine == std::string::npos ? 0 : lastLine + 1;
            if (text.size() - lastLineStart > newline.size())
                text += newline;
        }
        return text + ours;
    }
    // The search needs a space after two hashes, so "### " subheadings belong to the section and
    // are replaced with it. `end` is the line break before the next heading, and end + 1 keeps
    // that heading at the start of its line.
    const auto end = report.find ("\n## ", start);
    return report.substr (0, start) + ours + (end == std::string::npos ? std::string() : report.substr (end + 1));
}

int keyReportCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    KeyEvaluationSettings settings;
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    settings.threads = (int) std::max (1u, std::thread::hardware_concurrency());
    settings.profileFolder = mir::getBeatDetectionParametersDirectory();
    juce::File report;
    const auto usage = [&err]
    {
        err << "usage: key_profiles report --report FILE [--songs N] [--first K] [--threads T]\n";
        return 2;
    };
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& a = arguments[i];
        // Each option takes a value, so an argument without a successor is a usage error whatever
        // it is.
        if (i + 1 >= arguments.size())
            return usage();
        const auto& value = arguments[++i];
        // An empty path fails this condition and the ones after it, and so ends in the usage
        // message. Relative paths are resolved against the working directory.
        if (a == "--report" && ! value.empty())
            report = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (a == "--songs")
        {
            // atoi gives 0 for text that doesn't start with a number, which the range check turns
            // away.
            settings.songs = std::atoi (value.c_str());
            if (settings.songs < 1 || settings.songs > 100'000)
            {
                err << "key_profiles: --songs takes 1 ... 100000\n";
                return 2;
            }
        }
        else if (a == "--first")
        {
            settings.firstSong = std::atoi (value.c_str());
            // Here 0 is a valid value, so the range alone couldn't tell "abc" from "0"; the digit
            // check does. Whether firstSong and songs together fit the set is tested later, by
            // checkEvaluationSettings.
            if (settings.firstSong < 0 || settings.firstSong > 99'999 || value.find_first_not_of ("0123456789") != std::string::npos)
            {
                err << "key_profiles: --first takes 0 ... 99999\n";
                return 2;
            }
        }
        else if (a == "--threads")
        {
            settings.threads = std::atoi (value.c_str());
            if (settings.threads < 1 || settings.threads > 64)
            {
                err << "key_profiles: --threads takes 1 ... 64\n";
                return 2;
            }
        }
        else
            return usage();
    }
    if (report == juce::File())
        return usage();

    try
    {
        // Tested before the evaluation so that a path naming a folder fails at once and not after
        // the long run.
        if (report.exists() && ! report.existsAsFile())
            throw std::runtime_error (report.getFullPathName().toStdString() + ": is not a file");
        const auto started = std::chrono::steady_clock::now();
        const auto sets = evaluateKeySets (settings, out);
        juce::MemoryBlock old;
        // A missing report leaves `old` empty and the new file is the section alone. A report that
        // exists but can't be read must stop here, or its other sections would be lost when it is
        // replaced.
        if (report.existsAsFile() && ! report.loadFileAsData (old))
            throw std::runtime_error (report.getFullPathName().toStdString() + ": cannot be read");
        const auto text = withKeyDetectionSection (std::string (static_cast<const char*> (old.getData()), old.getSize()),
                                                   keyDetectionSection (settings, sets));
        // Written beside the report and moved over it, so a failed write leaves the old one.
        const auto staging = report.getSiblingFile (report.getFileName() + ".key-section");
        // The move is only tried once the staging file is completely written; if either step
        // fails, the staging file is removed.
        if (! staging.replaceWithData (text.data(), text.size()) || ! staging.moveFileTo (report))
        {
            staging.deleteFile();
            throw std::runtime_error (report.getFullPathName().toStdString() + ": cannot be written");
        }
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        out << "wrote the key section of " << report.getFullPathName() << " (" << settings.threads << " threads, " << seconds << " s)\n";
    }
    catch (const std::exception& error)
    {
        err << "key_profiles: " << error.what() << "\n";
        return 1;
    }
    // Success means the section was written. The exit code doesn't depend on the figures, and
    // keysMayShip isn't consulted here.
    return 0;
}
} // namespace kelvo::tools::analysis_data
