/*
 * Checks how text and folder listings cope with names that are not UTF-8, which POSIX file systems
 * allow. The first test fixes the rules for validating bytes and for showing invalid ones. The
 * second builds a tree through POSIX calls, lists it in several ways while capturing the log, then
 * copies and deletes it. The tree mixes bad names, hidden entries and a link back to its own root,
 * so one set-up covers skipping, filtering and recursion.
 */
#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8Text.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo::core
{
namespace
{
    // Takes the path as plain bytes, because a name with invalid UTF-8 must reach the file system
    // without passing through a juce::String. Parents have to be made before what they contain.
    void makeRaw (const std::string& path, bool folder, const std::string& bytes = "")
    {
        if (folder)
            ::mkdir (path.c_str(), 0755);
        else
            std::ofstream (path, std::ios::binary) << bytes;
    }

    // Directory order is unspecified, so relative paths are sorted before comparison. The sort is
    // case-sensitive, and sorted() applies the same one to the expected names.
    juce::StringArray namesBelow (const juce::File& root, const std::vector<juce::File>& files)
    {
        juce::StringArray names;
        for (const auto& file : files)
            names.add (file.getRelativePathFrom (root));
        names.sort (false);
        return names;
    }

    juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }
} // namespace

TEST (Utf8Text, InvalidBytesAreRefusedAndShownAsReplacementCharacters)
{
    const struct
    {
        std::string bytes;
        bool valid;
        const char* shown;
    } rows[] = {
        { "Caf\xc3\xa9 \xf0\x9f\x8e\xb5", true, "Caf\xc3\xa9 \xf0\x9f\x8e\xb5" },
        { "", true, "" },
        { "x\xc0\x80y", false, "x\xef\xbf\xbd\xef\xbf\xbdy" },
        { "\x80", false, "\xef\xbf\xbd" },
        { "ab\xe2\x82", false, "ab\xef\xbf\xbd\xef\xbf\xbd" },
        { "\xed\xa0\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "\xff\xfe.wav", false, "\xef\xbf\xbd\xef\xbf\xbd.wav" },
    };
    // One replacement character stands for each invalid byte, not for each broken sequence: the
    // cut-short E2 82 after "ab" gives two, and the encoded surrogate ED A0 80 gives three.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.shown);
        EXPECT_EQ (isValidUtf8 (row.bytes.data(), row.bytes.size()), row.valid);
        const auto text = textFromUtf8 (row.bytes.c_str());
        ASSERT_EQ (text.has_value(), row.valid);
        if (text)
        {
            EXPECT_EQ (std::string (text->toRawUTF8()), row.bytes);
        }
        EXPECT_EQ (std::string (withReplacementCharacters (row.bytes.data(), row.bytes.size()).toRawUTF8()), row.shown);
    }
    // A null pointer yields a present, empty text, not the missing value that invalid bytes yield.
    EXPECT_EQ (textFromUtf8 (nullptr), juce::String());
}

// JUCE's directory walks make a juce::String of every name and write past it for one that is
// not UTF-8 (a folder "x" C0 80 "AAA…" in the mix library corrupted the heap at start). The
// listing leaves such a name out with one line, however often the folder is listed, and never
// enters such a folder; everything else lists as JUCE's walk lists it.
TEST (FolderListing, NamesThatAreNotUtf8AreSkippedWithOneLineAndTheRestIsListed)
{
    testing::TempFolder temp;
    const auto root = temp.file ("root");
    ASSERT_TRUE (root.createDirectory());
    const auto path = root.getFullPathName().toStdString();
    const auto badName = "x\xc0\x80" + std::string (40, 'A');
    makeRaw (path + "/" + badName, true);
    makeRaw (path + "/" + badName + "/Inside.kel", false, "<MixProject/>");
    makeRaw (path + "/Mix", true);
    makeRaw (path + "/Mix/Mix.kel", false, "<MixProject/>");
    makeRaw (path + "/Mix/\xff\xfe.kel", false, "x");
    makeRaw (path + "/.hidden", true);
    makeRaw (path + "/.hidden/Hidden.kel", false, "");
    makeRaw (path + "/.Mix.kel.0123456789abcdef.tmp", false, "");
    makeRaw (path + "/Caf\xc3\xa9.kel", false, "");
    // The link leads back to the root, so a listing that followed it would meet the same tree
    // again and again.
    ASSERT_EQ (::symlink (path.c_str(), (path + "/Mix/loop").c_str()), 0);

    std::vector<juce::String> errors;
    // Installed before the first listing, because a bad name is reported once and a line logged
    // earlier would be missed.
    const ScopedLogCapture capture ([&errors] (auto kind, const juce::String& line) {
        if (kind == ScopedLogCapture::Kind::error)
            errors.push_back (line);
    });

    const auto visible = juce::File::findFiles | juce::File::ignoreHiddenFiles;
    // Hidenn.kel is absent here because ignoring hidden files also keeps the walk out of the
    // .hidden folder.
    EXPECT_EQ (namesBelow (root, listFolder (root, true, "*.kel", visible)),
               sorted ({ juce::String::fromUTF8 ("Caf\xc3\xa9.kel"), "Mix/Mix.kel" }));
    EXPECT_EQ (namesBelow (root, listFolder (root, false, "*", juce::File::findFiles)),
               sorted ({ ".Mix.kel.0123456789abcdef.tmp", juce::String::fromUTF8 ("Caf\xc3\xa9.kel") }));
    // Mix/loop appears as an entry of its own, with nothing listed below it.
    EXPECT_EQ (namesBelow (root, listFolder (root, true, "*", juce::File::findFiles | juce::File::findDirectories)),
               sorted ({ ".hidden", ".hidden/Hidden.kel", ".Mix.kel.0123456789abcdef.tmp", juce::String::fromUTF8 ("Caf\xc3\xa9.kel"), "Mix",
                         "Mix/loop", "Mix/Mix.kel" }));
    // A missing folder gives an empty list and no error line, as the count below confirms.
    EXPECT_TRUE (listFolder (temp.file ("missing"), true, "*", juce::File::findFiles).empty());

    // The bad folder is met by three listings and the bad file by two, yet each accounts for one
    // line.
    ASSERT_EQ (errors.size(), 2u);
    for (const auto& shown : { juce::String::fromUTF8 ("/x\xef\xbf\xbd\xef\xbf\xbd") + juce::String::repeatedString ("A", 40),
                               juce::String::fromUTF8 ("/Mix/\xef\xbf\xbd\xef\xbf\xbd.kel") })
        EXPECT_EQ (std::count_if (errors.begin(), errors.end(), [&shown] (const auto& line) { return line.endsWith (shown); }), 1) << shown;

    // Copied and deleted by bytes, whatever the names hold.
    const auto copy = temp.file ("copy");
    ::unlink ((path + "/Mix/loop").c_str());
    // The link was removed first, so the copy deals with plain files and folders alone.
    EXPECT_TRUE (copyFolder (root, copy));
    // Opened by its bytes, since the folder's name cannot be held in a juce::String.
    std::ifstream inside (copy.getFullPathName().toStdString() + "/" + badName + "/Inside.kel");
    EXPECT_EQ (std::string (std::istreambuf_iterator<char> (inside), {}), "<MixProject/>");
    EXPECT_TRUE (deleteFolder (copy));
    EXPECT_FALSE (copy.exists());
}
} // namespace kelvo::core
