/*
 * Checks reading and writing of NumPy array files through npy::serialise, parse, write and read.
 * Round trips run for four element types, and headers built byte by byte in handMadeFile give
 * parse input that serialise would not lay out. Refusals go through parseError, which turns a
 * thrown AnalysisParameterError into its reason text, so that cases compare as strings. The last
 * test feeds damaged copies of one good file to parse. The tests share no state: those that write
 * to disk make their own TempFolder, and dataFile only locates stored samples in the source tree.
 */
#include "engine/mir/Npy.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace kelvo;
using namespace kelvo::mir;

namespace
{
// The macro has to be a string literal set by the build, since it is joined to the path by literal
// concatenation.
juce::File dataFile (const char* name)
{
    return juce::File (MIXWELL_SOURCE_DIR "/engine/mir/tests/data").getChildFile (name);
}

/** A file as a writer other than ours could lay it out: the dictionary text as given, padded to
    64 bytes like NumPy, then `data`. */
juce::MemoryBlock handMadeFile (const std::string& dictionary, const juce::MemoryBlock& data, int version = 1)
{
    auto header = dictionary;
    // Version 1 stores the header length in two bytes, later versions in four; the padding and the
    // length written below both follow from this.
    const size_t lengthBytes = version == 1 ? 2 : 4;
    // Prefix, dictionary, padding and newline together fill a multiple of 64. The 57 characters of
    // `good` below give 8 + 2 + 57 + 1 = 68 in version 1, so 60 spaces follow and the data start
    // at byte 128. A header that already fits gets 64 more spaces and stays aligned.
    header.append (64 - (8 + lengthBytes + header.size() + 1) % 64, ' ');
    header += '\n';
    juce::MemoryOutputStream out;
    out.write ("\x93NUMPY", 6);
    out.writeByte (static_cast<char> (version));
    out.writeByte (0);
    // JUCE writes both widths little-endian, as the format wants. The length counts the padding
    // and the newline but not the prefix: 118 for `good`.
    if (version == 1)
        out.writeShort (static_cast<short> (header.size()));
    else
        out.writeInt (static_cast<int> (header.size()));
    out.write (header.data(), header.size());
    out << data;
    return out.getMemoryBlock();
}

// The block copies the floats, as it must: the list's storage ends with the caller's expression.
juce::MemoryBlock floatBytes (std::initializer_list<float> values)
{
    return { std::data (values), values.size() * sizeof (float) };
}

/** The reason parse<T> gives for `bytes`, or "" when it reads them. */
template <typename T>
juce::String parseError (const juce::MemoryBlock& bytes, const juce::File& source = juce::File ("/x/broken.kvd"))
{
    try
    {
        npy::parse<T> (bytes.getData(), bytes.getSize(), source);
        return {};
    }
    catch (const AnalysisParameterError& error)
    {
        // Checked in the helper, so that every refusal passing through here also proves that the
        // error carries its source and that what() is the path, a colon and the reason.
        EXPECT_EQ (error.file, source);
        EXPECT_EQ (juce::String (error.what()), source.getFullPathName() + ": " + error.reason);
        return error.reason;
    }
}

// Values that a detour through another type would change: 0.1 is not exact and differs between
// float and double, -3000000000 does not fit 32 bits, and 4294967280 turns negative as a signed
// 32-bit integer.
template <typename T>
std::vector<T> sampleValues (size_t count)
{
    std::vector<T> values (count);
    for (size_t i = 0; i < count; ++i)
    {
        if constexpr (std::is_floating_point_v<T>)
            values[i] = static_cast<T> (i) * T (-1.25) + T (0.1);
        else if constexpr (std::is_signed_v<T>)
            values[i] = static_cast<T> (i) * -3000000000ll;
        else
            values[i] = static_cast<T> (0xfffffff0u - i);
    }
    return values;
}

template <typename T>
class NpyRoundTrip : public ::testing::Test
{
};
using ElementTypes = ::testing::Types<float, uint32_t, double, int64_t>;
// A type added to the list runs through both typed tests, and needs a branch of sampleValues that
// suits it.
TYPED_TEST_SUITE (NpyRoundTrip, ElementTypes);
} // namespace

TYPED_TEST (NpyRoundTrip, EveryVersionAndShapeReadsBackWhatWasWritten)
{
    using T = TypeParam;
    // The empty shape holds one value, since a product over no dimensions is 1. The shapes with a
    // 0 hold none, so their files end with the header.
    const std::vector<std::vector<uint64_t>> shapes { {}, { 0 }, { 7 }, { 3, 4 }, { 2, 0, 5 }, { 2, 1, 3 } };
    for (const auto version : { 1, 2, 3 })
    {
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE ("version " + std::to_string (version) + ", " + std::to_string (shape.size()) + " dimensions");
            size_t count = 1;
            for (const auto dimension : shape)
                count *= static_cast<size_t> (dimension);
            const npy::Array<T> array { shape, sampleValues<T> (count) };

            const auto bytes = npy::serialise (array, version);
            EXPECT_EQ (bytes[6], static_cast<char> (version));
            // Without the bytes of the values only the header is left, so its size is the offset
            // at which the data start.
            EXPECT_EQ ((bytes.getSize() - count * sizeof (T)) % 64, 0u) << "data start aligned";

            const auto back = npy::parse<T> (bytes.getData(), bytes.getSize(), {});
            EXPECT_EQ (back.shape, array.shape);
            EXPECT_EQ (back.values, array.values);
        }
    }
}

TYPED_TEST (NpyRoundTrip, WriteReplacesAFileWholeAndReadLoadsIt)
{
    using T = TypeParam;
    kelvo::testing::TempFolder folder;
    const auto file = folder.file ("nested/array.kvd");
    // The larger array goes first: had the second write only replaced the beginning, the rest of
    // these 40 values would still follow the 4 new ones, and parse refuses data longer than the
    // shape.
    ASSERT_TRUE (npy::write (file, npy::Array<T> { { 40 }, sampleValues<T> (40) }, 2));
    const npy::Array<T> smaller { { 2, 2 }, sampleValues<T> (4) };
    ASSERT_TRUE (npy::write (file, smaller));

    const auto back = npy::read<T> (file);
    EXPECT_EQ (back.shape, smaller.shape);
    EXPECT_EQ (back.values, smaller.values);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary left";
}

TEST (NpyReader, FilesWrittenByNumPyRead)
{
    const auto floats = npy::read<float> (dataFile ("numpy_float32_2x3.npy"));
    EXPECT_EQ (floats.shape, (std::vector<uint64_t> { 2, 3 }));
    EXPECT_EQ (floats.values, (std::vector<float> { 1.5f, -2.0f, 0.25f, 3.0f, 1e-3f, -7.125f }));

    const auto integers = npy::read<int64_t> (dataFile ("numpy_int64_v3.npy"));
    EXPECT_EQ (integers.shape, (std::vector<uint64_t> { 4 }));
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined; the value
    // itself needs more than 32 bits.
    EXPECT_EQ (integers.values, (std::vector<int64_t> { -1, 0, int64_t (1) << 40, 7 }));
}

TEST (NpyReader, MissingFileAndOtherElementTypeGiveTheReadersTexts)
{
    kelvo::testing::TempFolder folder;
    const auto missing = folder.file ("flfcb.kvd");
    try
    {
        npy::read<float> (missing);
        FAIL() << "a missing file read";
    }
    catch (const AnalysisParameterError& error)
    {
        EXPECT_EQ (error.reason, "io error: failed to open a file.");
        EXPECT_EQ (juce::String (error.what()), missing.getFullPathName() + ": io error: failed to open a file.");
    }

    EXPECT_THROW (npy::read<float> (folder.path()), AnalysisParameterError) << "a folder is no file";

    // int64_t is as wide as double, so the second check shows that the kind of number is compared
    // and not just its size.
    const auto doubles = npy::serialise (npy::Array<double> { { 2 }, { 1.0, 2.0 } });
    EXPECT_EQ (parseError<float> (doubles), "formatting error: typestrings not matching");
    EXPECT_EQ (parseError<int64_t> (doubles), "formatting error: typestrings not matching");
    EXPECT_EQ (parseError<double> (npy::serialise (npy::Array<float> { { 2 }, { 1.0f, 2.0f } })),
               "formatting error: typestrings not matching");
}

TEST (NpyReader, RefusesWhatItCannotTakeInCOrder)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        // Only the beginning is compared, which leaves the reader free to add details such as the
        // name of a key.
        const char* reasonStart;
    };
    const auto threeFloats = floatBytes ({ 1.0f, 2.0f, 3.0f });
    const auto good = handMadeFile ("{'descr': '<f4', 'fortran_order': False, 'shape': (3,), }", threeFloats);
    // Each copy below differs from this file in a single byte, so a refusal can only come from
    // that byte.
    auto badMagic = good;
    badMagic[1] = 'X';
    auto version4 = good;
    version4[6] = 4;
    auto version1_1 = good;
    version1_1[7] = 1;
    auto noNewline = good;
    // The newline is the header's last byte. Its place comes from the little-endian length at
    // offsets 8 and 9: 8 + 2 + 118 - 1 = 127.
    noNewline[8 + 2 + static_cast<uint8_t> (good[8]) + 256 * static_cast<uint8_t> (good[9]) - 1] = ' ';

    // The 12 data bytes stay the same while the shape varies: (2, 2) needs 16 and (2,) needs 8,
    // but (3, 1) fits, so that only its order is refused. The three large shapes would wrap in 64
    // bits: 2^32 x 2^32 is 2^64, 2^62 values of 4 bytes are 2^64 bytes, and 2^64 itself is one
    // more than a dimension can hold. The cut at 40 bytes falls inside the 128-byte header.
    const std::vector<Case> cases {
        { "big-endian", handMadeFile ("{'descr': '>f4', 'fortran_order': False, 'shape': (3,), }", threeFloats),
          "formatting error: typestrings not matching" },
        { "Fortran order", handMadeFile ("{'descr': '<f4', 'fortran_order': True, 'shape': (3, 1), }", threeFloats),
          "formatting error: Fortran order" },
        { "short data", handMadeFile ("{'descr': '<f4', 'fortran_order': False, 'shape': (2, 2), }", threeFloats),
          "formatting error: data shorter than the shape (2, 2)" },
        { "long data", handMadeFile ("{'descr': '<f4', 'fortran_order': False, 'shape': (2,), }", threeFloats),
          "formatting error: data longer than the shape (2,)" },
        { "count overflows", handMadeFile ("{'descr': '<f4', 'fortran_order': False, 'shape': (4294967296, 4294967296), }", threeFloats),
          "formatting error: shape too large" },
        { "bytes overflow", handMadeFile ("{'descr': '<f4', 'fortran_order': False, 'shape': (4611686018427387904,), }", threeFloats),
          "formatting error: shape too large" },
        { "dimension overflows", handMadeFile ("{'descr': '<f4', 'fortran_order': False, 'shape': (18446744073709551616,), }", threeFloats),
          "formatting error: shape too large" },
        { "negative dimension", handMadeFile ("{'descr': '<f4', 'fortran_order': False, 'shape': (-3,), }", threeFloats),
          "formatting error: invalid shape" },
        { "missing key", handMadeFile ("{'descr': '<f4', 'shape': (3,), }", threeFloats), "formatting error: the header lacks" },
        { "extra key", handMadeFile ("{'descr': '<f4', 'fortran_order': False, 'shape': (3,), 'x': 1}", threeFloats),
          "formatting error: unexpected key" },
        { "bad magic", badMagic, "formatting error: the file does not have a valid npy format" },
        { "version 4", version4, "formatting error: unsupported file format version 4.0" },
        { "version 1.1", version1_1, "formatting error: unsupported file format version 1.1" },
        { "header without newline", noNewline, "formatting error: invalid header" },
        { "empty file", juce::MemoryBlock(), "formatting error: the file does not have a valid npy format" },
        { "cut in the header", juce::MemoryBlock (good.getData(), 40), "formatting error: the file ends inside its header" },
    };
    // The unaltered file must read first, or the refusals of its copies would prove nothing.
    ASSERT_EQ (parseError<float> (good), juce::String());
    for (const auto& c : cases)
        EXPECT_TRUE (parseError<float> (c.bytes).startsWith (c.reasonStart)) << c.what << ": " << parseError<float> (c.bytes);
}

TEST (NpyReader, TakesTheDictionaryInAnyOrderAndSpacing)
{
    // The keys come in another order, in double quotes, without spaces or a trailing comma, and
    // behind a four-byte length.
    const auto bytes = handMadeFile ("{\"shape\":(1,3),\"fortran_order\":False,\"descr\":\"<f4\"}",
                                     floatBytes ({ 4.0f, 5.0f, 6.0f }), 2);
    const auto array = npy::parse<float> (bytes.getData(), bytes.getSize(), {});
    EXPECT_EQ (array.shape, (std::vector<uint64_t> { 1, 3 }));
    EXPECT_EQ (array.values, (std::vector<float> { 4.0f, 5.0f, 6.0f }));
}

TEST (NpyReader, SerialiseRefusesValuesThatDoNotFillTheShape)
{
    // Wrong arguments from the caller give std::invalid_argument, not the error used for bad
    // files. The second array is sound, so there only version 4 is refused.
    EXPECT_THROW (npy::serialise (npy::Array<float> { { 2, 2 }, { 1.0f } }), std::invalid_argument);
    EXPECT_THROW (npy::serialise (npy::Array<float> { { 1 }, { 1.0f } }, 4), std::invalid_argument);
    kelvo::testing::TempFolder folder;
    // A plain file stands where the target's folder would have to be, so the write cannot succeed;
    // it reports this by returning false instead of throwing.
    const auto blocker = folder.file ("file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_FALSE (npy::write (blocker.getChildFile ("array.kvd"), npy::Array<float> { { 1 }, { 1.0f } }));
}

TEST (NpyReader, RandomAndCutInputsFailCleanly)
{
    // Whatever the bytes, the reader either returns an array that fills its shape or throws
    // AnalysisParameterError; under the address sanitizer this also shows it never reads past
    // the bytes it is given.
    const auto seed = npy::serialise (npy::Array<double> { { 3, 2 }, { 1, 2, 3, 4, 5, 6 } }, 2);
    // The fixed seed repeats the same inputs on every run, 2500 for each of the four kinds of
    // damage.
    std::mt19937 random (20261231);
    int read = 0;
    for (int round = 0; round < 10000; ++round)
    {
        std::vector<uint8_t> bytes (static_cast<const uint8_t*> (seed.getData()),
                                    static_cast<const uint8_t*> (seed.getData()) + seed.getSize());
        switch (round % 4)
        {
            case 0: // cut anywhere
                // The remainder is always less than the size, so at least one byte is lost, and
                // nothing at all may be left.
                bytes.resize (random() % bytes.size());
                break;
            case 1: // a few bytes changed, most in the header
                // Index 79 exists in the seed file: its header fills at least 64 bytes and its six
                // doubles another 48.
                for (int i = 0, n = 1 + int (random() % 4); i < n; ++i)
                    bytes[random() % (random() % 2 ? 80u : bytes.size())] = static_cast<uint8_t> (random());
                break;
            case 2: // header text characters replaced by others it uses
            {
                // The array ends in a null character, which the subtraction of 1 below keeps out
                // of the draw.
                const char alphabet[] = "0123456789(),: '\"{}\nTrueFals<f8L";
                for (int i = 0, n = 1 + int (random() % 3); i < n; ++i)
                    bytes[10 + random() % 70] = static_cast<uint8_t> (alphabet[random() % (sizeof (alphabet) - 1)]);
                break;
            }
            default: // noise behind a valid magic
                bytes.resize (random() % 200);
                for (auto& b : bytes)
                    b = static_cast<uint8_t> (random());
                // Stamping version 1.0 over the noise takes the reader past its first checks, to a
                // random length and header. Shorter inputs stay pure noise.
                if (bytes.size() >= 8)
                    std::memcpy (bytes.data(), "\x93NUMPY\x01\x00", 8);
                break;
        }
        // An exact-size copy, so that a read past the end is one past an allocation.
        std::unique_ptr<uint8_t[]> exact (new uint8_t[std::max<size_t> (bytes.size(), 1)]);
        std::memcpy (exact.get(), bytes.data(), bytes.size());
        try
        {
            const auto array = npy::parse<double> (exact.get(), bytes.size(), {});
            size_t count = 1;
            for (const auto dimension : array.shape)
                count *= static_cast<size_t> (dimension);
            EXPECT_EQ (array.values.size(), count);
            ++read;
        }
        catch (const AnalysisParameterError&)
        {
        }
    }
    // Without this the test would also pass if parse refused everything.
    EXPECT_GT (read, 0) << "some changes leave a readable file";
}
