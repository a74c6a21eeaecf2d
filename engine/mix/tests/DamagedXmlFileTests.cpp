/*
 * Writes XML on which a parser can hang or overrun into a temporary project environment, then
 * checks that the project library, the preset library and preset creation still finish and report
 * the damage. The first two tests put one good file beside the damaged ones and tell them apart by
 * name, so they do not depend on listing order. Loading runs in a scope that holds a Watchdog with
 * a two-second limit. The environment has to be built first, because the folders and pools come
 * from it.
 */
#include "ProjectTestSupport.h"

#include "engine/mix/ClipTransitionPreset.h"
#include "engine/mix/ClipTransitionPresetLibrary.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/testing/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using namespace kelvo;
using kelvo::testing::ErrorLines;
using kelvo::testing::ProjectEnvironment;
using namespace std::chrono_literals;

struct Damage
{
    const char* name;
    // Held with an explicit length, since the bytes need not be valid UTF-8: the second row is 11
    // ASCII characters plus 18 bytes of 0xfb, 29 in all.
    std::string bytes;
};

// Inputs on which JUCE's own parser hangs (a processing instruction inside an element) or
// reads past its buffer (lead bytes that step over the terminator).
const std::vector<Damage> damagedDocuments {
    { "Instruction", "<MixProject><?x?>g" },
    { "Utf8", "<MixProject" + std::string (18, '\xfb') },
};

juce::File writeBytes (const juce::File& file, const std::string& bytes)
{
    // Writing a file does not create missing folders, and projects sit in a subfolder of their
    // own, such as Utf8/Utf8.kel.
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

TEST (DamagedXmlFile, ProjectLibraryListsDamagedProjectsAsUnreadableWithoutHanging)
{
    ProjectEnvironment env;
    ProjectEnvironment::write (env.library ("Good/Good.kel"), ProjectEnvironment::envelope ("name=\"Good\""));

    // Filled in the order of damagedDocuments, because the last loop pairs the two by index.
    std::vector<juce::File> damaged;
    for (const auto& row : damagedDocuments)
        damaged.push_back (writeBytes (env.library (juce::String (row.name) + "/" + row.name + ".kel"), row.bytes));

    // Must exist before the library loads anything, so that messages from the load can be among
    // its lines.
    ErrorLines errors;
    mix::ProjectLibrary library (env.pool);
    {
        // The inner scope ends the watchdog once fill() returns, so the checks below do not count
        // against its limit.
        const kelvo::testing::Watchdog watchdog ("ProjectLibrary::fill", 2s);
        library.fill (env.songs);
    }

    ASSERT_EQ (library.size(), damagedDocuments.size() + 1);

    for (size_t i = 0; i < library.size(); ++i)
    {
        auto& project = *library.getProject (i);
        SCOPED_TRACE (project.getMixFile().getFullPathName());
        const auto isDamaged = project.getMixFile().getFileNameWithoutExtension() != "Good";
        EXPECT_EQ (project.isValid(), ! isDamaged);

        if (isDamaged)
        {
            EXPECT_TRUE (errors.lines.contains ("Failed to parse outer element of " + project.getMixFile().getFullPathName()));
            EXPECT_EQ (project.loadMix (env.songs), nullptr);
        }
    }

    // Neither listing nor the failed loadMix() may rewrite a damaged file: its content must still
    // match byte for byte.
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        const auto& bytes = damagedDocuments[i].bytes;
        EXPECT_EQ (bytesOf (damaged[i]), juce::MemoryBlock (bytes.data(), bytes.size())) << damagedDocuments[i].name;
    }
}

TEST (DamagedXmlFile, PresetLibraryListsDamagedPresetsWithoutTagsOrState)
{
    ProjectEnvironment env; // its data folder holds the user presets too
    const auto folder = mix::ClipTransitionPreset::userFolder();
    ProjectEnvironment::write (folder.getChildFile ("Good.mtp"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TransitionPreset tags=\"intro\"/>\n");

    for (const auto& row : damagedDocuments)
        writeBytes (folder.getChildFile (juce::String (row.name) + ".mtp"), row.bytes);

    mix::ClipTransitionPresetLibrary library;
    {
        const kelvo::testing::Watchdog watchdog ("ClipTransitionPresetLibrary::fill", 2s);
        library.fill();
    }

    // Two damaged presets and the good one make three; a damaged file is listed, not dropped.
    // ASSERT stops here, before the loop relies on the entries.
    ASSERT_EQ (library.size(), damagedDocuments.size() + 1);

    for (size_t i = 0; i < library.size(); ++i)
    {
        const auto& preset = *library.getPreset (i);
        SCOPED_TRACE (preset.id());
        // Made anew for each preset, so one slow preset cannot use up the time of the next.
        const kelvo::testing::Watchdog watchdog ("ClipTransitionPreset::stateXml", 2s);

        if (preset.name() == "Good")
        {
            EXPECT_EQ (preset.getTags(), juce::StringArray ("intro"));
            EXPECT_TRUE (preset.stateXml().isNotEmpty());
        }
        else
        {
            EXPECT_TRUE (preset.getTags().isEmpty());
            EXPECT_FALSE (preset.getLength().has_value());
            EXPECT_TRUE (preset.stateXml().isEmpty());
        }
    }
}

TEST (DamagedXmlFile, DamagedStateTextsMakePresetsWithoutThatSide)
{
    ProjectEnvironment env;
    mix::ClipTransitionPresetLibrary library;

    for (const auto& row : damagedDocuments)
    {
        const auto text = juce::String::fromUTF8 (row.bytes.data(), static_cast<int> (row.bytes.size()));
        const kelvo::testing::Watchdog watchdog (row.name, 2s);
        auto* preset = library.createPreset (row.name, false, text, text, 8.0);
        ASSERT_NE (preset, nullptr) << row.name;

        // Text that does not parse gives an invalid tree, and looking up a child in that gives an
        // invalid tree too. An empty state therefore passes, as does one that merely lacks these
        // two children.
        const auto state = juce::ValueTree::fromXml (preset->stateXml());
        EXPECT_FALSE (state.getChildWithName ("Intro").isValid()) << row.name;
        EXPECT_FALSE (state.getChildWithName ("Outro").isValid()) << row.name;
    }
}
} // namespace
