/*
 * Checks how a project's mix file is written, renamed, refused and upgraded, using real files in a
 * test environment. Most tests create or write a file, load a mix from it, edit the mix's state
 * tree and then compare the bytes or the parsed XML on disk. Saves are reached in several ways: an
 * explicit saveToFile, the autosave timer, unloading, and destroying the project. The timed ones
 * need the message loop to run, so those tests pump messages and count changes of the file, while
 * the others read the file straight after the call.
 */
#include "engine/mix/Mix.h"
#include "engine/mix/tests/ProjectTestSupport.h"
#include "engine/testing/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace kelvo;
using kelvo::testing::ErrorLines;
using kelvo::testing::ProjectEnvironment;

// Gives an invalid tree when the file is not well-formed XML, so property lookups on the result
// yield empty values and the expectation fails instead of the test crashing.
juce::ValueTree parse (const juce::File& file)
{
    const auto xml = juce::XmlDocument::parse (file);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree {};
}

juce::File fixture (const juce::String& name)
{
    return juce::File (MIXWELL_SOURCE_DIR "/engine/mix/tests/data").getChildFile (name);
}

/** Counts how often a file's bytes changed while messages are pumped. */
struct WriteCounter
{
    // The baseline is read through the member, not the moved-from parameter, so file must stay
    // declared before last.
    explicit WriteCounter (juce::File f) : file (std::move (f)), last (file.loadFileAsString()) {}

    // Returns the total since construction, not the writes of this call. The file is compared
    // about every 20 ms, so two writes within one slice count as one, and a write of identical
    // bytes is not seen.
    int pumpAndCount (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

        while (juce::Time::getMillisecondCounter() < end)
        {
            kelvo::testing::pumpMessages (20);

            if (const auto now = file.loadFileAsString(); now != last)
            {
                last = now;
                ++writes;
            }
        }

        return writes;
    }

    /** Pumps until the file has changed `expected` times in all (a timer that fires late on a
        loaded machine only makes it wait longer), then a little more: a wrong second write of
        the same save would follow at once. */
    int pumpUntilWrites (int expected, int timeoutMilliseconds = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

        // The condition is checked before pumping, so writes that were already counted satisfy it
        // at once.
        while (writes < expected && juce::Time::getMillisecondCounter() < end)
            pumpAndCount (20);

        return pumpAndCount (100);
    }

    juce::File file;
    juce::String last;
    int writes = 0;
};

// Passes no undo manager, so the edit cannot be undone. A ValueTree reports a property change only
// when the value differs, so callers use a new value for each edit that should trigger a save.
void edit (mix::Mix& mix, int value)
{
    mix.state.setProperty ("gaindB", value, nullptr);
}

TEST (ProjectFile, SavedMixRoundTripsInTheEnvelopeFormat)
{
    ProjectEnvironment env;
    auto project = mix::Project::createNew ("Summer Mix", env.pool);
    auto* mix = project->loadMix (env.songs);
    ASSERT_NE (mix, nullptr);

    // A clip, a ramped transition, tempo targets and an interval, as the tree holds them.
    auto clip = juce::ValueTree ("MixClip").setProperty ("rangeOnMix", "0,16", nullptr).setProperty ("lane", 1, nullptr);
    mix->state.getChildWithName ("MixClips").appendChild (clip, nullptr);
    // Going through XML text makes a copy without a parent; a node still attached to the fixture's
    // tree could not be appended to another one.
    auto transition = juce::ValueTree::fromXml (parse (fixture ("project_v3_expected.xml")).getChildWithName ("Mix")
                                                    .getChildWithName ("EffectBlocks").getChild (0).toXmlString());
    mix->state.getChildWithName ("EffectBlocks").appendChild (transition, nullptr);
    mix->state.getChildWithName ("Timeline").appendChild (juce::ValueTree ("TempoTarget").setProperty ("tempo", 124.0, nullptr), nullptr);
    mix->state.getChildWithName ("Structure").appendChild (
        juce::ValueTree ("Interval").setProperty ("name", "Drop", nullptr).setProperty ("rangeOnMix", "16,32", nullptr), nullptr);

    project->saveToFile();
    const auto text = project->getMixFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MixProject format_version=\"4\" name=\"Summer Mix\""))
        << text.substring (0, 120);

    const auto root = parse (project->getMixFile());
    ASSERT_EQ (root.getNumChildren(), 1);
    EXPECT_EQ (root.getChild (0).getType().toString(), "Mix");
    // Properties are read by index because the order is part of what is checked; a lookup by name
    // would pass in any order.
    EXPECT_EQ (root.getPropertyName (0).toString(), "format_version");
    EXPECT_EQ (root.getPropertyName (1).toString(), "name");
    EXPECT_EQ (root.getPropertyName (2).toString(), "durationSecs");

    // Taken before unloadMix, because the old mix pointer is not used after that call.
    const auto savedXml = mix->state.toXmlString();
    project->unloadMix();
    auto* reloaded = project->loadMix (env.songs);
    ASSERT_NE (reloaded, nullptr);
    // Both sides pass through XML, which turns property values into text, so a number set in
    // memory, such as the tempo 124.0, is compared in the same form as the one read back.
    EXPECT_TRUE (juce::ValueTree::fromXml (reloaded->state.toXmlString()).isEquivalentTo (juce::ValueTree::fromXml (savedXml)));
    EXPECT_EQ (reloaded->clipSequence.size(), 1u);
    EXPECT_EQ (reloaded->structure.getNumIntervals(), 1u);
}

TEST (ProjectFile, AutosaveWritesOnce2000MsAfterTheLastEdit)
{
    ProjectEnvironment env;
    auto project = mix::Project::createNew ("Auto", env.pool);
    auto* mix = project->loadMix (env.songs);
    WriteCounter counter (project->getMixFile());

    edit (*mix, 1);
    // Stops 200 ms short of the 2000 ms delay, which leaves some room for slow pumping.
    EXPECT_EQ (counter.pumpAndCount (1800), 0);
    EXPECT_EQ (counter.pumpUntilWrites (1), 1);

    // Ten edits about 100 ms apart: each has to restart the delay for the next expectation to
    // hold.
    for (int i = 0; i < 10; ++i)
    {
        edit (*mix, 10 + i);
        counter.pumpAndCount (100);
    }

    // About 1800 ms after the last edit but 2800 ms after the first of the ten, so a delay that
    // was not restarted would have saved by now. The expected 1 is the earlier save, as the
    // counter is cumulative.
    EXPECT_EQ (counter.pumpAndCount (1700), 1) << "no save while edits keep coming";
    EXPECT_EQ (counter.pumpUntilWrites (2), 2);
}

TEST (ProjectFile, UnloadAndDestructionWriteOnlyAPendingSave)
{
    ProjectEnvironment env;
    auto project = mix::Project::createNew ("Pending", env.pool);
    const auto file = project->getMixFile();

    auto* mix = project->loadMix (env.songs);
    auto bytes = file.loadFileAsString();
    project->unloadMix();
    EXPECT_EQ (file.loadFileAsString(), bytes) << "nothing pending, nothing written";

    mix = project->loadMix (env.songs);
    edit (*mix, 3);
    // No messages are pumped between the edit and this call, so the autosave timer cannot have
    // fired and the write must come from unloading.
    project->unloadMix();
    EXPECT_TRUE (file.loadFileAsString().contains ("gaindB=\"3\""));

    mix = project->loadMix (env.songs);
    edit (*mix, 5);
    // The mix is still loaded here, so the destructor itself has to write the pending edit.
    project.reset();
    EXPECT_TRUE (file.loadFileAsString().contains ("gaindB=\"5\"")) << "quitting keeps the last edits";
}

TEST (ProjectFile, RenameMovesFileAndFolderAndRewritesTheName)
{
    ProjectEnvironment env;
    const auto original = ProjectEnvironment::write (env.library ("A/A.kel"), juce::File (fixture ("project_v2.kel")).loadFileAsString());
    // The folder name B is taken beforehand, so the rename has to pick "B (2)" for the folder
    // while the file inside is still called B.kel.
    env.library ("B").createDirectory();

    mix::Project project (original, env.pool);
    project.renameTo ("B");
    EXPECT_EQ (project.getMixFile(), env.library ("B (2)/B.kel"));
    EXPECT_FALSE (env.library ("A").exists());

    // The move is visible as soon as renameTo returns, but the name inside the file is rewritten
    // later from the message loop.
    kelvo::testing::pumpUntil ([&] { return parse (project.getMixFile())["name"].toString() == "B"; });
    const auto root = parse (project.getMixFile());
    EXPECT_EQ (root["name"].toString(), "B");
    EXPECT_EQ (root["format_version"].toString(), "4");

    // Loading within 500 ms cancels the rewrite; the file keeps its old name meanwhile.
    project.renameTo ("C");
    ASSERT_NE (project.loadMix (env.songs), nullptr);
    // Nothing to wait for: the loop runs past the rewrite's 500 ms, when it would have come.
    kelvo::testing::pumpMessages (700);
    EXPECT_EQ (parse (project.getMixFile())["name"].toString(), "B");

    // Names that cannot serve as a file name change only the project's own name; the file stays
    // where it was.
    for (const auto* unsafe : { "???", "..", "~" })
    {
        const auto before = project.getMixFile();
        project.renameTo (unsafe);
        EXPECT_EQ (project.getMixFile(), before) << unsafe;
        EXPECT_EQ (project.getName(), unsafe);
    }

    for (const auto* unsafe : { "???", "..", "~" })
    {
        auto created = mix::Project::createNew (unsafe, env.pool);
        // A folder is not a child of itself, so this fails both for a path that leaves the library
        // and for a file placed directly in it.
        EXPECT_TRUE (created->getMixFile().getParentDirectory().isAChildOf (mix::Project::mixLibraryFolder())) << unsafe;
        EXPECT_EQ (created->getName(), unsafe);
    }
}

TEST (ProjectFile, BadFilesKeepTheirBytesAndNeverLoad)
{
    ProjectEnvironment env;
    const auto v5 = ProjectEnvironment::write (env.library ("Five/Five.kel"), ProjectEnvironment::envelope ("format_version=\"5\" name=\"Five\""));
    const auto corrupt = ProjectEnvironment::write (env.library ("Bad/Bad.kel"), "<MixProject name=\"Bad\"><Mix>");
    const auto wrongCase = ProjectEnvironment::write (env.library ("Case/Case.kel"), ProjectEnvironment::envelope ("name=\"Case\" durationSecs=\"12.5\""));
    // Changes the opening and the closing tag alike, so the file is still well-formed XML and
    // differs only in the case of its root element.
    wrongCase.replaceWithText (wrongCase.loadFileAsString().replace ("MixProject", "mixproject"));

    for (const auto& file : { v5, corrupt, wrongCase })
    {
        SCOPED_TRACE (file.getFullPathName());
        const auto bytes = file.loadFileAsString();
        ErrorLines errors;
        auto project = std::make_unique<mix::Project> (file, env.pool);
        project->loadLightAudioFilesFromFile (env.songs);
        EXPECT_EQ (project->loadMix (env.songs), nullptr);
        EXPECT_FALSE (project->isValid());

        auto copy = mix::Project::duplicate (*project, env.songs);
        project->renameTo (project->getName() + " renamed");
        // Nothing to wait for: the loop runs past the rewrite's 500 ms, when it would have come.
        kelvo::testing::pumpMessages (700);
        // The path is asked for again because the rename may have moved the file; only its
        // contents must stay the same.
        EXPECT_EQ (project->getMixFile().loadFileAsString(), bytes);

        // A duplicate may be refused, but if one is made it must be a byte-for-byte copy.
        if (copy != nullptr)
        {
            EXPECT_EQ (copy->getMixFile().loadFileAsString(), bytes);
        }
    }

    ErrorLines errors;
    // Finds the file whether or not the rename in the loop above moved it.
    mix::Project cased (wrongCase.existsAsFile() ? wrongCase : env.library ("Case renamed/Case renamed.kel"), env.pool);
    // The name and the duration are still read from a root tag in the wrong case. The name is
    // "Case" because the rename never reached the file's contents.
    EXPECT_EQ (cased.getName(), "Case");
    EXPECT_DOUBLE_EQ (cased.getDurationSecs().count(), 12.5);
    cased.loadLightAudioFilesFromFile (env.songs);
    ASSERT_FALSE (errors.lines.isEmpty());
    EXPECT_TRUE (errors.lines[0].startsWith ("Failed to parse ValueTree from xmlElement.\n")) << errors.lines[0];
    EXPECT_TRUE (errors.lines[0].endsWith ("\n: " + cased.getMixFile().getFullPathName()));
    EXPECT_FALSE (cased.isValid());

    ErrorLines silent;
    mix::Project five (env.library ("Five renamed/Five renamed.kel"), env.pool);
    // A file with format version 5 is refused without an error line, unlike the badly cased one
    // above.
    EXPECT_EQ (five.loadMix (env.songs), nullptr);
    EXPECT_TRUE (silent.lines.isEmpty()) << silent.lines.joinIntoString ("\n");
}

TEST (ProjectFile, FailedSavesKeepTheOldFile)
{
    ProjectEnvironment env;
    auto project = mix::Project::createNew ("Safe", env.pool);
    const auto file = project->getMixFile();
    auto* mix = project->loadMix (env.songs);
    edit (*mix, 7);
    project->saveToFile();
    const auto bytes = file.loadFileAsString();
    // Leaves the mix different from the file, so a save that got through would change the bytes
    // and be noticed.
    edit (*mix, 8);

    // A stream that begins normally and then fails, leaving a partly written output behind.
    struct HalfWay : juce::OutputStream
    {
        explicit HalfWay (const juce::File& f) : out (f) {}
        bool write (const void* data, size_t size) override
        {
            // The limit is tested before the new bytes are added: writes of 150 and 100 bytes both
            // pass and bring the total to 250, and the third is refused. A single large first
            // write would pass whole.
            if (written > 200)
                return false;
            written += size;
            return out.write (data, size);
        }
        void flush() override { out.flush(); }
        juce::int64 getPosition() override { return out.getPosition(); }
        bool setPosition (juce::int64 p) override { return out.setPosition (p); }
        juce::FileOutputStream out;
        size_t written = 0;
    };

    // One opener yields no stream at all, the other a stream that breaks off during the save.
    const std::pair<const char*, mix::Project::OutputStreamOpener> seams[] = {
        { "unopenable", [] (const juce::File&) { return std::unique_ptr<juce::OutputStream>(); } },
        { "half way", [] (const juce::File& f) { return std::unique_ptr<juce::OutputStream> (std::make_unique<HalfWay> (f)); } },
    };

    for (const auto& [what, opener] : seams)
    {
        SCOPED_TRACE (what);
        ErrorLines errors;
        project->openOutputStream = opener;
        project->saveToFile();
        EXPECT_EQ (file.loadFileAsString(), bytes);
        EXPECT_EQ (errors.lines.size(), 1);
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
        // Hidden files are counted here, unlike in the line above, so a leftover temporary file
        // with a hidden name would also be found.
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
    }
}

TEST (ProjectFile, RelocatedOldFileIsRewrittenUpgraded)
{
    ProjectEnvironment env;
    const auto moved = env.folders.elsewhere ("moved/two.wav");
    ProjectEnvironment::write (moved, "x");
    const auto file = ProjectEnvironment::write (env.library ("Two/Two.kel"), juce::File (fixture ("project_v2.kel")).loadFileAsString());
    {
        const juce::ScopedLock sl (env.songs.lock);
        // Maps the old address to the new one, both as URL strings, which is the form the
        // project's file references are looked up in.
        env.songs.relocatedUrls[juce::URL (juce::File ("/nowhere/two.wav")).toString (true)] = juce::URL (moved).toString (true);
    }

    mix::Project project (file, env.pool);
    project.relocateFiles (env.songs);
    // Read without pumping messages, so relocateFiles must have written the upgraded file before
    // it returned.
    const auto root = parse (file);
    EXPECT_EQ (root["format_version"].toString(), "4");
    EXPECT_TRUE (root.getChildWithName ("Mix").getChildWithName ("EffectBlocks").isValid());
    EXPECT_TRUE (file.loadFileAsString().contains ("moved/two.wav"));
    EXPECT_NE (project.loadMix (env.songs), nullptr);
}
} // namespace
