// Renders the shipped songs into a folder (assets/factory_music/cleared_music by default),
// encodes them with lame, writes PROVENANCE.md beside them and prints the engine's factory
// song rows as measured on the MP3 files the way the engine decodes them:
//   factory_songs [--lame PATH] [folder]
#include "tools/analysis_data/FactorySongPlans.h"

#include "engine/audio/FormatManager.h"
#include "engine/library/AnnotationAnalysis.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using namespace kelvo;
using namespace kelvo::tools::analysis_data;

// What measure() reads back from one encoded MP3; `delaySamples` is how far the decoded audio lags
// behind the rendered mix.
struct Measured
{
    double durationSecs = 0.0;
    float maxSLUFS = 0.0f, maxMLUFS = 0.0f, maxPeakdB = 0.0f;
    int64_t delaySamples = 0;
};

/** The lag (0 … 4095 samples) at which the decoded mono mix best matches the PCM's, over
    four seconds from `fromSample` of the PCM. */
int64_t decodedLag (const std::vector<float>& pcm, const std::vector<float>& decoded, size_t fromSample)
{
    const size_t span = 4 * 44100;
    int64_t best = 0;
    // Starts far below any real score, so lag 0 is accepted even when its correlation is negative.
    double bestScore = -1e300;
    for (int64_t lag = 0; lag < 4096; ++lag)
    {
        double score = 0.0;
        // The sum ends early when either signal runs out. If `fromSample` lies past the end, all
        // scores are 0 and the result is lag 0.
        for (size_t i = fromSample; i < fromSample + span && i + (size_t) lag < decoded.size() && i < pcm.size(); ++i)
            score += (double) pcm[i] * decoded[i + (size_t) lag];
        // The strict comparison keeps the smallest lag when scores tie.
        if (score > bestScore)
            bestScore = score, best = lag;
    }
    return best;
}

bool measure (const juce::File& mp3, const Song& song, Measured& result)
{
    audio::FormatManager formats;
    musical::AnnotationAnalysis analysis (std::make_shared<musical::AnnotatedAudioFile> (juce::URL (mp3)));
    // Loading comes first and the || stops at a failure, so the loudness stage runs only on a
    // loaded file and the results below are read only after both succeeded.
    if (! analysis.performFileLoading (formats)
        || ! analysis.performStage (musical::AnalysisStage::loudness, formats, nullptr, nullptr))
        return false;
    result.durationSecs = analysis.loadedAudio->durationSecs;
    result.maxSLUFS = analysis.loudnessAnalysis->maxSLUFS;
    result.maxMLUFS = analysis.loudnessAnalysis->maxMLUFS;
    result.maxPeakdB = analysis.loudnessAnalysis->maxPeakdB;
    const auto mono = song.monoMix();
    // The comparison starts one second after the first section ends: an end at 8 s gives sample 8
    // · 44100 + 44100 = 396900. The annotation must hold at least one section, because front() is
    // taken unchecked.
    result.delaySamples = decodedLag (mono, analysis.loadedAudio->monoSamples, (size_t) (song.annotation.sections.front().span.end * 44100.0) + 44100);
    return true;
}

bool writeBytes (const juce::File& file, const std::vector<uint8_t>& bytes)
{
    return file.replaceWithData (bytes.data(), bytes.size());
}

// Formats with a set number of decimals, so fixed (128, 1) gives "128.0"; snprintf cuts text that
// would not fit the buffer.
std::string fixed (double value, int decimals)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", decimals, value);
    return text;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::string lame = "lame";
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("assets/factory_music/cleared_music");
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // A trailing --lame without a path fails this test, and its leading dash then sends it to
        // the usage message.
        if (arg == "--lame" && i + 1 < argc)
            lame = argv[++i];
        else if (! arg.empty() && arg[0] != '-')
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else
        {
            std::cerr << "usage: factory_songs [--lame PATH] [folder]\n";
            return 2;
        }
    }
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // One temporary WAV serves all songs, overwritten on each pass and deleted when main returns.
    juce::TemporaryFile wav (".wav");
    std::string provenance =
        "# Factory songs\n\n"
        "Rendered by the music generator (version " + std::to_string (musicGeneratorVersion) + ") from the plans in "
        "tools/analysis_data/FactorySongPlans.cpp and encoded by lame 3.100 (CBR joint stereo, 128 kbps, ID3v2 "
        "artist and title); `scripts/render-factory-songs` remakes them byte for byte. PCM: interleaved 16-bit "
        "little-endian stereo at 44 100 Hz, as handed to lame.\n\n"
        "| File | Generator seed | PCM SHA-256 | MP3 SHA-256 |\n|---|---|---|---|\n";
    std::string rows;

    for (const auto& plan : factorySongPlans())
    {
        const auto song = render (describeFactorySong (plan));
        const auto pcm = pcm16 (song, plan.outputGain);
        if (! writeBytes (wav.getFile(), wavFile (pcm)))
        {
            std::cerr << "cannot write " << wav.getFile().getFullPathName() << "\n";
            return 1;
        }

        const auto mp3 = folder.getChildFile (plan.fileName);
        juce::StringArray command { juce::String (lame) };
        for (const auto& arg : lameArguments (plan, wav.getFile().getFullPathName().toStdString(), mp3.getFullPathName().toStdString()))
            command.add (juce::String::fromUTF8 (arg.c_str()));
        juce::ChildProcess process;
        // Fails if lame cannot start, runs longer than 600000 ms (ten minutes) or exits with a
        // code other than 0; the order matters, as the exit code means something only once the
        // process has finished.
        if (! process.start (command) || ! process.waitForProcessToFinish (600000) || process.getExitCode() != 0)
        {
            std::cerr << "lame failed for " << plan.fileName << ": " << process.readAllProcessOutput() << "\n";
            return 1;
        }

        juce::MemoryBlock encoded;
        mp3.loadFileAsData (encoded);
        provenance += "| " + plan.fileName + " | " + std::to_string (plan.seed) + " | " + sha256Hex (pcm.data(), pcm.size()) + " | "
                      + sha256Hex (static_cast<const uint8_t*> (encoded.getData()), encoded.getSize()) + " |\n";

        Measured measured;
        if (! measure (mp3, song, measured))
        {
            std::cerr << "the engine cannot decode " << mp3.getFullPathName() << "\n";
            return 1;
        }
        // The origins and section ends below are shifted by the constant delay, not the measured
        // one, so even one sample of difference stops the run before a row with wrong times is
        // made.
        if (measured.delaySamples != decodedDelaySamples)
        {
            std::cerr << plan.fileName << ": decoded " << measured.delaySamples << " samples behind the PCM, not "
                      << decodedDelaySamples << "\n";
            return 1;
        }

        // Four beats of 60 / bpm seconds, so 2 s at 120 BPM.
        const double bar = 240.0 / plan.bpm;
        // Picks the first bar line, counted from the delayed first beat, that is not before the
        // planned downbeat. With 2 s bars, a first beat at 0.5 s, a delay of 0.03 s and a downbeat
        // planned at 4 s, 3.47 / 2 = 1.735 rounds up to 2 bars, giving 4.53 s. Subtracting 1e-6
        // keeps rounding noise just above a whole number from adding a bar.
        const double origin = song.description.firstBeatSeconds + decodedDelaySeconds
                              + bar * std::ceil ((plan.firstDownbeatSeconds - decodedDelaySeconds - song.description.firstBeatSeconds) / bar - 1e-6);
        rows += plan.fileName + ": tempo " + fixed (plan.bpm, 1) + " origin " + fixed (origin, 3) + " duration "
                + fixed (measured.durationSecs, 3) + " loudness " + fixed (measured.maxSLUFS, 4) + " "
                + fixed (measured.maxMLUFS, 4) + " " + fixed (measured.maxPeakdB, 4) + " ends";
        const auto& sections = song.annotation.sections;
        // Section ends are in milliseconds of decoded time: 12.5 s with a delay of 0.03 s becomes
        // 12530. The last section is left out because its end is the measured file duration,
        // appended after the loop.
        for (size_t i = 0; i + 1 < sections.size(); ++i)
            rows.append (" ").append (std::to_string (std::llround ((sections[i].span.end + decodedDelaySeconds) * 1000.0)));
        rows.append (" ").append (std::to_string (std::llround (measured.durationSecs * 1000.0))).append ("\n");
    }

    // Written only after all songs have passed, so a run that fails on a song leaves an existing
    // provenance file as it was, although some MP3s may already be replaced.
    if (! folder.getChildFile ("PROVENANCE.md").replaceWithText (provenance, false, false, "\n"))
    {
        std::cerr << "cannot write PROVENANCE.md\n";
        return 1;
    }
    // Printed last, so standard output carries either the complete set of rows or none.
    std::cout << rows;
    return 0;
}
