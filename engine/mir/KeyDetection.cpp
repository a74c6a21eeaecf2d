/*
 * Turns a song's mono samples into a key name. detectKey runs them through the filter, the
 * spectrum and the chromagram in that order, each stage reading the output of the one before, then
 * averages the tone frames into songProfile. That profile is scored against each row of both
 * template matrices, and the best of the 24 scores picks an entry of keyNames. The constructors
 * refuse templates of another shape or with non-finite values, so the scoring loops can index
 * without checks.
 */
#include "engine/mir/KeyDetection.h"

#include "engine/core/DataFolders.h"
#include "engine/mir/Npy.h"
#include "engine/mir/ParameterFile.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kelvo::mir
{
namespace
{
    /** A template file, refused unless it holds exactly the (12, 72) finite values the
        comparison reads: a smaller one would be read past its end, a wider one misread. The
        reader itself refuses other element types and Fortran order. */
    KeyDetection::Templates readTemplates (const juce::File& file)
    {
        const auto array = npy::read<double> (file);
        // The number of dimensions is tested first, so that shape[0] and shape[1] are not read
        // from a shorter list.
        const bool fits = array.shape.size() == 2 && array.shape[0] == (uint64_t) KeyDetection::numTemplateRows
                          && array.shape[1] == (uint64_t) Chromagram::numTones;
        if (! fits)
        {
            juce::StringArray extents;
            for (auto extent : array.shape)
                extents.add (juce::String ((juce::uint64) extent));
            ParameterFile::require (false, file,
                                    "expected shape " + ParameterFile::shapeText (KeyDetection::numTemplateRows, Chromagram::numTones)
                                        + ", found (" + extents.joinIntoString (", ") + ")");
        }

        KeyDetection::Templates templates (KeyDetection::numTemplateRows, Chromagram::numTones);
        // A flat copy keeps rows and columns in place because both sides are row-major: value 75
        // lands in row 1, column 3 (75 = 1 * 72 + 3).
        for (size_t i = 0; i < array.values.size(); ++i)
        {
            ParameterFile::require (std::isfinite (array.values[i]), file, "holds a value that is not finite");
            templates.data()[i] = array.values[i];
        }
        return templates;
    }

    double cosineSimilarity (const std::vector<double>& profile, const KeyDetection::Templates& templates, Eigen::Index row)
    {
        // One pass collects the dot product and both squared lengths. The profile must hold at
        // least templates.cols() values.
        double dot = 0.0, profileSquares = 0.0, templateSquares = 0.0;
        for (Eigen::Index j = 0; j < templates.cols(); ++j)
        {
            const double p = profile[(size_t) j], m = templates (row, j);
            dot += p * m;
            profileSquares += p * p;
            templateSquares += m * m;
        }
        // Avoids 0 / 0 for an all-zero profile or template row. The negated comparisons also catch
        // NaN, which `<= 0.0` would let through.
        if (! (profileSquares > 0.0) || ! (templateSquares > 0.0))
            return 0.0;
        return dot / (std::sqrt (profileSquares) * std::sqrt (templateSquares));
    }

    // Candidate 2r is the major key of template row r, 2r + 1 its minor key.
    constexpr std::array<const char*, 24> keyNames { "A", "Am", "Bb", "Bbm", "B", "Bm", "C", "Cm",
                                                      "Db", "Dbm", "D", "Dm", "Eb", "Ebm", "E", "Em",
                                                      "F", "Fm", "Gb", "Gbm", "G", "Gm", "Ab", "Abm" };
} // namespace

KeyDetection::KeyDetection() : KeyDetection (getBeatDetectionParametersDirectory())
{
}

KeyDetection::KeyDetection (const juce::File& parameterFolder)
    : majorProfiles (readTemplates (parameterFolder.getChildFile ("coefmaj.kvd"))),
      minorProfiles (readTemplates (parameterFolder.getChildFile ("coefmin.kvd"))),
      songProfile ((size_t) Chromagram::numTones, 0.0)
{
}

KeyDetection::KeyDetection (Templates majorTemplates, Templates minorTemplates)
    : majorProfiles (std::move (majorTemplates)),
      minorProfiles (std::move (minorTemplates)),
      songProfile ((size_t) Chromagram::numTones, 0.0)
{
    // Checks the members, since the parameters have already been moved from.
    for (const auto* templates : { &majorProfiles, &minorProfiles })
        if (templates->rows() != numTemplateRows || templates->cols() != Chromagram::numTones || ! templates->allFinite())
            throw std::invalid_argument ("key templates must be 12 x 72 finite values");
}

std::string KeyDetection::detectKey (const std::vector<float>& monoSamples)
{
    filter.reset();
    filter.process (monoSamples.data(), monoSamples.size());
    const auto& decimated = filter.getOutput();
    spectrum.process (decimated.data(), decimated.size());
    chromagram.process (spectrum.getFrames());

    const auto& frames = chromagram.getFrames();
    // With no frames this is 0, but the division below then never runs and the profile stays at 0.
    const auto frameCount = static_cast<float> (frames.size());
    std::fill (songProfile.begin(), songProfile.end(), 0.0);
    for (const auto& frame : frames)
        for (size_t t = 0; t < songProfile.size(); ++t)
            songProfile[t] += static_cast<double> (frame[t] / frameCount);

    // Only a score above 0 can win, so a silent song, whose scores are all 0, leaves best at -1
    // and returns "SILENCE". Otherwise row and mode give the index: row 3 in minor is 2 * 3 + 1 =
    // 7, "Cm".
    double bestScore = 0.0;
    int best = -1;
    for (Eigen::Index r = 0; r < numTemplateRows; ++r)
    {
        const std::array<double, 2> scores { cosineSimilarity (songProfile, majorProfiles, r),
                                             cosineSimilarity (songProfile, minorProfiles, r) };
        for (int mode = 0; mode < 2; ++mode)
        {
            // Strictly greater: on equal scores the earlier candidate stays.
            if (scores[(size_t) mode] > bestScore)
            {
                bestScore = scores[(size_t) mode];
                best = 2 * (int) r + mode;
            }
        }
    }
    return best < 0 ? "SILENCE" : keyNames[(size_t) best];
}
} // namespace kelvo::mir
