/*
 * Turns a float parameter file into an Eigen vector or matrix. Both readers go through
 * readChecked, which parses the file and then tests the number of dimensions, the extents, the
 * element count and every value, so the copies into Eigen storage rely on sizes already checked. A
 * broken rule leaves through require as an exception before any Eigen object is made.
 */
#include "engine/mir/ParameterFile.h"

#include "engine/mir/Npy.h"

#include <cmath>
#include <limits>

namespace kelvo::mir
{
namespace
{
    npy::Array<float> readChecked (const juce::File& file, size_t dimensions)
    {
        auto array = npy::read<float> (file);

        ParameterFile::require (array.shape.size() == dimensions, file,
                                "expected a " + juce::String ((int) dimensions) + "-D array, found "
                                    + juce::String ((int) array.shape.size()) + "-D");

        for (auto extent : array.shape)
            ParameterFile::require (extent <= (uint64_t) std::numeric_limits<int>::max(), file,
                                    "dimension " + juce::String ((juce::uint64) extent) + " is too large");

        // The product cannot wrap: each extent is at most 2^31 - 1 by now and the callers ask for
        // one or two dimensions, so it stays below 2^62.
        uint64_t count = 1;
        for (auto extent : array.shape)
            count *= extent;
        ParameterFile::require (count == array.values.size(), file, "data do not fit the shape");

        for (auto value : array.values)
            ParameterFile::require (std::isfinite (value), file, "holds a value that is not finite");

        return array;
    }
} // namespace

Vector ParameterFile::readVector (const juce::File& file)
{
    const auto array = readChecked (file, 1);
    Vector vector (static_cast<Eigen::Index> (array.shape[0]));
    std::copy (array.values.begin(), array.values.end(), vector.data());
    return vector;
}

Matrix ParameterFile::readMatrix (const juce::File& file)
{
    const auto array = readChecked (file, 2);
    Matrix matrix (static_cast<Eigen::Index> (array.shape[0]), static_cast<Eigen::Index> (array.shape[1]));
    // Matrix is row-major like the file's values, so a flat copy puts each one in place: for shape
    // (2, 3) the fourth value lands in row 1, column 0.
    std::copy (array.values.begin(), array.values.end(), matrix.data());
    return matrix;
}

void ParameterFile::require (bool condition, const juce::File& file, const juce::String& reason)
{
    if (! condition)
        throw AnalysisParameterError (file, reason);
}

juce::String ParameterFile::shapeText (Eigen::Index rows, Eigen::Index columns)
{
    return "(" + juce::String ((juce::int64) rows) + ", " + juce::String ((juce::int64) columns) + ")";
}
} // namespace kelvo::mir
