/*
 * Drives the clip transition preset functions of the C interface against an engine and real preset
 * files in temporary folders. Presets enter the library in two ways: a test writes files and calls
 * fill(), or it calls create(), which writes the file itself. The tests then read back through
 * handles and compare with the files on disk and the error lines logged meanwhile. The folders
 * must be in place before the engine starts, so the fixture holds them as a member and starts the
 * engine in SetUp.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_transition_preset.h"

#include "engine/core/Log.h"
#include "engine/mix/ClipTransitionPreset.h"
#include "engine/testing/SongTestFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::testing
{
namespace
{
/** Data, assets and the desktop trash in one temporary folder, set before the engine starts. */
class PresetTestFolders
{
public:
    // The member folders is already built when this body runs, so elsewhere() can be used here.
    PresetTestFolders()
    {
        previousDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        // The desktop trash lies under XDG_DATA_HOME, so a removed preset lands in xdg/Trash/files
        // here and not in the trash of whoever runs the tests. The last argument, 1, replaces a
        // value that is already set.
        setenv ("XDG_DATA_HOME", folders.elsewhere ("xdg").getFullPathName().toRawUTF8(), 1);
    }

    // This body runs before the members are destroyed, so previousDataHome can still be read.
    ~PresetTestFolders() { setenv ("XDG_DATA_HOME", previousDataHome.toRawUTF8(), 1); }

    // The path may name a subfolder, as in "Builds/Riser.mtp"; an empty path gives the preset
    // folder itself.
    static juce::File factory (const juce::String& path) { return mix::ClipTransitionPreset::factoryFolder().getChildFile (path); }
    static juce::File user (const juce::String& path) { return mix::ClipTransitionPreset::userFolder().getChildFile (path); }
    juce::File trashed (const juce::String& name) const { return folders.elsewhere ("xdg/Trash/files").getChildFile (name); }

    // Attributes and children go into the file unescaped, so they must already be valid XML.
    static void write (const juce::File& file, const juce::String& attributes, const juce::String& children = {})
    {
        // Creates missing parents too, which a first preset or one in a subfolder needs.
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TransitionPreset " + attributes + ">" + children
                              + "</TransitionPreset>\n");
    }

private:
    ScopedSongTestFolders folders;
    juce::String previousDataHome;
};

std::vector<std::string> tagsOf (ClipTransitionPresetHandle preset)
{
    std::vector<std::string> tags;
    // The index stays below numTags because a tag out of range is null, and a std::string must not
    // be built from null.
    for (int64_t i = 0; i < mixClipTransitionPreset_numTags (preset); ++i)
        tags.emplace_back (mixClipTransitionPreset_tag (preset, i));
    return tags;
}

// A minimal side for create(): it parses to a Transition node, which is enough for the preset to
// get that side.
const juce::String transitionXml = "<Transition rangeOnMix=\"0,8\"/>";

// Fixture that gives each test its own folders, the engine's preset library and a list of the
// errors logged.
class TransitionPresetInterfaceTest : public FakeRuntimeEngineTest
{
protected:
    // A member is built before SetUp runs and destroyed after TearDown, so the folders outlast
    // both.
    PresetTestFolders folders;
    ClipTransitionPresetLibraryHandle library = nullptr;
    juce::StringArray errors;
    // Declared after errors, so it is destroyed first and its callback cannot add to a list that
    // is gone.
    core::ScopedLogCapture capture { [this] (auto kind, const juce::String& line) {
        if (kind == core::ScopedLogCapture::Kind::error)
            errors.add (line);
    } };

    void SetUp() override
    {
        // Must come first: the library handle below is the address of a member of the engine.
        FakeRuntimeEngineTest::SetUp();
        library = clipTransitionPresetLibrary_instance();
        ASSERT_EQ (reinterpret_cast<void*> (library), &engine().transitionPresetLibrary);
        errors.clear();   // only this test's lines count
    }

    /** Lists what the folders hold, as the engine's data load does. */
    void fill() { engine().transitionPresetLibrary.fill(); }

    // Goes through the interface. The result is null when the preset file cannot be written.
    ClipTransitionPresetHandle create (const char* name, float length, bool isEffectBlock, const char* intro, const char* outro)
    {
        return clipTransitionPresetLibrary_createPreset (library, name, length, isEffectBlock, intro, outro);
    }
};

TEST_F (TransitionPresetInterfaceTest, ListedPresetsReadThroughTheInterface)
{
    // The three files differ in how their names are escaped (%20, +, a subfolder), in whether they
    // state a length, and in their format version.
    PresetTestFolders::write (PresetTestFolders::factory ("X%20Fade.mtp"), "tags=\"intro, outro\" format_version=\"4\"");
    PresetTestFolders::write (PresetTestFolders::factory ("Builds/Riser.mtp"), "length=\"4\" tags=\"outro\"");
    PresetTestFolders::write (PresetTestFolders::user ("Big+Drop.mtp"), "length=\"2.5\" tags=\"intro\" format_version=\"5\"");
    fill();

    struct Row
    {
        std::string id, name;
        bool factory;
        std::vector<std::string> tags;
        bool hasLength;
        // Reads 0.0 when hasLength is false.
        double length;
    };
    // The id keeps the path as it is on disk, while the name drops folder and extension and is
    // unescaped. In "intro, outro" the comma and the space each split, so an empty tag stands
    // between them and "outro" has index 2.
    const Row rows[] = {
        { "X%20Fade.mtp", "X Fade", true, { "intro", "", "outro" }, false, 0.0 },
        { "Builds/Riser.mtp", "Riser", true, { "outro" }, true, 4.0 },
        { "Big+Drop.mtp", "Big Drop", false, { "intro" }, true, 2.5 },
    };

    // The walk of a folder has no fixed order, but shipped presets come before the user's.
    ASSERT_EQ (clipTransitionPresetLibrary_numPresets (library), 3);
    // The two shipped presets take indices 0 and 1 in either order, so only index 2 is certain.
    EXPECT_EQ (takeText (mixClipTransitionPreset_id (clipTransitionPresetLibrary_preset (library, 2))), "Big+Drop.mtp");
    ClipTransitionPresetHandle crossfade = nullptr;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        ClipTransitionPresetHandle preset = nullptr;
        // Looks the preset up by id, since the position of a shipped one is not fixed.
        for (int64_t i = 0; i < 3; ++i)
            if (takeText (mixClipTransitionPreset_id (clipTransitionPresetLibrary_preset (library, i))) == row.id)
                preset = clipTransitionPresetLibrary_preset (library, i);
        ASSERT_NE (preset, nullptr);
        if (row.id == "X%20Fade.mtp")
            crossfade = preset;

        EXPECT_EQ (takeText (mixClipTransitionPreset_name (preset)), row.name);
        EXPECT_EQ (mixClipTransitionPreset_isFactory (preset), row.factory);
        EXPECT_EQ (tagsOf (preset), row.tags);
        EXPECT_EQ (mixClipTransitionPreset_hasLength (preset), row.hasLength);
        EXPECT_EQ (mixClipTransitionPreset_length (preset), row.length);
    }

    // A tag is the preset's own text: the same address every time, never a copy to free.
    const char* tag = mixClipTransitionPreset_tag (crossfade, 2);
    // On char pointers EXPECT_EQ compares addresses, not text, which is what is wanted here.
    EXPECT_EQ (tag, mixClipTransitionPreset_tag (crossfade, 2));
    EXPECT_EQ (tag, reinterpret_cast<mix::ClipTransitionPreset*> (crossfade)->getTags()[2].toRawUTF8());

    // Only the current format is read; the newer file gives nothing.
    const auto state = juce::ValueTree::fromXml (takeText (mixClipTransitionPreset_stateXml (crossfade)));
    EXPECT_EQ (state.getType().toString(), "TransitionPreset");
    // Index 2 is Big+Drop.mtp with format 5: it is listed with name, tags and length, yet its
    // state is empty.
    EXPECT_EQ (takeText (mixClipTransitionPreset_stateXml (clipTransitionPresetLibrary_preset (library, 2))), "");
}

TEST_F (TransitionPresetInterfaceTest, BadHandlesAndIndicesGiveNothing)
{
    PresetTestFolders::write (PresetTestFolders::user ("One.mtp"), "tags=\"intro\"");
    fill();
    auto* preset = clipTransitionPresetLibrary_preset (library, 0);
    ASSERT_NE (preset, nullptr);

    // With one preset holding one tag, only index 0 is valid. The extremes catch a range check
    // made after narrowing: the int64_t minimum cut to 32 bits is 0, which would pass.
    for (const int64_t index : { int64_t { -1 }, int64_t { 1 }, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min() })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (clipTransitionPresetLibrary_preset (library, index), nullptr);
        EXPECT_EQ (mixClipTransitionPreset_tag (preset, index), nullptr);
    }

    EXPECT_EQ (clipTransitionPresetLibrary_numPresets (nullptr), 0);
    EXPECT_EQ (clipTransitionPresetLibrary_preset (nullptr, 0), nullptr);
    EXPECT_EQ (clipTransitionPresetLibrary_createPreset (nullptr, "X", 1.0f, false, nullptr, nullptr), nullptr);
    EXPECT_EQ (clipTransitionPresetLibrary_duplicatePreset (library, nullptr), nullptr);
    clipTransitionPresetLibrary_removePreset (library, nullptr);
    // The preset is valid but the library is null, so the count below must still be 1.
    clipTransitionPresetLibrary_removePreset (nullptr, preset);
    EXPECT_EQ (clipTransitionPresetLibrary_numPresets (library), 1);

    EXPECT_EQ (takeText (mixClipTransitionPreset_id (nullptr)), "");
    EXPECT_EQ (takeText (mixClipTransitionPreset_name (nullptr)), "");
    EXPECT_EQ (takeText (mixClipTransitionPreset_stateXml (nullptr)), "");
    EXPECT_FALSE (mixClipTransitionPreset_isFactory (nullptr));
    EXPECT_EQ (mixClipTransitionPreset_numTags (nullptr), 0);
    EXPECT_EQ (mixClipTransitionPreset_tag (nullptr, 0), nullptr);
    EXPECT_FALSE (mixClipTransitionPreset_hasLength (nullptr));
    EXPECT_EQ (mixClipTransitionPreset_length (nullptr), 0.0);
    mixClipTransitionPreset_renameTo (nullptr, "Else");
    // None of the calls above logs an error either.
    EXPECT_TRUE (errors.isEmpty());
}

TEST_F (TransitionPresetInterfaceTest, CreatedPresetsCarryTheirSidesTagsAndLength)
{
    // The rows keep c_str() pointers into this string, so it must outlive them.
    const auto intro = transitionXml.toStdString();

    struct Row
    {
        const char* name;
        float length;
        bool isEffectBlock;
        const char* intro;
        const char* outro;
        std::string expectedName;
        std::vector<std::string> tags;
        double expectedLength;
        bool hasIntro, hasOutro;
    };
    // Order matters: the second "Swap" becomes "Swap (2)" because the first is already listed. An
    // effect block gets no tags even with an intro, text that is not XML counts as no side, and a
    // NaN or infinite length is stored as 0.
    const Row rows[] = {
        { "Swap", 2.5f, false, intro.c_str(), intro.c_str(), "Swap", { "intro", "", "outro" }, 2.5, true, true },
        { "Swap", 8.0f, false, nullptr, intro.c_str(), "Swap (2)", { "outro" }, 8.0, false, true },
        { "Block", 4.0f, true, intro.c_str(), "not xml", "Block", {}, 4.0, true, false },
        { nullptr, 1.0f, false, nullptr, nullptr, "Untitled Preset", {}, 1.0, false, false },
        { "Odd", std::numeric_limits<float>::quiet_NaN(), false, intro.c_str(), nullptr, "Odd", { "intro" }, 0.0, true, false },
        { "Far", -std::numeric_limits<float>::infinity(), false, intro.c_str(), nullptr, "Far", { "intro" }, 0.0, true, false },
    };

    int64_t expectedCount = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.expectedName);
        auto* preset = create (row.name, row.length, row.isEffectBlock, row.intro, row.outro);
        ASSERT_NE (preset, nullptr);
        ++expectedCount;

        EXPECT_EQ (clipTransitionPresetLibrary_numPresets (library), expectedCount);
        // A new preset goes to the end of the list.
        EXPECT_EQ (clipTransitionPresetLibrary_preset (library, expectedCount - 1), preset);
        EXPECT_EQ (takeText (mixClipTransitionPreset_name (preset)), row.expectedName);
        EXPECT_EQ (takeText (mixClipTransitionPreset_id (preset)), row.expectedName + ".mtp");
        EXPECT_FALSE (mixClipTransitionPreset_isFactory (preset));
        EXPECT_EQ (tagsOf (preset), row.tags);
        EXPECT_TRUE (mixClipTransitionPreset_hasLength (preset));
        EXPECT_EQ (mixClipTransitionPreset_length (preset), row.expectedLength);
        EXPECT_TRUE (PresetTestFolders::user (row.expectedName + ".mtp").existsAsFile());

        const auto state = juce::ValueTree::fromXml (takeText (mixClipTransitionPreset_stateXml (preset)));
        EXPECT_EQ (state["format_version"].toString(), "4");
        // A missing Intro gives an invalid tree, whose own child lookup is invalid too, so no
        // separate check is needed.
        EXPECT_EQ (state.getChildWithName ("Intro").getChildWithName ("Transition").isValid(), row.hasIntro);
        EXPECT_EQ (state.getChildWithName ("Outro").getChildWithName ("Transition").isValid(), row.hasOutro);
    }
    // Bad XML, a null name and lengths that are not finite are accepted without an error line.
    EXPECT_TRUE (errors.isEmpty());
}

TEST_F (TransitionPresetInterfaceTest, AnUnwritablePresetIsNeitherListedNorLeftOnDisk)
{
    // The user's preset folder cannot be made where a file lies.
    const auto blocker = PresetTestFolders::user ({});
    // Makes only the parent, leaving the path of the preset folder free for the blocking file.
    blocker.getParentDirectory().createDirectory();
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    EXPECT_EQ (create ("Lost", 8.0f, false, transitionXml.toRawUTF8(), nullptr), nullptr);
    EXPECT_EQ (clipTransitionPresetLibrary_numPresets (library), 0);
    ASSERT_EQ (errors.size(), 1);
    EXPECT_EQ (errors[0], "Failed to write preset file: " + blocker.getChildFile ("Lost.mtp").getFullPathName());
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");

    // Once the folder can be made, the same name is free.
    blocker.deleteFile();
    auto* preset = create ("Lost", 8.0f, false, transitionXml.toRawUTF8(), nullptr);
    ASSERT_NE (preset, nullptr);
    // Had the failed attempt stayed listed, this name would have been numbered, as "Swap (2)" is.
    EXPECT_EQ (takeText (mixClipTransitionPreset_name (preset)), "Lost");
}

TEST_F (TransitionPresetInterfaceTest, RemoveDuplicateAndRenameKeepHandlesUsable)
{
    PresetTestFolders::write (PresetTestFolders::factory ("Shipped.mtp"), "tags=\"intro, outro\"");
    PresetTestFolders::write (PresetTestFolders::user ("Mine.mtp"), "length=\"8\" tags=\"outro\"");
    fill();
    // Shipped presets come first, so with one of each the order is known: 0 is shipped, 1 is the
    // user's.
    auto* shipped = clipTransitionPresetLibrary_preset (library, 0);
    auto* mine = clipTransitionPresetLibrary_preset (library, 1);

    // A shipped preset is copied into the user's folder, where it counts as the user's own.
    auto* copy = clipTransitionPresetLibrary_duplicatePreset (library, shipped);
    ASSERT_NE (copy, shipped);
    EXPECT_FALSE (mixClipTransitionPreset_isFactory (copy));
    EXPECT_EQ (tagsOf (copy), tagsOf (shipped));
    EXPECT_EQ (clipTransitionPresetLibrary_numPresets (library), 3);

    // Renaming to its own name numbers it; a name that makes no file name keeps it.
    mixClipTransitionPreset_renameTo (copy, "Shipped");
    EXPECT_EQ (takeText (mixClipTransitionPreset_id (copy)), "Shipped (2).mtp");
    // Null makes no file name, so the rename fails with the one error checked below.
    mixClipTransitionPreset_renameTo (copy, nullptr);
    EXPECT_EQ (takeText (mixClipTransitionPreset_name (copy)), "Shipped (2)");
    ASSERT_EQ (errors.size(), 1);
    EXPECT_TRUE (errors[0].startsWith ("Failed to rename preset to: "));

    clipTransitionPresetLibrary_removePreset (library, mine);
    EXPECT_EQ (clipTransitionPresetLibrary_numPresets (library), 2);
    // The copy moves from index 2 to 1 when the preset before it goes.
    EXPECT_EQ (clipTransitionPresetLibrary_preset (library, 1), copy);
    // The handle of a removed preset still reads its name, tags and length; only the list entry
    // and the file in the preset folder are gone.
    EXPECT_EQ (takeText (mixClipTransitionPreset_name (mine)), "Mine");
    EXPECT_EQ (tagsOf (mine), std::vector<std::string> { "outro" });
    EXPECT_EQ (mixClipTransitionPreset_length (mine), 8.0);
    EXPECT_TRUE (folders.trashed ("Mine.mtp").existsAsFile());

    // Removing it again, or removing a shipped preset, changes nothing.
    clipTransitionPresetLibrary_removePreset (library, mine);
    clipTransitionPresetLibrary_removePreset (library, shipped);
    EXPECT_EQ (clipTransitionPresetLibrary_numPresets (library), 2);
    EXPECT_TRUE (PresetTestFolders::factory ("Shipped.mtp").existsAsFile());
}
} // namespace
} // namespace kelvo::testing
