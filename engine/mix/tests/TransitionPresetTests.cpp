/*
 * Runs transition presets, their library and the trash against real files in a temporary data
 * folder that each test builds for itself. The preset tests write XML by hand and compare what the
 * preset object reads from it, while the library tests go through filling, creating, renaming,
 * duplicating and removing, then check both the objects and the disk. A folder fixture must be the
 * first object in a test, because the user folder and the trash are looked up through an
 * environment variable that it redirects.
 */
#include "engine/core/Log.h"
#include "engine/core/Trash.h"
#include "engine/mix/ClipTransitionPreset.h"
#include "engine/mix/ClipTransitionPresetLibrary.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace
{
using namespace kelvo;

/** Data, assets and the desktop trash in one temporary folder. */
class PresetFolders
{
public:
    PresetFolders()
    {
        // The old value has to be read before the next line overwrites it. `folders` is a member,
        // so it already exists when this body runs.
        previousDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        setenv ("XDG_DATA_HOME", folders.elsewhere ("xdg").getFullPathName().toRawUTF8(), 1);
    }

    // The destructor body runs before the members are destroyed, so the variable stops pointing
    // into the temporary folder before `folders` goes.
    ~PresetFolders() { setenv ("XDG_DATA_HOME", previousDataHome.toRawUTF8(), 1); }

    juce::File factory (const juce::String& path) const { return mix::ClipTransitionPreset::factoryFolder().getChildFile (path); }
    juce::File user (const juce::String& path) const { return mix::ClipTransitionPreset::userFolder().getChildFile (path); }
    juce::File trash() const { return folders.elsewhere ("xdg").getChildFile ("Trash"); }

    // Creates the parent folders first, so a caller can name a nested path such as
    // "c/inner/file.txt" directly. Existing content is replaced, and the file is handed back so
    // that a test can write and keep it in one expression.
    static juce::File write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    kelvo::testing::ScopedSongTestFolders folders;
    juce::String previousDataHome;
};

// Pastes the attributes in unescaped, so the caller supplies well-formed XML. An empty argument
// gives a valid root element without attributes.
juce::String presetText (const juce::String& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TransitionPreset " + attributes + "/>\n";
}

TEST (TransitionPreset, TagsLengthAndIdentity)
{
    PresetFolders folders;

    // One file with the state expected after parsing. `tagsBefore` goes into the constructor,
    // which lets a row tell tags that were kept from tags that were read.
    struct Case
    {
        juce::File file;
        juce::String text;
        juce::StringArray tagsBefore;
        juce::StringArray tags;
        // Empty means that the length passed to the constructor must be gone after parsing, not
        // merely left alone.
        std::optional<double> length;
        juce::String id;
        bool factory;
    };

    const auto outside = folders.folders.elsewhere ("Loose.mtp");
    // "intro, outro" is expected as three entries, the middle one empty, as splitting at both the
    // comma and the space gives. Empty or unreadable tags keep the earlier ones ("kept", "old"),
    // whereas an empty, absent or unreadable length clears the earlier length. The id is the path
    // relative to the factory or user folder, and the full path for a file outside both.
    const Case cases[] = {
        { folders.user ("A.mtp"), presetText ("tags=\"intro\" length=\"32\""), {}, { "intro" }, 32.0, "A.mtp", false },
        { folders.user ("B.mtp"), presetText ("tags=\"intro, outro\" length=\"8\""), {}, { "intro", "", "outro" }, 8.0, "B.mtp", false },
        { folders.user ("C.mtp"), presetText ("tags=\"\" length=\"\""), { "kept" }, { "kept" }, std::nullopt, "C.mtp", false },
        { folders.factory ("Builds/Riser.mtp"), presetText ("length=\"4\""), {}, {}, 4.0, "Builds/Riser.mtp", true },
        { folders.user ("Riser.mtp"), presetText (""), {}, {}, std::nullopt, "Riser.mtp", false },
        { outside, presetText ("tags=\"outro\""), {}, { "outro" }, std::nullopt, outside.getFullPathName(), false },
        { folders.user ("Broken.mtp"), "not xml at all <", { "old" }, { "old" }, std::nullopt, "Broken.mtp", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        PresetFolders::write (c.file, c.text);
        // No row expects 99, so a length left over from the constructor fails the comparison.
        mix::ClipTransitionPreset preset (c.file, c.tagsBefore, 99.0);
        preset.parseTagsAndLength();

        EXPECT_EQ (preset.getTags(), c.tags);
        EXPECT_EQ (preset.getLength(), c.length);
        EXPECT_EQ (preset.id(), c.id);
        EXPECT_EQ (preset.isFactory(), c.factory);
    }

    // These two files are never written: the name comes from the file name alone, with "%20" and
    // "+" both read as a space.
    EXPECT_EQ (mix::ClipTransitionPreset (folders.user ("X%20Fade.mtp")).name(), "X Fade");
    EXPECT_EQ (mix::ClipTransitionPreset (folders.user ("Big+Drop.mtp")).name(), "Big Drop");
}

TEST (TransitionPresetLibrary, FillListsShippedFirstAndMalformedFilesToo)
{
    PresetFolders folders;
    PresetFolders::write (folders.user ("Mine.mtp"), presetText ("tags=\"outro\""));
    PresetFolders::write (folders.user ("Damaged.mtp"), "");
    // Written after the user presets yet expected at index 0, so creation order cannot explain the
    // result.
    PresetFolders::write (folders.factory ("X%20Fade.mtp"), presetText ("tags=\"intro, outro\" length=\"16\""));
    PresetFolders::write (folders.user ("notes.txt"), "not a preset");

    mix::ClipTransitionPresetLibrary library;
    library.fill();

    // Four files were written and three count: the empty .mtp file is listed, the .txt file is
    // not. The assertion ends the test here on a wrong size, before the indexed presets are
    // dereferenced.
    ASSERT_EQ (library.size(), 3u);
    EXPECT_EQ (library.getPreset (0)->id(), "X%20Fade.mtp");
    EXPECT_TRUE (library.getPreset (0)->isFactory());
    // The order of the two user presets between themselves is left open; just their origin is
    // checked.
    EXPECT_FALSE (library.getPreset (1)->isFactory());
    EXPECT_FALSE (library.getPreset (2)->isFactory());
    EXPECT_EQ (library.getPreset (3), nullptr);
}

TEST (TransitionPresetLibrary, CreatedFilesHoldTheSidesTagsAndVersion)
{
    PresetFolders folders;
    mix::ClipTransitionPresetLibrary library;

    const auto intro = juce::ValueTree ("Transition").setProperty ("rangeOnMix", "0,8", nullptr).toXmlString();
    const auto outro = juce::ValueTree ("Transition").setProperty ("rangeOnMix", "8,16", nullptr).toXmlString();

    // The references are used after further presets are created, so the library has to keep its
    // presets at fixed addresses while it grows.
    auto& both = *library.createPreset ("Swap", false, intro, outro, 16.0);
    auto& again = *library.createPreset ("Swap", false, intro, {}, 8.0);
    // With the flag set the preset gets no tags even though it has an intro side. The outro text
    // does not parse, and the preset is still created, without an Outro child.
    auto& block = *library.createPreset ("Block", true, intro, "not xml", 4.0);

    const auto text = both.getFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto tree = juce::ValueTree::fromXml (text);
    EXPECT_EQ (tree.getType().toString(), "TransitionPreset");
    EXPECT_EQ (tree["format_version"].toString(), "4");
    EXPECT_EQ (tree["tags"].toString(), "intro, outro");
    // The order of the attributes is checked too, not just their values.
    EXPECT_EQ (tree.getPropertyName (0).toString(), "length");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "tags");
    EXPECT_EQ (tree.getPropertyName (2).toString(), "format_version");
    EXPECT_TRUE (tree.getChildWithName ("Intro").getChildWithName ("Transition").isValid());
    EXPECT_TRUE (tree.getChildWithName ("Outro").getChildWithName ("Transition").isValid());

    // The single space after the comma in the file shows up here as the empty middle entry.
    EXPECT_EQ (both.getTags(), juce::StringArray ({ "intro", "", "outro" }));
    EXPECT_EQ (both.getLength(), 16.0);
    EXPECT_EQ (again.name(), "Swap (2)");
    EXPECT_EQ (again.getTags(), juce::StringArray ({ "intro" }));
    EXPECT_TRUE (block.getTags().isEmpty());
    EXPECT_FALSE (juce::ValueTree::fromXml (block.getFile().loadFileAsString()).getChildWithName ("Outro").isValid());

    // A name that makes no file name still lands in the user's folder.
    for (const auto* unsafe : { "???", "..", "~" })
        EXPECT_TRUE (library.createPreset (unsafe, false, intro, {}, 1.0)->getFile().isAChildOf (folders.user ({}))) << unsafe;

    // Renaming to its own name numbers it, as any taken name.
    EXPECT_TRUE (both.renameTo ("Swap"));
    // "Swap" and "Swap (2)" are both taken at this point, the first by this very preset, so the
    // next free number is 3.
    EXPECT_EQ (both.name(), "Swap (3)");
    // Creating a preset accepts "~", but renaming to it is refused and must leave the current name
    // as it was.
    EXPECT_FALSE (both.renameTo ("~"));
    EXPECT_EQ (both.name(), "Swap (3)");
}

TEST (TransitionPreset, StateXmlIsUpgradedAndNewerVersionsGiveNothing)
{
    PresetFolders folders;
    // Builds one side with a ramp whose start and end are both -1, the values the upgrade is
    // expected to replace in an old file.
    const auto rampSide = [] (const char* side) {
        return juce::String ("<") + side + "><Transition><Volume id=\"volume\"><EffectAutomationList>"
               + "<EffectParameterAutomation targetId=\"level\"><CrossoverRamp start=\"-1\" end=\"-1\"/>"
               + "</EffectParameterAutomation></EffectAutomationList></Volume></Transition></" + side + ">";
    };

    // Has no format_version, which is what makes it an old file for the upgrade.
    const auto old = PresetFolders::write (folders.user ("Old.mtp"), "<TransitionPreset tags=\"intro, outro\">" + rampSide ("Intro")
                                                                          + rampSide ("Outro") + "</TransitionPreset>");
    const auto bytes = old.loadFileAsString();
    const auto upgraded = juce::ValueTree::fromXml (mix::ClipTransitionPreset (old).stateXml());

    EXPECT_EQ (upgraded["format_version"].toString(), "4");
    // Steps from the side through Transition, Volume, EffectAutomationList and
    // EffectParameterAutomation to the ramp. A missing level yields an invalid tree whose
    // properties read as 0, so the values of 1 below also prove that the path exists.
    const auto ramp = [&upgraded] (const char* side) {
        return upgraded.getChildWithName (side).getChild (0).getChild (0).getChild (0).getChild (0).getChild (0);
    };
    // The same -1 pair becomes 0 to 1 on the intro side and 1 to 0 on the outro side.
    EXPECT_EQ (static_cast<double> (ramp ("Intro")["start"]), 0.0);
    EXPECT_EQ (static_cast<double> (ramp ("Intro")["end"]), 1.0);
    EXPECT_EQ (static_cast<double> (ramp ("Outro")["start"]), 1.0);
    EXPECT_EQ (static_cast<double> (ramp ("Outro")["end"]), 0.0);
    // The upgrade happens in the returned text; the file on disk keeps its content.
    EXPECT_EQ (old.loadFileAsString(), bytes);

    const auto v3 = PresetFolders::write (folders.user ("Three.mtp"), "<TransitionPreset format_version=\"3\">" + rampSide ("Intro")
                                                                         + "</TransitionPreset>");
    const auto restamped = juce::ValueTree::fromXml (mix::ClipTransitionPreset (v3).stateXml());
    EXPECT_EQ (restamped["format_version"].toString(), "4");
    // Version 3 gets the new version number but its ramp values stay, so -1 is replaced just in
    // the file without a version.
    EXPECT_EQ (restamped.getChildWithName ("Intro").getChild (0).getChild (0).getChild (0).getChild (0).getChild (0)["start"].toString(), "-1");

    // One above the current version 4. It gives empty text, the same answer as a file that does
    // not exist.
    const auto v5 = PresetFolders::write (folders.user ("Five.mtp"), presetText ("format_version=\"5\""));
    EXPECT_TRUE (mix::ClipTransitionPreset (v5).stateXml().isEmpty());
    EXPECT_TRUE (mix::ClipTransitionPreset (folders.user ("Missing.mtp")).stateXml().isEmpty());
}

TEST (TransitionPresetLibrary, RemovedPresetsGoToTheTrashButShippedOnesStay)
{
    PresetFolders folders;
    PresetFolders::write (folders.factory ("Shipped.mtp"), presetText ("tags=\"intro\""));
    PresetFolders::write (folders.user ("Mine.mtp"), presetText ("tags=\"outro\" length=\"8\""));

    mix::ClipTransitionPresetLibrary library;
    library.fill();
    ASSERT_EQ (library.size(), 2u);
    auto* shipped = library.getPreset (0);
    auto* mine = library.getPreset (1);

    // Declared before the capture that refers to it, so it outlives the capture.
    juce::StringArray errors;
    const core::ScopedLogCapture capture ([&errors] (auto kind, const juce::String& line) {
        if (kind == core::ScopedLogCapture::Kind::error)
            errors.add (line);
    });

    EXPECT_TRUE (library.removePreset (*mine));
    ASSERT_EQ (library.size(), 1u);
    // The pointer is used after the removal: the library must keep a removed preset alive, with
    // its name and tags, although it no longer counts it.
    EXPECT_EQ (mine->name(), "Mine");
    EXPECT_EQ (mine->getTags(), juce::StringArray ({ "outro" }));
    EXPECT_FALSE (folders.user ("Mine.mtp").exists());

    // The trash keeps the moved file under "files" and a record of the same name plus ".trashinfo"
    // under "info".
    const auto trashed = folders.trash().getChildFile ("files/Mine.mtp");
    const auto info = folders.trash().getChildFile ("info/Mine.mtp.trashinfo").loadFileAsString();
    EXPECT_TRUE (trashed.existsAsFile());
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath="));
    EXPECT_TRUE (info.contains ("\nDeletionDate="));
    EXPECT_TRUE (errors.isEmpty());

    EXPECT_FALSE (library.removePreset (*shipped));
    EXPECT_TRUE (folders.factory ("Shipped.mtp").existsAsFile());
    EXPECT_EQ (library.size(), 1u);
    // The refused removal logs exactly one error, which takes index 0 in `errors`.
    EXPECT_EQ (errors.size(), 1);

    // Duplicating a shipped preset makes a user preset; a failed copy returns the original.
    auto& copy = library.duplicatePreset (*shipped);
    EXPECT_FALSE (copy.isFactory());
    EXPECT_EQ (copy.getTags(), juce::StringArray ({ "intro" }));
    // With its source file gone the next duplication must fail, and the address comparison shows
    // that the original object comes back.
    folders.factory ("Shipped.mtp").deleteFile();
    EXPECT_EQ (&library.duplicatePreset (*shipped), shipped);
    // Index 1, since the refused removal logged first. An index past the end gives an empty
    // string, so a missing line fails the check without a crash.
    EXPECT_TRUE (errors[1].contains ("Failed to duplicat preset to: "));
}

TEST (Trash, NamesInUseAreNumberedAndFoldersMoveWhole)
{
    PresetFolders folders;
    const auto first = PresetFolders::write (folders.folders.elsewhere ("a/Same name.txt"), "one");
    const auto second = PresetFolders::write (folders.folders.elsewhere ("b/Same name.txt"), "two");
    PresetFolders::write (folders.folders.elsewhere ("c/inner/file.txt"), "three");

    EXPECT_TRUE (moveToTrash (first));
    // Both files have the same name in different folders. The number goes before the extension,
    // giving "Same name.2.txt", so the first file is not overwritten.
    EXPECT_TRUE (moveToTrash (second));
    EXPECT_TRUE (moveToTrash (folders.folders.elsewhere ("c")));
    EXPECT_FALSE (moveToTrash (folders.folders.elsewhere ("nothing here")));

    const auto files = folders.trash().getChildFile ("files");
    EXPECT_EQ (files.getChildFile ("Same name.txt").loadFileAsString(), "one");
    EXPECT_EQ (files.getChildFile ("Same name.2.txt").loadFileAsString(), "two");
    EXPECT_EQ (files.getChildFile ("c/inner/file.txt").loadFileAsString(), "three");
    EXPECT_FALSE (first.exists());

    const auto info = folders.trash().getChildFile ("info/Same name.txt.trashinfo").loadFileAsString();
    // The recorded path is percent-encoded, so the space appears as "%20". The trailing line break
    // makes sure that nothing follows the name.
    EXPECT_TRUE (info.contains ("Path=" + first.getParentDirectory().getFullPathName() + "/Same%20name.txt\n")) << info;
    EXPECT_TRUE (folders.trash().getChildFile ("info/c.trashinfo").existsAsFile());
}
} // namespace
