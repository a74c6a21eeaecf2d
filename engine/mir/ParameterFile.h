#pragma once

#include "engine/mir/AnalysisParameterError.h"

#include <juce_core/juce_core.h>

#include <Eigen/Core>

namespace kelvo::mir
{
/** The analysis models' dense float matrix (row-major, as the parameter files store it). */
using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

/** The analysis models' float row vector. */
using Vector = Eigen::Matrix<float, 1, Eigen::Dynamic>;

/** Reads one float32 parameter file of the beat tracker into a vector or a matrix, refusing
    what would later index out of bounds or poison the arithmetic: a wrong number of
    dimensions, a dimension too large for an Eigen index, or a value that is not finite.
    Every refusal, and every error of the reader, is an AnalysisParameterError naming the
    file. Any thread. */
struct ParameterFile
{
    /** A one-dimensional array of n values. */
    static Vector readVector (const juce::File& file);

    /** A two-dimensional array of shape (r, c), taken row by row. */
    static Matrix readMatrix (const juce::File& file);

    /** Throws an AnalysisParameterError for `file` unless `condition` holds. */
    static void require (bool condition, const juce::File& file, const juce::String& reason);

    /** "(r, c)", as the errors show shapes. */
    static juce::String shapeText (Eigen::Index rows, Eigen::Index columns);
};
} // namespace kelvo::mir
