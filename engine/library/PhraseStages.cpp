/*
 * Runs the two phrase stages of a song's analysis: the first derives energy features from the
 * downbeat detector's spectrogram, the second cuts the song into segments and stores them as
 * phrases. The order matters, since segmentation returns false without the band features, the
 * detector or a beat map. toPhrases then moves the segment edges to downbeats and chooses each
 * phrase's type from its energy and position.
 */
#include "engine/library/AnnotationAnalysis.h"
#include "engine/mir/PreprocessingChain.h"

#include <algorithm>
#include <cmath>

namespace kelvo::musical
{
bool AnnotationAnalysis::performBandFeatures()
{
    if (downbeatDetector == nullptr)
        return false;

    // A kept segmentation reads the features that are about to be replaced.
    phraseSegmentation.reset();

    auto& spectrogram = downbeatDetector->getPreprocessing().results.spectrograms[0];
    // Has to come before the swap below, which leaves the detector's matrix empty.
    bandFeatures = std::make_unique<mir::EnergyFeatures> (mir::computeEnergyNovelty (spectrogram));

    // Nothing later reads the magnitudes; the network's buffers need the memory.
    mir::Matrix().swap (spectrogram);
    return true;
}

bool AnnotationAnalysis::performPhraseSegmentation()
{
    if (downbeatDetector == nullptr || bandFeatures == nullptr)
        return false;

    // One copy: the message thread may change the song's beat map while this runs.
    const auto beats = file->beatMap();
    if (! beats.has_value())
        return false;

    // Without loaded audio the preprocessing rate stands in. Divided by the hop size it gives the
    // number of hops per second.
    const double sampleRate = loadedAudio != nullptr && loadedAudio->sampleRate > 0.0 ? loadedAudio->sampleRate
                                                                                       : mir::PreprocessingChain::sampleRate;
    phraseSegmentation = std::make_unique<mir::PhraseSegmentation> (
        bandFeatures->energyNovelty, downbeatDetector->getPreprocessing().results.logBands,
        sampleRate / mir::PreprocessingChain::hopSize);
    phraseSegmentation->findBoundaries();
    file->setPhrases (toPhrases (phraseSegmentation->computeSegments(), *beats));
    return true;
}

PhraseSequence toPhrases (const std::vector<mir::PhraseSegmentation::Segment>& segments, const BeatMap& beats)
{
    // Segments that share an edge get the same value here, so they still meet after snapping. A
    // downbeat at 1.8462 s becomes 1846.
    const auto snappedMs = [&beats] (double secs)
    {
        const auto downbeat = beats.secAt (beats.nearestDownbeatTo (units::Seconds { secs }));
        return static_cast<int64_t> (std::llround (downbeat.count() * 1000.0));
    };

    PhraseSequence phrases;
    phrases.reserve (segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const auto& segment = segments[i];
        Phrase phrase;
        phrase.time_start = snappedMs (segment.startSeconds);
        // Both edges of a short segment can snap to one downbeat, which gives a phrase of length
        // zero; the maximum keeps the end from lying before the start.
        phrase.time_end = std::max (phrase.time_start, snappedMs (segment.endSeconds));
        const bool high = segment.energyClass == 1;
        phrase.energy_class = high ? EnergyClass::high : EnergyClass::low;
        phrase.energy_level = segment.energy;
        // Energy is tested before position: a high first segment is a chorus, and a single low
        // segment is an intro, not an outro.
        if (high)
            phrase.type = PhraseType::chorus;
        else if (i == 0)
            phrase.type = PhraseType::intro;
        else if (i + 1 == segments.size())
            phrase.type = PhraseType::outro;
        else
            phrase.type = PhraseType::breakdown;
        phrases.push_back (phrase);
    }
    return phrases;
}
} // namespace kelvo::musical
