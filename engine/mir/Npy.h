#pragma once

#include "engine/mir/AnalysisParameterError.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/** Arrays in the NumPy ".npy" format, as the analysis parameter files hold them: format
    versions 1 to 3, little-endian, C (row-major) order, of the element types '<f4' (float),
    '<u4' (uint32_t), '<f8' (double) and '<i8' (int64_t). One reader and one writer for the
    engine, the tests and the tools that generate the files. Any thread. */
namespace kelvo::mir::npy
{
/** An array's shape (outermost dimension first) and its values in C order. */
template <typename T>
struct Array
{
    std::vector<uint64_t> shape;
    std::vector<T> values;
};

/** Reads a whole file. Throws AnalysisParameterError naming the file and the broken rule: a
    missing or unreadable file ("io error: failed to open a file."), another element type
    ("formatting error: typestrings not matching"), a bad magic, version or header, Fortran
    order, a shape whose element count overflows, or data shorter or longer than the shape. */
template <typename T>
Array<T> read (const juce::File& file);

/** The same over bytes in memory; `source` only names them in errors. */
template <typename T>
Array<T> parse (const void* bytes, size_t size, const juce::File& source);

/** The file's bytes for `array` in the given format version (1, 2 or 3; the header padded so
    that the data start at a multiple of 64 bytes). Throws std::invalid_argument for another
    version, or values that do not fill the shape. */
template <typename T>
juce::MemoryBlock serialise (const Array<T>& array, int version = 1);

/** Writes the file whole (replacing it only once every byte is written); false when it
    cannot be written (its folder is created when missing); throws as serialise does. */
template <typename T>
bool write (const juce::File& file, const Array<T>& array, int version = 1);
} // namespace kelvo::mir::npy
