#pragma once

#include "engine/mir/Chromagram.h"
#include "engine/mir/DecimatingFIRFilter.h"
#include "engine/mir/MagnitudeSpectrum.h"

#include <juce_core/juce_core.h>

#include <Eigen/Core>

#include <string>
#include <vector>

namespace kelvo::mir
{
/** Finds a song's key: its mono mix is decimated to 4410 Hz, reduced to a 72-tone profile
    averaged over the song, and compared with 12 major and 12 minor templates. Made anew for
    every key analysis and used by one analysis worker; no locks. */
class KeyDetection
{
public:
    /** A key template matrix: row r is the key whose tonic has pitch class (9 + r) mod 12,
        column j weighs tone j. */
    using Templates = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    static constexpr int numTemplateRows = 12;

    /** Reads "coefmaj.kvd" and "coefmin.kvd" from getBeatDetectionParametersDirectory(). */
    KeyDetection();

    /** Reads the two template files from `parameterFolder`. Throws AnalysisParameterError
        naming the file when one is missing or is not a (12, 72) float64 array in C order
        with finite values. */
    explicit KeyDetection (const juce::File& parameterFolder);

    /** Takes the two template matrices as they are, for tools that make them. Throws
        std::invalid_argument unless both are 12 x 72 and finite. */
    KeyDetection (Templates majorTemplates, Templates minorTemplates);

    /** The key name of mono samples at 44 100 Hz: one of "A", "Am", "Bb", "Bbm", ... "Ab",
        "Abm", or "SILENCE" when no template matches at all. */
    std::string detectKey (const std::vector<float>& monoSamples);

    /** The mean tone profile of the last song given to detectKey (all 0 for no frames). */
    const std::vector<double>& getSongProfile() const { return songProfile; }

    const DecimatingFIRFilter& getFilter() const { return filter; }
    const MagnitudeSpectrum& getSpectrum() const { return spectrum; }
    const Chromagram& getChromagram() const { return chromagram; }

private:
    DecimatingFIRFilter filter;
    MagnitudeSpectrum spectrum;
    Chromagram chromagram;
    Templates majorProfiles, minorProfiles;
    std::vector<double> songProfile;
};
} // namespace kelvo::mir
