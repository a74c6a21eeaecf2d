/*
 * Guards the analysis data that ships with the program and the tools that replace it. The first
 * tests tie the shipped network and key profiles to the code that made them, by comparing digests
 * recorded in PROVENANCE.md and by rebuilding some rows. The others work on temporary folders:
 * they install good data, then break one thing at a time and expect a refusal that names the
 * broken file and leaves the target folder byte for byte as it was. Snapshots of a folder taken
 * before and after carry that last check.
 */
#include "engine/core/DataFolders.h"
#include "engine/mir/DownbeatDetector.h"
#include "engine/mir/KeyDetection.h"
#include "engine/mir/Npy.h"
#include "engine/testing/TempFolder.h"
#include "tools/analysis_data/FactorySongPlans.h"
#include "tools/analysis_data/KeyProfileBuilder.h"
#include "tools/analysis_data/NetworkInstall.h"
#include "tools/analysis_data/TrainingRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

using namespace kelvo;
using namespace kelvo::tools::analysis_data;

namespace
{
// Index 0 is the major file and index 1 the minor one; the tests below pick a file by that index,
// so the order matters.
const char* const keyProfileFiles[] { "coefmaj.kvd", "coefmin.kvd" };

juce::File shippedFolder() { return mir::getBeatDetectionParametersDirectory(); }

/** Templates whose every value tells its row and column apart, so a transposed or
    column-major copy cannot pass for the original. */
KeyProfiles distinctProfiles()
{
    KeyProfiles p { mir::KeyDetection::Templates (12, 72), mir::KeyDetection::Templates (12, 72) };
    for (int r = 0; r < 12; ++r)
        for (int j = 0; j < 72; ++j)
        {
            // Major (1, 2) is 103 while (2, 1) is 202. The minor values all end in .5 or are
            // offset by it from whole numbers, so the two matrices cannot be swapped unnoticed
            // either, and every value is above zero, as installation demands.
            p.major (r, j) = 1.0 + r * 100.0 + j;
            p.minor (r, j) = 0.5 + r * 1000.0 + j * 3.0;
        }
    return p;
}

/** The lines of the "## Beat network" section of the shipped PROVENANCE.md. */
juce::StringArray beatNetworkProvenance()
{
    juce::StringArray lines, section;
    lines.addLines (shippedFolder().getChildFile ("PROVENANCE.md").loadFileAsString());
    bool inside = false;
    for (const auto& line : lines)
    {
        // Any second-level heading sets the flag anew, so the next one ends the section. The
        // heading lines themselves are never added.
        if (line.startsWith ("## "))
            inside = line == "## Beat network";
        else if (inside)
            section.add (line);
    }
    return section;
}

/** The line of the section that begins with `start`, or empty. */
juce::String provenanceLine (const juce::String& start)
{
    for (const auto& line : beatNetworkProvenance())
        if (line.startsWith (start))
            return line;
    return {};
}

std::string fileDigest (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A failed read marks the test as failed and the digest is still returned.
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return sha256Hex (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
}

/** Every file in `folder` with its bytes, to show that a failed run left it alone. */
std::map<juce::String, juce::MemoryBlock> snapshot (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> files;
    // Indexing the map creates the entry before the file is read, so even an unreadable file shows
    // up by name. Subfolders are not searched.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        file.loadFileAsData (files[file.getFileName()]);
    return files;
}
} // namespace

TEST (ShippedBeatNetwork, TheFilterbanksAreTheOnesItWasTrainedWith)
{
    // The network means something only on the features it was trained on: its provenance
    // names the filterbanks by digest.
    const auto line = provenanceLine ("- filterbanks' SHA-256: ");
    ASSERT_TRUE (line.isNotEmpty()) << "PROVENANCE.md names no filterbanks";
    for (const auto* name : { "fbl1.kvd", "fbl2.kvd", "fbl3.kvd" })
    {
        SCOPED_TRACE (name);
        // Takes the text between the file's name and the next semicolon. The last name on the line
        // needs no semicolon, since JUCE then returns the rest of the string.
        const auto recorded = line.fromFirstOccurrenceOf (juce::String (name) + " ", false, false).upToFirstOccurrenceOf (";", false, false);
        // A SHA-256 digest is 32 bytes, or 64 hex digits. A name absent from the line gives an
        // empty string, which this length check reports.
        EXPECT_EQ (recorded.length(), 64);
        EXPECT_EQ (fileDigest (shippedFolder().getChildFile (name)), recorded.toStdString());
    }
}

TEST (ShippedBeatNetwork, AShortRunOfTheTreesTrainerGivesTheBytesItsProvenanceRecords)
{
    // The shipped network is rebuilt by the tree's code only while a short run of the same
    // pipeline (generator, features, targets, trainer, export) still gives the bytes that
    // were recorded when it was trained.
    const auto line = provenanceLine ("- short run: ");
    ASSERT_TRUE (line.isNotEmpty()) << "PROVENANCE.md records no short run";
    // The digest has to be the last thing on its line: the final 64 characters are taken whatever
    // precedes them.
    const auto recorded = line.getLastCharacters (64).toStdString();
    kelvo::testing::TempFolder temp;
    auto run = TrainingRun::shortCheck();
    // trainInto writes the network to the temporary folder and returns the digest to compare; the
    // shipped folder is only its source of parameters.
    EXPECT_EQ (run.trainInto (shippedFolder(), temp.file ("network")), recorded)
        << "the tree no longer trains the shipped network: run scripts/train-analysis-data";
}

TEST (ShippedKeyProfiles, LoadThroughTheDetectorWithEveryValueAboveZero)
{
    // Constructing the detector is the whole test here: it loads the files and throws if it cannot
    // use them.
    ASSERT_NO_THROW (mir::KeyDetection detector (shippedFolder()));
    EXPECT_NO_THROW (checkKeyProfileFiles (shippedFolder()));
    for (const auto* name : keyProfileFiles)
    {
        SCOPED_TRACE (name);
        const auto array = mir::npy::read<double> (shippedFolder().getChildFile (name));
        EXPECT_EQ (array.shape, (std::vector<uint64_t> { 12, 72 }));
        for (double value : array.values)
            ASSERT_GT (value, 0.0);
    }
}

TEST (ShippedKeyProfiles, AreTheBuildersRowsAsTheDetectorReadsThem)
{
    // A few rows rebuilt in full; the rest follow from the same code and seeds.
    KeyProfileSettings settings;
    settings.threads = 4;
    // One major row and two minor ones, including the last row, so an error in the row offset
    // would show at the end of the file as well.
    const struct
    {
        int row;
        bool minor;
    } rows[] { { 0, false }, { 3, true }, { 11, true } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.row);
        const auto built = buildKeyTemplateRow (settings, r.row, r.minor);
        // Row r is the 72 values from r × 72 in file order, however the file's header is flagged.
        const auto shipped = mir::npy::read<double> (shippedFolder().getChildFile (keyProfileFiles[r.minor ? 1 : 0]));
        ASSERT_EQ (shipped.values.size(), 12u * 72u);
        // Row 11 covers values 792 to 863 of the 864. The comparison is exact, so a change in the
        // builder's arithmetic that alters even the last bit of a value fails here.
        for (size_t j = 0; j < 72; ++j)
            ASSERT_EQ (shipped.values[(size_t) r.row * 72 + j], built[j]) << "column " << j << "; run key_profiles";
    }
}

TEST (KeyProfileInstall, WritesRowsInTheOrderTheDetectorReadsAndReplacesOnlyWhole)
{
    kelvo::testing::TempFolder temp;
    const auto folder = temp.file ("analysis_data");
    const auto profiles = distinctProfiles();
    installKeyProfiles (profiles, folder);
    for (int m = 0; m < 2; ++m)
    {
        const auto array = mir::npy::read<double> (folder.getChildFile (keyProfileFiles[m]));
        const auto& expected = m == 0 ? profiles.major : profiles.minor;
        for (int r = 0; r < 12; ++r)
            for (int j = 0; j < 72; ++j)
                ASSERT_EQ (array.values[(size_t) (r * 72 + j)], expected (r, j)) << r << ", " << j;
    }
    EXPECT_NO_THROW (mir::KeyDetection detector (folder));
    // The staging folder sits beside the target, and a finished install must not leave it behind.
    EXPECT_FALSE (folder.getSiblingFile ("analysis_data.key-profiles-staging").exists());
}

TEST (KeyProfileInstall, BadTemplatesStopNamingTheFileAndLeaveTheFolderUntouched)
{
    // Each case damages a valid pair of templates through `spoil`; `file` is the name that the
    // error message must contain.
    struct Case
    {
        const char* name;
        std::function<void (KeyProfiles&)> spoil;
        const char* file;
    };
    // In the case with 13 rows the added row is filled with ones because Eigen leaves new elements
    // uninitialised; the shape is then the only thing wrong.
    const Case cases[] {
        { "12 x 71", [] (KeyProfiles& p) { p.major.conservativeResize (12, 71); }, "coefmaj.kvd" },
        { "13 rows", [] (KeyProfiles& p) { p.minor.conservativeResize (13, 72); p.minor.row (12).setOnes(); }, "coefmin.kvd" },
        { "a zero", [] (KeyProfiles& p) { p.minor (4, 9) = 0.0; }, "coefmin.kvd" },
        { "a negative value", [] (KeyProfiles& p) { p.major (0, 0) = -1.0; }, "coefmaj.kvd" },
        { "not finite", [] (KeyProfiles& p) { p.major (11, 71) = std::numeric_limits<double>::quiet_NaN(); }, "coefmaj.kvd" },
    };
    kelvo::testing::TempFolder temp;
    const auto folder = temp.file ("analysis_data");
    installKeyProfiles (distinctProfiles(), folder);
    const auto before = snapshot (folder);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts from fresh templates each time, so the damage of one case does not reach the
        // next.
        auto profiles = distinctProfiles();
        c.spoil (profiles);
        try
        {
            installKeyProfiles (profiles, folder);
            // ADD_FAILURE records the failure without throwing, so the handler below does not
            // swallow it.
            ADD_FAILURE() << "installed";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE (std::string (error.what()).find (c.file), std::string::npos) << error.what();
        }
        EXPECT_EQ (snapshot (folder), before);
    }

    // The detector takes matrices only of the shape it reads.
    auto narrow = distinctProfiles();
    narrow.major.conservativeResize (12, 71);
    // The constructor that takes matrices reports a bad shape as std::invalid_argument, which is
    // not a std::runtime_error, the type caught for the installs above.
    EXPECT_THROW (mir::KeyDetection (narrow.major, narrow.minor), std::invalid_argument);
}

TEST (KeyProfileTool, CheckFailsNamingTheBrokenFile)
{
    // `write` replaces or removes one file of a sound installation, so the check has exactly one
    // thing to find.
    struct Case
    {
        const char* name;
        const char* file;
        std::function<void (const juce::File&)> write;
    };
    auto doubles = [] (uint64_t rows, uint64_t columns)
    {
        // Filled with ones, which are valid values, so a case fails only for the shape or the edit
        // it makes.
        return mir::npy::Array<double> { { rows, columns }, std::vector<double> (rows * columns, 1.0) };
    };
    const Case cases[] {
        { "(12, 71)", "coefmaj.kvd", [&] (const juce::File& f) { mir::npy::write (f, doubles (12, 71)); } },
        { "'<f4'", "coefmin.kvd", [] (const juce::File& f)
          { mir::npy::write (f, mir::npy::Array<float> { { 12, 72 }, std::vector<float> (12 * 72, 1.0f) }); } },
        { "Fortran order", "coefmaj.kvd", [&] (const juce::File& f)
          {
              auto bytes = mir::npy::serialise (doubles (12, 72));
              const std::string header (static_cast<const char*> (bytes.getData()), 128);
              const auto at = header.find ("False");
              ASSERT_NE (at, std::string::npos);
              // The trailing space makes the new word as long as \"False\", so the header keeps
              // its length and the data after it keeps its place.
              std::memcpy (static_cast<char*> (bytes.getData()) + at, "True ", 5);
              f.replaceWithData (bytes.getData(), bytes.getSize());
          } },
        { "a zero", "coefmin.kvd", [&] (const juce::File& f)
          {
              auto array = doubles (12, 72);
              // Value 100 lies in row 1, column 28, well inside the matrix, so looking at the
              // first values alone would not find it.
              array.values[100] = 0.0;
              mir::npy::write (f, array);
          } },
        { "missing", "coefmin.kvd", [] (const juce::File& f) { f.deleteFile(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        kelvo::testing::TempFolder temp;
        installKeyProfiles (distinctProfiles(), temp.path());
        c.write (temp.file (c.file));
        std::ostringstream out, err;
        EXPECT_EQ (keyProfilesCommand ({ "--check", temp.path().getFullPathName().toStdString() }, out, err), 1);
        EXPECT_NE (err.str().find (c.file), std::string::npos) << err.str();
    }

    kelvo::testing::TempFolder sound;
    installKeyProfiles (distinctProfiles(), sound.path());
    std::ostringstream out, err;
    EXPECT_EQ (keyProfilesCommand ({ "--check", sound.path().getFullPathName().toStdString() }, out, err), 0) << err.str();
    // Status 2 stands for arguments the command cannot accept, as distinct from status 1 for data
    // that fails the check.
    EXPECT_EQ (keyProfilesCommand ({ "--threads", "0" }, out, err), 2);
    EXPECT_EQ (keyProfilesCommand ({ "--bogus" }, out, err), 2);
}

TEST (NetworkInstall, BrokenNetworkFilesStopTheToolsNamingTheFileAndLeaveTheFolderUntouched)
{
    // `spoil` edits one file of an otherwise complete network; it is applied both to a separate
    // network folder and to a copy of the whole data folder.
    struct Case
    {
        const char* name;
        const char* file;
        std::function<void (const juce::File&)> spoil;
    };
    const Case cases[] {
        { "missing", "slbop.kvd", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile()); } },
        { "'<f8'", "tlfck.kvd", [] (const juce::File& f)
          {
              // Values and shape are carried over unchanged, so the element type is the only
              // difference.
              const auto floats = mir::npy::read<float> (f);
              mir::npy::write (f, mir::npy::Array<double> { floats.shape, { floats.values.begin(), floats.values.end() } });
          } },
        { "a logit spread above 80", "dld.kvd", [] (const juce::File& f)
          {
              auto dense = mir::npy::read<float> (f);
              // Shape and element type stay right; only the size of the weights changes, so this
              // case gets past any check of the header.
              for (auto& value : dense.values)
                  value *= 10.0f;
              mir::npy::write (f, dense);
          } },
    };

    // Compared again at the end of the test, to show that working from copies left the shipped
    // folder alone.
    const auto treeBefore = snapshot (shippedFolder());
    EXPECT_NO_THROW (checkNetworkFiles (shippedFolder()));
    kelvo::testing::TempFolder temp;
    const auto assets = temp.file ("analysis_data");
    ASSERT_TRUE (shippedFolder().copyDirectoryTo (assets));
    const auto before = snapshot (assets);
    // Rebuilds the network folder from the sound copy, since the previous case left it damaged.
    // The ASSERTs inside return from this lambda only, not from the test.
    const auto copyNetwork = [&] (const juce::File& network)
    {
        network.deleteRecursively();
        ASSERT_TRUE (network.createDirectory());
        for (const auto& name : networkFileNames())
            ASSERT_TRUE (assets.getChildFile (name).copyFileTo (network.getChildFile (name)));
    };
    // Replaces `errors` on each call, so a file name found in it comes from the latest command and
    // not from an earlier one.
    const auto run = [] (std::vector<std::string> arguments, std::string& errors)
    {
        std::ostringstream out, err;
        const int status = networkFilesCommand (arguments, out, err);
        errors = err.str();
        return status;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto network = temp.file ("network");
        copyNetwork (network);
        c.spoil (network.getChildFile (c.file));
        std::string errors;
        EXPECT_EQ (run ({ "check", network.getFullPathName().toStdString() }, errors), 1);
        EXPECT_NE (errors.find (c.file), std::string::npos) << errors;
        EXPECT_EQ (run ({ "install", network.getFullPathName().toStdString(), assets.getFullPathName().toStdString() }, errors), 1);
        EXPECT_NE (errors.find (c.file), std::string::npos) << errors;
        EXPECT_EQ (snapshot (assets), before);
        EXPECT_FALSE (assets.getSiblingFile ("analysis_data.network-staging").exists());

        // The same file broken in place stops the check of the folder itself.
        const auto spoiled = temp.file ("spoiled assets");
        ASSERT_TRUE (assets.copyDirectoryTo (spoiled));
        c.spoil (spoiled.getChildFile (c.file));
        EXPECT_EQ (run ({ "check", spoiled.getFullPathName().toStdString() }, errors), 1);
        EXPECT_NE (errors.find (c.file), std::string::npos) << errors;
        spoiled.deleteRecursively();
    }

    // A sound network goes in whole; the folder's other files stay as they were.
    const auto network = temp.file ("network");
    copyNetwork (network);
    auto bias = mir::npy::read<float> (network.getChildFile ("dlb.kvd"));
    // Makes the new network differ from the installed one by a single value. Without this an
    // install that copied nothing would pass the comparison below.
    bias.values[1] += 0.25f;
    ASSERT_TRUE (mir::npy::write (network.getChildFile ("dlb.kvd"), bias));
    std::string errors;
    EXPECT_EQ (run ({ "install", network.getFullPathName().toStdString(), assets.getFullPathName().toStdString() }, errors), 0) << errors;
    EXPECT_TRUE (assets.getChildFile ("dlb.kvd").hasIdenticalContentTo (network.getChildFile ("dlb.kvd")));
    auto after = snapshot (assets);
    EXPECT_NE (after["dlb.kvd"], before.at ("dlb.kvd"));
    // Puts the old bytes back into the snapshot, so one comparison proves that every other file is
    // unchanged and that none was added or lost.
    after["dlb.kvd"] = before.at ("dlb.kvd");
    EXPECT_EQ (after, before);
    EXPECT_NO_THROW (mir::DownbeatDetector::createDownbeatDetector (assets));

    EXPECT_EQ (run ({}, errors), 2);
    EXPECT_EQ (run ({ "install" }, errors), 2);
    EXPECT_EQ (snapshot (shippedFolder()), treeBefore);
}
