/*
 * Compares the JSON reader with juce::JSON and pins down where the two differ. Tables hold
 * documents that must read exactly as JUCE reads them, lenient forms that must still load, and
 * documents that must be refused whole. Text goes through readText() and the resulting var through
 * typed(), whose output is what gets compared. Further tests read back what JUCE writes, push
 * nesting to its limit and past it, and check that reading a file gives the same as reading its
 * bytes.
 */
#include "engine/core/JsonReader.h"
#include "engine/testing/TempFolder.h"
#include "engine/testing/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
using kelvo::core::JsonReader;
using namespace std::chrono_literals;

/** A var as text that shows each value's type and each object's member order, so that two
    documents compare equal only when every caller would see the same. */
std::string typed (const juce::var& value)
{
    // An empty document and a JSON null both give a void var, so both show as "null"; telling them
    // apart is not possible here.
    if (value.isVoid())
        return "null";
    if (value.isBool())
        return static_cast<bool> (value) ? "true" : "false";
    // int and int64 carry different labels, so 2147483647 and 2147483648 must also come back in
    // the type JUCE gives them, not just with the right value.
    if (value.isInt())
        return "int " + std::to_string (static_cast<int> (value));
    if (value.isInt64())
        return "int64 " + std::to_string (static_cast<juce::int64> (value));
    if (value.isDouble())
    {
        char digits[40];
        // Seventeen significant digits tell any two different doubles apart, and the sign of -0.0
        // is printed as well.
        std::snprintf (digits, sizeof (digits), "%.17g", static_cast<double> (value));
        return std::string ("double ") + digits;
    }
    if (value.isString())
        return "\"" + value.toString().toStdString() + "\"";
    if (const auto* list = value.getArray())
    {
        std::string text = "[";
        // The comma after the last element is harmless, as both sides of a comparison are built
        // this way. Expected texts in the tables must include it: [1] shows as "[int 1, ]".
        for (const auto& element : *list)
            text += typed (element) + ", ";
        return text + "]";
    }
    if (auto* object = value.getDynamicObject())
    {
        std::string text = "{";
        // Members keep their stored order, so two objects with the same members in another order
        // compare as different.
        for (const auto& member : object->getProperties())
            text += member.name.toString().toStdString() + ": " + typed (member.value) + ", ";
        return text + "}";
    }
    return "unexpected var type";
}

// Returns the var even after a failure, so that a caller can check that no partly read document
// was left in it.
juce::var readText (const std::string& bytes, juce::Result* outcome = nullptr)
{
    juce::var result;
    const auto parsed = JsonReader::parse (bytes.data(), bytes.size(), result);
    if (outcome != nullptr)
        *outcome = parsed;
    return result;
}

// Replaces the whole content and returns the file, so the call can be used as an initializer. With
// no bytes the file would be deleted instead of emptied.
juce::File writeBytes (const juce::File& file, const std::string& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// Documents on which juce::JSON is sound; the reader must give exactly what it gives.
const std::vector<std::string> documentsJuceReadsSoundly {
    "",
    " \r\n\t",
    "{}",
    "[]",
    R"({ "z": 1, "a": -2, "m": [ true, false, null ], "s": "text", "d": 1.5, "nested": { "deep": [ [], {} ] } })",
    R"([ 0, -0, 2147483647, -2147483647, 2147483648, 9223372036854775807, -9223372036854775807 ])",
    R"([ 0.0, 1.5, -2.5e-3, 1e2, 1E-7, 123.456, 6.02214076e23, 0.1, 1.7976931348623157e308 ])",
    R"([ "\"\\\/\b\f\n\r\t", "\u00e9\u4e2d", "caf\u00c9", "x\u0001y" ])",
    "[ \"caf\xc3\xa9 \xe4\xb8\xad\" ]",
    R"({ "a": 1, "b": 2, "a": 3 })",
    R"({ "imported": [ { "id": "file:///music/A%20B.wav", "light": true, "lastBpm": 124.0, "phrases": [ { "time_start": 0, "time_end": 4000 } ] } ] })",
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
};

TEST (JsonReader, ReadsSoundDocumentsExactlyAsJuceDoes)
{
    for (const auto& text : documentsJuceReadsSoundly)
    {
        juce::var expected;
        // JUCE's own reading is the expected value, so it has to succeed before the comparison
        // means anything.
        ASSERT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())), expected).wasOk()) << text;

        // Starts as a failure, so an outcome that was never assigned cannot pass for success.
        // Tests that expect a refusal start from ok() for the same reason.
        juce::Result outcome = juce::Result::fail ("not run");
        const auto read = readText (text, &outcome);
        EXPECT_TRUE (outcome.wasOk()) << text << ": " << outcome.getErrorMessage();
        EXPECT_EQ (typed (read), typed (expected)) << text;
    }
}

// The tree itself is the expected value, not JUCE's reading of the text, because JUCE does not
// read back everything it writes.
TEST (JsonReader, ReadsBackWhatJuceWritesIncludingWhatJuceItselfReadsWrongly)
{
    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the raw pointer and frees the object at the end of the
    // test.
    const juce::var tree (object);
    object->setProperty ("name", "Quote \" backslash \\ slash / tab \t newline \n");
    // JUCE writes "\a" for a bell and a surrogate pair for a character beyond U+FFFF; its own
    // reader reads the pair as two broken characters.
    object->setProperty ("bell", juce::String::fromUTF8 ("ring\x07ring"));
    object->setProperty ("control", juce::String::fromUTF8 ("\x01\x1f"));
    object->setProperty ("beyondBmp", juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5 \xf0\x9d\x84\x9e"));
    object->setProperty ("accents", juce::String::fromUTF8 ("Beyonc\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5"));
    object->setProperty ("smallest", std::numeric_limits<juce::int64>::min()); // JUCE's reader overflows on it
    object->setProperty ("largest", std::numeric_limits<juce::int64>::max());
    // An int on purpose: a small number reads back as int, so an int64 holding 7 would differ in
    // typed(). The two int64 values above lie outside the int range and keep their type.
    object->setProperty ("small", 7);
    juce::Array<juce::var> doubles;
    // 1.0e20 has to return as a double; written as bare digits it would be an integer beyond
    // int64, which the reader refuses.
    for (const double value : { 0.0, -0.0, 1.0e-7, 0.5, 123.456, 1.0e20, -3.25e-300, 180.123456789012, 4.9406564584124654e-324 })
        doubles.add (value);
    object->setProperty ("doubles", doubles);
    object->setProperty ("flags", juce::Array<juce::var> { true, false, juce::var() });

    // Both layouts are tried, since the line breaks and indentation of the second form must not
    // affect the values.
    for (const bool allOnOneLine : { false, true })
    {
        const auto text = juce::JSON::toString (tree, allOnOneLine, 15);
        juce::var read;
        const auto parsed = JsonReader::parse (text, read);
        ASSERT_TRUE (parsed.wasOk()) << text << ": " << parsed.getErrorMessage();
        EXPECT_EQ (typed (read), typed (tree)) << text;
    }
}

struct Lenient
{
    const char* name;
    // A std::string with an explicit length where the bytes contain NULs, which would end a plain
    // literal early. The UTF-16 rows count 12: a two-byte mark and five two-byte units.
    std::string bytes;
    std::string expected; // as typed() shows it
};

// Forms juce::JSON reads but strict JSON does not: a file that loaded before loads still.
const std::vector<Lenient> lenientForms {
    { "UTF-8 byte order mark", "\xef\xbb\xbf{ \"a\": 1 }", "{a: int 1, }" },
    { "UTF-16 little-endian byte order mark", std::string ("\xff\xfe[\0\"\0\xe9\0\"\0]\0", 12), "[\"\xc3\xa9\", ]" },
    { "UTF-16 big-endian byte order mark", std::string ("\xfe\xff\0[\0\"\0\xe9\0\"\0]", 12), "[\"\xc3\xa9\", ]" },
    { "text after the document", "{ \"a\": [1] } and then } ] \xff garbage", "{a: [int 1, ], }" },
    { "NUL after the document", std::string ("[true]\0[false]", 14), "[true, ]" },
    { "bell escape", R"([ "a\ab" ])", "[\"a\x07" "b\", ]" },
    { "escaped backslash before an a", R"([ "\\a", "\a" ])", "[\"\\a\", \"\x07\", ]" },
    { "raw control characters in a string", "[ \"tab\there\nnewline\" ]", "[\"tab\there\nnewline\", ]" },
    { "high surrogate alone", R"([ "a\ud800b" ])", "[\"a\xef\xbf\xbd" "b\", ]" },
    { "low surrogate alone", R"([ "\udc00" ])", "[\"\xef\xbf\xbd\", ]" },
    { "high surrogate before another escape", R"([ "\ud83d\u0041" ])", "[\"\xef\xbf\xbd" "A\", ]" },
    { "pair kept beside a lone half", R"([ "\ud83c\udfb5\ud800" ])", "[\"\xf0\x9f\x8e\xb5\xef\xbf\xbd\", ]" },
    { "many bell escapes, three times longer rewritten", "[\"" + [] { std::string s; for (int i = 0; i < 5000; ++i) s += "\\a"; return s; }() + "\"]",
      "[\"" + std::string (5000, '\x07') + "\", ]" },
};

// Escapes must be consumed in pairs: in "\\a" the first backslash escapes the second and the a
// stays a letter, while "\a" is a bell. A complete surrogate pair joins into one character, D83C
// DFB5 giving U+1F3B5, while a half without its partner becomes U+FFFD and its neighbours survive.
// Bytes after the closing bracket are ignored, even invalid ones.
TEST (JsonReader, ReadsTheLenientFormsJuceAccepted)
{
    for (const auto& row : lenientForms)
    {
        juce::Result outcome = juce::Result::fail ("not run");
        const auto read = readText (row.bytes, &outcome);
        EXPECT_TRUE (outcome.wasOk()) << row.name << ": " << outcome.getErrorMessage();
        EXPECT_EQ (typed (read), row.expected) << row.name;
    }
}

struct Refused
{
    const char* name;
    std::string bytes;
};

// The first are the integers JUCE wraps silently, then what JUCE reads wrongly or cannot
// survive, then documents that do not parse at all.
const std::vector<Refused> refusedDocuments {
    { "2^64", R"({ "time_start": 18446744073709551616 })" },
    { "twenty nines", R"([ 99999999999999999999 ])" },
    { "largest unsigned 64-bit", R"([ 18446744073709551615 ])" },
    { "one past the largest int64", R"([ 9223372036854775808 ])" },
    { "one below the smallest int64", R"([ -9223372036854775809 ])" },
    { "thirty digits", R"([ 123456789012345678901234567890 ])" },
    { "a double beyond range", R"([ 1e400 ])" },
    { "escaped NUL in a string", R"([ "a\u0000b" ])" },
    { "escaped NUL in a name", R"({ "\u0000": 1 })" },
    { "empty member name", R"({ "": 1 })" },
    { "lead byte 0xFB stepping over the end", "[\"" + std::string (18, '\xfb') },
    { "lead byte 0xFF in a string", "[ \"\xff\" ]" },
    { "overlong encoding", "[ \"\xc0\xaf\" ]" },
    { "encoded surrogate", "[ \"\xed\xa0\x80\" ]" },
    { "sequence cut short", "[ \"\xe2\x82\" ]" },
    { "a number, not an object or array", "42" },
    { "a string, not an object or array", "\"text\"" },
    { "unclosed object", R"({ "imported": [ { "id": )" },
    { "trailing comma", "[ 1, ]" },
    { "single quotes", "{ 'a': 1 }" },
    { "not JSON at all", "not json at all" },
};

// Wrapping modulo 2^64 would turn 18446744073709551616 into 0 and 18446744073709551615 into -1,
// values a caller could not recognize as wrong. The rows therefore sit right at the limits, one
// past the largest int64 and one below the smallest.
TEST (JsonReader, RefusesOutOfRangeNumbersInvalidTextAndBrokenDocumentsWhole)
{
    const kelvo::testing::TempFolder folder;

    for (const auto& row : refusedDocuments)
    {
        // Made anew for each row, so the two seconds apply to one document and a hang is tied to
        // its name.
        const kelvo::testing::Watchdog watchdog (row.name, 2s);

        juce::Result outcome = juce::Result::ok();
        const auto read = readText (row.bytes, &outcome);
        EXPECT_TRUE (outcome.failed()) << row.name;
        EXPECT_TRUE (outcome.getErrorMessage().isNotEmpty()) << row.name;
        EXPECT_TRUE (read.isVoid()) << row.name << ": " << typed (read);

        const auto file = writeBytes (folder.file ("doc.json"), row.bytes);
        // Starts with a value, so the void check below proves that a failed parse clears what the
        // caller passed in.
        juce::var fromFile = 1;
        EXPECT_TRUE (JsonReader::parse (file, fromFile).failed()) << row.name;
        EXPECT_TRUE (fromFile.isVoid()) << row.name;
        // This overload has no outcome to return; a void var is the sign of failure.
        EXPECT_TRUE (JsonReader::parse (file).isVoid()) << row.name;
    }
}

TEST (JsonReader, DeepNestingIsRefusedQuicklyAndTheLimitItselfReads)
{
    struct Opener
    {
        const char* open;
        const char* close;
    };

    for (const auto& [open, close] : { Opener { "[", "]" }, Opener { "{\"a\":", "}" } })
    {
        // For depth 2 and the bracket opener this gives "[[1]]", or "[[1" when closed is false.
        // The object opener gives {"a":{"a":1}}.
        const auto nested = [open, close] (size_t depth, bool closed) {
            std::string text;
            for (size_t i = 0; i < depth; ++i)
                text += open;
            text += "1";
            for (size_t i = 0; closed && i < depth; ++i)
                text += close;
            return text;
        };

        const kelvo::testing::Watchdog watchdog (open, 2s);
        juce::Result outcome = juce::Result::ok();

        // Tried without and with closing brackets, so the refusal must not depend on the document
        // being incomplete.
        EXPECT_TRUE (readText (nested (100'000, false), &outcome).isVoid()) << open;
        EXPECT_TRUE (outcome.failed()) << open;
        EXPECT_TRUE (readText (nested (100'000, true), &outcome).isVoid()) << open;
        EXPECT_TRUE (outcome.failed()) << open;

        // One level past the limit is refused and exactly the limit is read, which fixes maxDepth
        // as the last accepted depth.
        EXPECT_TRUE (readText (nested (JsonReader::maxDepth + 1, true), &outcome).isVoid()) << open;
        EXPECT_TRUE (outcome.failed()) << open;

        auto read = readText (nested (JsonReader::maxDepth, true), &outcome);
        ASSERT_TRUE (outcome.wasOk()) << open << ": " << outcome.getErrorMessage();
        size_t depth = 0;
        // Walks down in a loop and counts the levels. typed() recurses, so it is applied just to
        // the innermost value.
        for (; read.isArray() || read.isObject(); ++depth)
        {
            // Copied out before read is overwritten, because the element lives in the container
            // that read holds.
            const auto inner = read.isArray() ? read[0] : read["a"];
            read = inner;
        }
        EXPECT_EQ (depth, JsonReader::maxDepth) << open;
        EXPECT_EQ (typed (read), "int 1") << open;
    }
}

TEST (JsonReader, ReadsFilesAsTheirBytesAndFailsOnAMissingOne)
{
    const kelvo::testing::TempFolder folder;

    const auto missing = folder.file ("missing.json");
    juce::var read = 1;
    EXPECT_TRUE (JsonReader::parse (missing, read).failed());
    EXPECT_TRUE (read.isVoid());

    const auto empty = folder.file ("empty.json");
    ASSERT_TRUE (empty.create().wasOk()); // juce::File deletes a file replaced with no bytes
    EXPECT_TRUE (JsonReader::parse (empty, read).wasOk());
    EXPECT_TRUE (read.isVoid());

    // Every length near the parser's padding and block sizes, read whole from the file.
    for (size_t length : { 1u, 2u, 30u, 63u, 64u, 65u, 127u, 128u, 129u, 4095u, 4096u, 4097u })
    {
        // The braces, quotes, colon and digit take six bytes, so the name fills the rest: length
        // 64 uses 58 letters. Lengths below 8 avoid the subtraction, which would wrap around for
        // 1.
        const std::string name (length < 8 ? 0 : length - 6, 'n');
        const auto text = length < 8 ? std::string ("[]").substr (0, length) : "{\"" + name + "\":1}";
        const auto file = writeBytes (folder.file ("sized.json"), text);

        juce::var fromText, fromFile;
        const auto textOutcome = JsonReader::parse (text.data(), text.size(), fromText);
        EXPECT_EQ (JsonReader::parse (file, fromFile).wasOk(), textOutcome.wasOk()) << length;
        EXPECT_EQ (typed (fromFile), typed (fromText)) << length;
        // Length 1 is a lone "[" and the one case that must fail; length 2 is the complete "[]".
        EXPECT_EQ (textOutcome.wasOk(), length != 1) << length;
    }
}
} // namespace
