#include "engine/core/JsonReader.h"

#include <simdjson.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelvo::core
{
namespace
{
bool isJsonWhitespace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool startsWithUtf16ByteOrderMark (std::string_view text)
{
    return text.substr (0, 2) == "\xff\xfe" || text.substr (0, 2) == "\xfe\xff";
}

int hexDigitValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/** The code unit of a "\uXXXX" escape at `at`, or -1 when there is none there. */
int escapedCodeUnitAt (std::string_view text, size_t at)
{
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return -1;

    int value = 0;
    for (size_t i = at + 2; i < at + 6; ++i)
    {
        const auto digit = hexDigitValue (text[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

/** The text with the forms juce::JSON reads but strict JSON does not put right: the "\a"
    escape its writer uses, a surrogate escape without its other half (its writer passes one
    on from a string that held it), raw control characters in strings, and anything after the
    closing bracket of the document (JUCE never looks there). Empty when there are none, so a
    document that fails for another reason is reported as it stands. Only called after a
    failure: good files never pay for it. */
std::optional<std::string> withLenientFormsMadeStrict (std::string_view text)
{
    std::string strict;
    strict.reserve (text.size() + 16);
    bool changed = false;
    bool inString = false;
    int depth = 0;
    size_t i = 0;

    for (; i < text.size(); ++i)
    {
        const char c = text[i];

        if (! inString)
        {
            strict += c;

            if (c == '"')
                inString = true;
            else if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
            {
                ++i;
                break;
            }
            continue;
        }

        if (c == '"')
        {
            inString = false;
            strict += c;
        }
        else if (static_cast<unsigned char> (c) < 0x20)
        {
            static constexpr char hexDigits[] = "0123456789abcdef";
            strict += "\\u00";
            strict += hexDigits[(c >> 4) & 0xf];
            strict += hexDigits[c & 0xf];
            changed = true;
        }
        else if (c != '\\' || i + 1 == text.size())
        {
            strict += c;
        }
        else if (text[i + 1] == 'a')
        {
            strict += "\\u0007";
            changed = true;
            ++i;
        }
        else if (const auto unit = escapedCodeUnitAt (text, i); unit >= 0xd800 && unit <= 0xdfff)
        {
            const auto next = escapedCodeUnitAt (text, i + 6);

            if (unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff)
            {
                strict.append (text.substr (i, 12));
                i += 11;
            }
            else
            {
                strict += "\\ufffd";
                changed = true;
                i += 5;
            }
        }
        else
        {
            strict += c;
            strict += text[++i];
        }
    }

    if (i < text.size())
        changed = true;

    if (! changed)
        return std::nullopt;

    return strict;
}

/** Builds the var of a parsed document. The parser refuses anything nested deeper than
    JsonReader::maxDepth, which bounds the recursion here. */
class VarBuilder
{
public:
    juce::String problem;

    juce::var toVar (simdjson::dom::element element)
    {
        using Type = simdjson::dom::element_type;

        switch (element.type())
        {
            case Type::ARRAY:
            {
                const auto elements = simdjson::dom::array (element);
                juce::var result { juce::Array<juce::var>() };
                auto* list = result.getArray();
                list->ensureStorageAllocated (static_cast<int> (elements.size()));

                for (const auto child : elements)
                {
                    auto value = toVar (child);
                    if (problem.isNotEmpty())
                        return {};
                    list->add (std::move (value));
                }
                return result;
            }

            case Type::OBJECT:
            {
                auto* object = new juce::DynamicObject();
                juce::var result (object);

                for (const auto member : simdjson::dom::object (element))
                {
                    const auto name = identifierFor (member.key);
                    auto value = toVar (member.value);
                    if (problem.isNotEmpty())
                        return {};

                    // A repeated name keeps its first place and its last value, as juce::JSON does.
                    object->setProperty (name, std::move (value));
                }
                return result;
            }

            case Type::STRING: return toString (std::string_view (element));

            case Type::INT64:
            {
                const auto value = int64_t (element);
                if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                    return static_cast<int> (value);
                return static_cast<juce::int64> (value);
            }

            case Type::UINT64:
                // juce::var has no unsigned 64-bit value; a wrapped or rounded one would be
                // saved back as a different number.
                problem = "An integer does not fit in 64 bits";
                return {};

            case Type::DOUBLE: return double (element);
            case Type::BOOL: return bool (element);
            case Type::NULL_VALUE: return {};
        }

        problem = "A value of unknown type";
        return {};
    }

private:
    // A document repeats a few names many times; each juce::Identifier made afresh would cost
    // a string and a look-up in JUCE's locked pool. The keys point into the parser's strings,
    // which outlive the conversion.
    std::unordered_map<std::string_view, juce::Identifier> identifiers;

    juce::Identifier identifierFor (std::string_view name)
    {
        if (const auto known = identifiers.find (name); known != identifiers.end())
            return known->second;

        const auto text = toString (name);
        if (problem.isEmpty() && text.isEmpty())
            problem = "A member has an empty name";
        if (problem.isNotEmpty())
            return {};

        return identifiers.emplace (name, juce::Identifier (text)).first->second;
    }

    juce::String toString (std::string_view text)
    {
        // JUCE's strings end at a NUL; juce::JSON refuses one rather than cut the text there.
        if (std::memchr (text.data(), 0, text.size()) != nullptr)
        {
            problem = "A string holds a NUL character";
            return {};
        }
        return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }
};

/** Parses text that is followed by at least SIMDJSON_PADDING readable bytes. */
juce::Result parsePadded (std::string_view text, juce::var& result)
{
    simdjson::dom::parser parser;

    // simdjson counts the document itself as one level.
    if (const auto error = parser.allocate (text.size(), JsonReader::maxDepth + 1); error != simdjson::SUCCESS)
        return juce::Result::fail (simdjson::error_message (error));

    simdjson::dom::element root;
    auto error = parser.parse (text.data(), text.size(), false).get (root);

    std::optional<simdjson::padded_string> strict;
    if (error != simdjson::SUCCESS)
    {
        if (const auto rewritten = withLenientFormsMadeStrict (text))
        {
            strict.emplace (*rewritten);
            error = parser.parse (strict->data(), strict->size(), false).get (root);
        }
    }

    if (error != simdjson::SUCCESS)
        return juce::Result::fail (simdjson::error_message (error));

    VarBuilder builder;
    auto value = builder.toVar (root);

    if (builder.problem.isNotEmpty())
        return juce::Result::fail (builder.problem);

    result = std::move (value);
    return juce::Result::ok();
}

juce::Result parseDocument (std::string_view text, bool isPadded, juce::var& result)
{
    result = juce::var();

    // juce::String holds no more, and every string in the document must fit one.
    if (text.size() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return juce::Result::fail ("The document is too large");

    if (startsWithUtf16ByteOrderMark (text))
    {
        // JUCE decodes UTF-16 within the given size; what it cannot decode ends up as
        // invalid UTF-8, which the parser refuses.
        const auto decoded = juce::String::createStringFromData (text.data(), static_cast<int> (text.size()));
        return parseDocument (std::string_view (decoded.toRawUTF8(), decoded.getNumBytesAsUTF8()), false, result);
    }

    if (text.substr (0, 3) == "\xef\xbb\xbf")
        text.remove_prefix (3);

    size_t start = 0;
    while (start < text.size() && isJsonWhitespace (text[start]))
        ++start;

    if (start == text.size())
        return juce::Result::ok(); // an empty document, as juce::JSON reads it

    if (text[start] != '{' && text[start] != '[')
        return juce::Result::fail ("The document is neither an object nor an array");

    if (isPadded)
        return parsePadded (text, result);

    const simdjson::padded_string copy (text.data(), text.size());
    if (copy.data() == nullptr)
        return juce::Result::fail ("Not enough memory to read the document");

    return parsePadded (copy, result);
}
} // namespace

juce::Result JsonReader::parse (const void* data, size_t numBytes, juce::var& result)
{
    return parseDocument (std::string_view (static_cast<const char*> (data), numBytes), false, result);
}

juce::Result JsonReader::parse (const juce::String& text, juce::var& result)
{
    return parseDocument (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()), false, result);
}

juce::Result JsonReader::parse (const juce::File& file, juce::var& result)
{
    result = juce::var();
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return juce::Result::fail ("Could not open " + file.getFullPathName() + ": " + in.getStatus().getErrorMessage());

    const auto size = in.getTotalLength();
    if (size < 0 || size > std::numeric_limits<int>::max())
        return juce::Result::fail ("The document is too large");

    // Read straight into a padded buffer: the parser needs the padding, and no juce::String
    // is made of bytes that may not be valid UTF-8.
    simdjson::padded_string buffer (static_cast<size_t> (size));
    if (buffer.data() == nullptr)
        return juce::Result::fail ("Not enough memory to read the document");

    if (in.read (buffer.data(), static_cast<int> (size)) != static_cast<int> (size))
        return juce::Result::fail ("Could not read " + file.getFullPathName());

    return parseDocument (buffer, true, result);
}

juce::var JsonReader::parse (const juce::File& file)
{
    juce::var result;
    parse (file, result);
    return result;
}
} // namespace kelvo::core
