// An analysis parameter file (".kvd", NumPy's ".npy" format) as it may be found damaged: read
// as each element type the engine stores, and through the beat tracker's parameter readers.
// An array that reads is written in every format version and reads back bit for bit; the
// parameter readers refuse only with their own error and accept only what the array reader
// does, with the shape it read.

#include "fuzz/FuzzSupport.h"

#include "engine/mir/Npy.h"
#include "engine/mir/ParameterFile.h"

#include <cstring>
#include <optional>

using namespace kelvo;

namespace
{
template <typename T>
std::optional<mir::npy::Array<T>> parsed (const uint8_t* data, size_t size, const juce::File& source)
{
    try
    {
        return mir::npy::parse<T> (data, size, source);
    }
    catch (const mir::AnalysisParameterError&)
    {
        return std::nullopt;
    }
}

template <typename T>
void checkRoundTrip (const uint8_t* data, size_t size, const juce::File& source)
{
    const auto array = parsed<T> (data, size, source);
    if (! array)
        return;

    uint64_t count = 1;
    for (const auto dimension : array->shape)
        count *= dimension;
    fuzz::require (count == array->values.size(), "an array holds as many values as its shape");

    for (const int version : { 1, 2, 3 })
    {
        const auto bytes = mir::npy::serialise (*array, version);
        const auto again = parsed<T> (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize(), source);
        fuzz::require (again.has_value(), "a written array reads");
        fuzz::require (again->shape == array->shape, "a written array keeps its shape");
        fuzz::require (again->values.size() == array->values.size()
                           && (array->values.empty()
                               || std::memcmp (again->values.data(), array->values.data(), array->values.size() * sizeof (T)) == 0),
                       "a written array keeps its values bit for bit");
    }
}

template <typename Read>
void checkParameterReader (Read&& read, const std::optional<mir::npy::Array<float>>& array, size_t dimensions)
{
    try
    {
        const auto value = read();
        fuzz::require (array.has_value() && array->shape.size() == dimensions, "a parameter file reads only as an array of its shape");
        fuzz::require (static_cast<uint64_t> (value.size()) == array->values.size(), "a parameter file keeps every value");
        fuzz::require (value.allFinite(), "a parameter file holds only finite values");
    }
    catch (const mir::AnalysisParameterError&)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();
    const auto source = fuzz::processFolder().getChildFile ("input.kvd");

    checkRoundTrip<float> (data, size, source);
    checkRoundTrip<uint32_t> (data, size, source);
    checkRoundTrip<double> (data, size, source);
    checkRoundTrip<int64_t> (data, size, source);

    fuzz::writeInput (source, data, size);
    const auto floats = parsed<float> (data, size, source);
    checkParameterReader ([&] { return mir::ParameterFile::readVector (source); }, floats, 1);
    checkParameterReader ([&] { return mir::ParameterFile::readMatrix (source); }, floats, 2);
    return 0;
}
