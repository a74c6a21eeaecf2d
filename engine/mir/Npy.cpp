/*
 * Reads and writes arrays in NumPy's npy format. read loads a whole file and hands its bytes to
 * parse, which checks the magic, version, header, element type and data size before it copies a
 * value, and throws AnalysisParameterError at the first mismatch. write goes the other way:
 * serialise builds the complete file in memory, and the bytes then go to the data file writer.
 * elementCount and shapeText serve both directions, so reading and writing share one overflow rule
 * and one spelling of shapes.
 */
#include "engine/mir/Npy.h"

#include "engine/core/SafeFileWriter.h"

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace kelvo::mir::npy
{
static_assert (std::endian::native == std::endian::little,
               "the files hold little-endian values, copied as they stand");

namespace
{
    constexpr std::string_view magic { "\x93NUMPY", 6 };
    constexpr size_t alignment = 64;

    // The general template has no body, so an element type without a specialisation below does not
    // build.
    template <typename T>
    constexpr std::string_view typeString();
    template <>
    constexpr std::string_view typeString<float>() { return "<f4"; }
    template <>
    constexpr std::string_view typeString<uint32_t>() { return "<u4"; }
    template <>
    constexpr std::string_view typeString<double>() { return "<f8"; }
    template <>
    constexpr std::string_view typeString<int64_t>() { return "<i8"; }

    /** Bytes of the length field that follows the version bytes, 0 for a version not read. */
    size_t headerLengthBytes (uint8_t major, uint8_t minor)
    {
        if (minor != 0)
            return 0;
        if (major == 1)
            return 2;
        if (major == 2 || major == 3)
            return 4;
        return 0;
    }

    // Filled field by field while parsing, so its contents count only once HeaderParser::parse has
    // returned no error.
    struct Header
    {
        std::string descr;
        bool fortranOrder = false;
        std::vector<uint64_t> shape;
    };

    /** Reads the header's dictionary, the Python literal NumPy writes:
        {'descr': '<f4', 'fortran_order': False, 'shape': (3, 4), }
        Keys in any order, either quote, any spacing; every key once, no other key. Each
        failure returns the reason. */
    class HeaderParser
    {
    public:
        // Keeps a view, not a copy: the header bytes must outlive the parser. An instance parses
        // once, since position never goes back.
        explicit HeaderParser (std::string_view text) : text (text) {}

        std::optional<juce::String> parse (Header& header)
        {
            bool haveDescr = false, haveOrder = false, haveShape = false;
            skipSpace();
            if (! take ('{'))
                return "formatting error: the header is not a dictionary";
            for (;;)
            {
                skipSpace();
                // Testing for the brace before each key accepts the trailing comma in NumPy's ",
                // }". It also accepts an empty dictionary, which the check for missing keys then
                // refuses.
                if (take ('}'))
                    break;
                std::string key;
                if (! readString (key))
                    return "formatting error: invalid dictionary key in the header";
                skipSpace();
                if (! take (':'))
                    return "formatting error: invalid dictionary in the header";
                skipSpace();
                // A repeated key fails its `have` test and ends in the last branch, where it is
                // reported as unexpected.
                if (key == "descr" && ! haveDescr)
                {
                    if (! readString (header.descr))
                        return "formatting error: invalid descr in the header";
                    haveDescr = true;
                }
                else if (key == "fortran_order" && ! haveOrder)
                {
                    if (! readBool (header.fortranOrder))
                        return "formatting error: invalid fortran_order in the header";
                    haveOrder = true;
                }
                else if (key == "shape" && ! haveShape)
                {
                    if (auto error = readShape (header.shape))
                        return error;
                    haveShape = true;
                }
                else
                {
                    return juce::String ("formatting error: unexpected key in the header: ") + key;
                }
                skipSpace();
                if (take (','))
                    continue;
                skipSpace();
                if (take ('}'))
                    break;
                return "formatting error: invalid dictionary in the header";
            }
            // Steps over the padding spaces and the newline that end the header, so that only
            // other text counts as trailing.
            skipSpace();
            if (position != text.size())
                return "formatting error: text after the header's dictionary";
            if (! (haveDescr && haveOrder && haveShape))
                return "formatting error: the header lacks descr, fortran_order or shape";
            return std::nullopt;
        }

    private:
        std::string_view text;
        // Never exceeds text.size(), because it advances only over characters already found there.
        // readBool depends on this: substr throws when its start lies past the end.
        size_t position = 0;

        void skipSpace()
        {
            while (position < text.size() && (text[position] == ' ' || text[position] == '\t'
                                              || text[position] == '\n' || text[position] == '\r'))
                ++position;
        }

        bool take (char c)
        {
            if (position < text.size() && text[position] == c)
            {
                ++position;
                return true;
            }
            return false;
        }

        // The string ends at the next quote of the kind that opened it; a backslash has no special
        // meaning. On failure neither result nor position changes.
        bool readString (std::string& result)
        {
            if (position >= text.size() || (text[position] != '\'' && text[position] != '"'))
                return false;
            const auto quote = text[position++];
            const auto end = text.find (quote, position);
            if (end == std::string_view::npos)
                return false;
            result.assign (text.substr (position, end - position));
            position = end + 1;
            return true;
        }

        bool readBool (bool& result)
        {
            for (const auto& [word, value] : { std::pair { std::string_view ("True"), true },
                                               std::pair { std::string_view ("False"), false } })
            {
                // substr stops at the end of the text, so a cut-off word compares unequal instead
                // of being read past the end.
                if (text.substr (position, word.size()) == word)
                {
                    position += word.size();
                    result = value;
                    return true;
                }
            }
            return false;
        }

        // Accepts "()" as an empty list, "(3,)" and "(3)" as one dimension, and "(3, 4)" as two.
        std::optional<juce::String> readShape (std::vector<uint64_t>& shape)
        {
            shape.clear();
            if (! take ('('))
                return "formatting error: invalid shape in the header";
            for (;;)
            {
                skipSpace();
                if (take (')'))
                    break;
                if (position >= text.size() || text[position] < '0' || text[position] > '9')
                    return "formatting error: invalid shape in the header";
                uint64_t dimension = 0;
                while (position < text.size() && text[position] >= '0' && text[position] <= '9')
                {
                    const auto digit = static_cast<uint64_t> (text[position++] - '0');
                    // Tests before multiplying, since an unsigned overflow would wrap silently.
                    // With dimension at 1844674407370955161, a digit 5 just reaches the 64-bit
                    // maximum and passes, while a 6 is refused.
                    if (dimension > (std::numeric_limits<uint64_t>::max() - digit) / 10)
                        return "formatting error: shape too large";
                    dimension = dimension * 10 + digit;
                }
                // Python writes long integers of old files with an 'L'.
                take ('L');
                shape.push_back (dimension);
                skipSpace();
                if (take (','))
                    continue;
                skipSpace();
                if (take (')'))
                    break;
                return "formatting error: invalid shape in the header";
            }
            return std::nullopt;
        }
    };

    /** The element count of `shape`, or nothing when it, or its size in bytes, overflows. */
    std::optional<size_t> elementCount (const std::vector<uint64_t>& shape, size_t elementSize)
    {
        // Starting at 1 gives an empty shape, NumPy's scalar, one element.
        uint64_t count = 1;
        for (const auto dimension : shape)
        {
            // The test for 0 prevents a division by zero. For two dimensions of 2^32, the second
            // step compares 2^32 with 2^32 - 1 and refuses before the product can wrap.
            if (dimension != 0 && count > std::numeric_limits<uint64_t>::max() / dimension)
                return std::nullopt;
            count *= dimension;
        }
        // Lets parse multiply the count by the element size without a check of its own.
        if (count > std::numeric_limits<size_t>::max() / elementSize)
            return std::nullopt;
        return static_cast<size_t> (count);
    }

    [[noreturn]] void refuse (const juce::File& source, const juce::String& reason)
    {
        throw AnalysisParameterError (source, reason);
    }

    // Spells the shape as a Python tuple: "()", "(5,)" or "(12, 72)". The comma after a single
    // dimension matters, because Python reads "(5)" as a plain number. serialise writes this text
    // into the header, so it is more than a message format.
    std::string shapeText (const std::vector<uint64_t>& shape)
    {
        std::string text = "(";
        for (size_t i = 0; i < shape.size(); ++i)
        {
            if (i > 0)
                text += ", ";
            text += std::to_string (shape[i]);
        }
        if (shape.size() == 1)
            text += ",";
        return text + ")";
    }
} // namespace

template <typename T>
Array<T> parse (const void* bytes, size_t size, const juce::File& source)
{
    // Does not return, because refuse throws. The code after each check relies on that, for
    // instance when it dereferences count.
    const auto fail = [&source] (const juce::String& reason) { refuse (source, reason); };
    const auto* data = static_cast<const uint8_t*> (bytes);

    // The 2 covers the version bytes read next. Testing the size first keeps memcmp inside the
    // data.
    if (size < magic.size() + 2 || std::memcmp (data, magic.data(), magic.size()) != 0)
        fail ("formatting error: the file does not have a valid npy format");
    const auto major = data[magic.size()], minor = data[magic.size() + 1];
    const auto lengthBytes = headerLengthBytes (major, minor);
    if (lengthBytes == 0)
        fail ("formatting error: unsupported file format version " + juce::String (major) + "."
              + juce::String (minor));

    const auto lengthAt = magic.size() + 2;
    if (size < lengthAt + lengthBytes)
        fail ("formatting error: the file ends inside its header");
    // The length is stored with its lowest byte first: the bytes 118 and 0 give 118, while 0 and 1
    // give 256.
    uint64_t headerLength = 0;
    for (size_t i = 0; i < lengthBytes; ++i)
        headerLength |= static_cast<uint64_t> (data[lengthAt + i]) << (8 * i);
    const auto headerAt = lengthAt + lengthBytes;
    // The subtraction cannot wrap, since the check above has shown that size is at least headerAt.
    if (headerLength > size - headerAt)
        fail ("formatting error: the file ends inside its header");
    // A zero length has to be caught first, or the index would point at the byte before the
    // header.
    if (headerLength == 0 || data[headerAt + headerLength - 1] != '\n')
        fail ("formatting error: invalid header");

    const std::string_view headerText (reinterpret_cast<const char*> (data + headerAt),
                                       static_cast<size_t> (headerLength));
    Header header;
    if (auto error = HeaderParser (headerText).parse (header))
        fail (*error);

    // Values are not converted: a file of "<f8" read as float is refused, and so is big-endian
    // ">f8".
    if (header.descr != typeString<T>())
        fail ("formatting error: typestrings not matching");
    if (header.fortranOrder)
        fail ("formatting error: Fortran order is not supported");
    const auto count = elementCount (header.shape, sizeof (T));
    if (! count)
        fail ("formatting error: shape too large");

    const auto dataAt = headerAt + static_cast<size_t> (headerLength);
    const auto available = size - dataAt;
    // The data must match this size exactly. A (12, 72) array of doubles needs 864 * 8 = 6912
    // bytes; one byte fewer or more is refused.
    const auto needed = *count * sizeof (T);
    if (available < needed)
        fail ("formatting error: data shorter than the shape " + shapeText (header.shape));
    if (available > needed)
        fail ("formatting error: data longer than the shape " + shapeText (header.shape));

    Array<T> array;
    array.shape = std::move (header.shape);
    array.values.resize (*count);
    // An empty vector may return a null pointer, which memcpy must not be given even for 0 bytes.
    // Copying bytes also spares the source from having to be aligned for T.
    if (needed > 0)
        std::memcpy (array.values.data(), data + dataAt, needed);
    return array;
}

template <typename T>
Array<T> read (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A missing file and one that cannot be loaded end in the same error.
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        throw AnalysisParameterError (file, "io error: failed to open a file.");
    return parse<T> (bytes.getData(), bytes.getSize(), file);
}

template <typename T>
juce::MemoryBlock serialise (const Array<T>& array, int version)
{
    if (version < 1 || version > 3)
        throw std::invalid_argument ("npy format version " + std::to_string (version) + " is not written");
    // An empty shape needs exactly one value, and a shape with a 0 in it needs none.
    const auto count = elementCount (array.shape, sizeof (T));
    if (! count || *count != array.values.size())
        throw std::invalid_argument ("npy array whose values do not fill its shape " + shapeText (array.shape));

    // The dictionary as NumPy writes it, padded with spaces and a newline so that the data
    // start on an aligned offset.
    auto dictionary = "{'descr': '" + std::string (typeString<T>()) + "', 'fortran_order': False, 'shape': "
                      + shapeText (array.shape) + ", }";
    const size_t lengthBytes = version == 1 ? 2 : 4;
    // Counts everything before the data, with 1 for the newline. A version 1 header for doubles of
    // shape (12, 72) has 61 characters of dictionary, so 6 + 2 + 2 + 61 + 1 = 72; 56 spaces bring
    // the data to offset 128. When the count is already a multiple of 64, a full 64 spaces are
    // added.
    const auto unpadded = magic.size() + 2 + lengthBytes + dictionary.size() + 1;
    dictionary.append (alignment - unpadded % alignment, ' ');
    dictionary += '\n';
    // Checked after padding, because the two-byte length field has to hold the padded size.
    if (version == 1 && dictionary.size() > std::numeric_limits<uint16_t>::max())
        throw std::invalid_argument ("npy header too long for format version 1");

    juce::MemoryOutputStream out;
    out.write (magic.data(), magic.size());
    out.writeByte (static_cast<char> (version));
    out.writeByte (0);
    // Both calls write little-endian, as the format requires. The cast to short keeps the bits of
    // lengths above 32767, which parse reads back as unsigned.
    if (version == 1)
        out.writeShort (static_cast<short> (dictionary.size()));
    else
        out.writeInt (static_cast<int> (dictionary.size()));
    out.write (dictionary.data(), dictionary.size());
    out.write (array.values.data(), array.values.size() * sizeof (T));
    return out.getMemoryBlock();
}

template <typename T>
bool write (const juce::File& file, const Array<T>& array, int version)
{
    // Comes first so that an invalid array or version throws before a folder is created or the
    // file is touched. Failures on disk return false instead.
    const auto bytes = serialise (array, version);
    if (! file.getParentDirectory().createDirectory())
        return false;
    return core::writeDataFileSafely (file, bytes.getData(), bytes.getSize());
}

// The template bodies are visible in this source file only, so callers can link just the element
// types listed below. A new type needs a line here and a typeString specialisation.
#define KELVO_NPY_INSTANTIATE(T)                                                                   \
    template Array<T> read<T> (const juce::File&);                                                 \
    template Array<T> parse<T> (const void*, size_t, const juce::File&);                           \
    template juce::MemoryBlock serialise<T> (const Array<T>&, int);                                \
    template bool write<T> (const juce::File&, const Array<T>&, int);

KELVO_NPY_INSTANTIATE (float)
KELVO_NPY_INSTANTIATE (uint32_t)
KELVO_NPY_INSTANTIATE (double)
KELVO_NPY_INSTANTIATE (int64_t)

#undef KELVO_NPY_INSTANTIATE
} // namespace kelvo::mir::npy
