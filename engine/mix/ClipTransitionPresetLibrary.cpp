/*
 * Keeps the list of transition presets matched to preset files on disk. Filling reads the factory
 * folder and then the user folder, while creating, duplicating and removing change the disk first
 * and the list only once that has worked. Presets are held through unique pointers, so a reference
 * handed out stays valid while the list grows, but a refill destroys the listed presets.
 */
#include "engine/mix/ClipTransitionPresetLibrary.h"

#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFileWriter.h"
#include "engine/core/Trash.h"
#include "engine/core/XmlReader.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/mix/ProjectCompatibility.h"
#include "engine/mix/ProjectFileNames.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>

namespace kelvo::mix
{
void ClipTransitionPresetLibrary::fill()
{
    // Pointers obtained from getPreset must not be used across a refill. Removed presets are left
    // alone.
    presets.clear();
    appendPresetsBelow (ClipTransitionPreset::factoryFolder());
    appendPresetsBelow (ClipTransitionPreset::userFolder());
}

void ClipTransitionPresetLibrary::appendPresetsBelow (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    // What an interrupted preset save left goes before the folder is read.
    core::removeStaleTemporaries (folder, juce::String ("*") + ClipTransitionPreset::fileExtension, true);

    for (const auto& file : core::listFolder (folder, true, juce::String ("*") + ClipTransitionPreset::fileExtension,
                                              juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        auto& preset = *presets.emplace_back (std::make_unique<ClipTransitionPreset> (file));
        preset.parseTagsAndLength();
    }
}

ClipTransitionPreset* ClipTransitionPresetLibrary::getPreset (size_t index) const noexcept
{
    // With an empty list index 0 gives null as well, since 0 < 0 is false.
    return index < presets.size() ? presets[index].get() : nullptr;
}

ClipTransitionPreset* ClipTransitionPresetLibrary::createPreset (const juce::String& name, bool withoutTags,
                                                                 const juce::String& introStateXml,
                                                                 const juce::String& outroStateXml, double length)
{
    const auto intro = core::XmlReader::treeFromText (introStateXml);
    const auto outro = core::XmlReader::treeFromText (outroStateXml);

    const auto folder = ClipTransitionPreset::userFolder();
    // The result is not looked at here: without a folder the write below fails, and that is
    // reported.
    folder.createDirectory();

    auto base = safeFileNameFor (name);

    if (base.isEmpty())
        base = "Untitled Preset";

    const auto file = nonexistentNumberedSibling (folder.getChildFile (base + ClipTransitionPreset::fileExtension));

    juce::ValueTree tree (ids::transitionPreset);
    juce::StringArray tags;

    if (intro.isValid())
    {
        juce::ValueTree side (ids::intro);
        side.appendChild (intro, nullptr);
        tree.appendChild (side, nullptr);
        tags.add ("intro");
    }

    if (outro.isValid())
    {
        juce::ValueTree side (ids::outro);
        side.appendChild (outro, nullptr);
        tree.appendChild (side, nullptr);
        tags.add ("outro");
    }

    tree.setProperty (ids::length, length, nullptr);

    // Only the tags go; the intro and outro nodes stay in the tree. With both sides given the
    // property reads "intro, outro", or is empty with withoutTags.
    if (withoutTags)
        tags.clear();

    tree.setProperty (ids::tags, tags.joinIntoString (", "), nullptr);
    // The stamp has to be on the tree before createXml, or the file would lack it.
    ProjectCompatibility::stampFormatVersion (tree, ProjectCompatibility::currentVersion);

    bool written = false;

    // Through a temporary file, so that a crash during the save never leaves a partial preset
    // under the new name.
    if (const auto xml = tree.createXml(); xml != nullptr)
        written = core::writeFileSafely (file, [&xml] (juce::OutputStream& out) { xml->writeTo (out); })
                  == core::SafeWriteResult::written;

    // A tree that gave no XML ends here too, as the flag is then still false.
    if (! written)
    {
        core::logError ("Failed to write preset file: " + file.getFullPathName());
        return nullptr;
    }

    auto& preset = *presets.emplace_back (std::make_unique<ClipTransitionPreset> (file, tags));
    preset.parseTagsAndLength();
    return &preset;
}

// A failure returns the argument itself, so a caller can tell it from a success by comparing
// addresses.
ClipTransitionPreset& ClipTransitionPresetLibrary::duplicatePreset (ClipTransitionPreset& preset)
{
    const auto folder = ClipTransitionPreset::userFolder();
    folder.createDirectory();

    const auto target = nonexistentNumberedSibling (folder.getChildFile (preset.getFile().getFileName()));

    if (! preset.getFile().copyFileTo (target))
    {
        core::logError ("Failed to duplicat preset to: " + target.getFullPathName());
        return preset;
    }

    // Tags and length are taken over from the source, so parseTagsAndLength is not called as it is
    // for a created preset.
    return *presets.emplace_back (std::make_unique<ClipTransitionPreset> (target, preset.getTags(), preset.getLength()));
}

bool ClipTransitionPresetLibrary::removePreset (ClipTransitionPreset& preset)
{
    // Compares addresses, so another preset object for the same file does not match.
    const auto listed = std::find_if (presets.begin(), presets.end(), [&preset] (const auto& p) { return p.get() == &preset; });

    if (listed == presets.end())
        return false;

    const auto& file = preset.getFile();

    // A shipped preset belongs to the installation: trashing it would take it from every user.
    if (preset.isFactory())
    {
        core::logError ("Cannot remove a shipped preset: " + file.getFullPathName());
        return false;
    }

    // A preset whose file could not be trashed stays listed: it would come back at the next
    // start anyway, and the list should say what the disk holds.
    if (file.exists() && ! moveToTrash (file))
    {
        core::logError ("Failed to move preset to trash: " + file.getFullPathName());
        return false;
    }

    // Only the pointer moves, so the caller's reference stays valid. The erase must come second,
    // when it drops just the emptied slot; done first, it would destroy the preset.
    removedPresets.push_back (std::move (*listed));
    presets.erase (listed);
    return true;
}
} // namespace kelvo::mix
