#include "engine/mix/ClipTransitionPreset.h"

#include "engine/core/DataFolders.h"
#include "engine/core/Log.h"
#include "engine/core/XmlReader.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/mix/ProjectCompatibility.h"
#include "engine/mix/ProjectFileNames.h"
#include "engine/mix/ProjectUpgrade.h"

#include <juce_data_structures/juce_data_structures.h>

namespace kelvo::mix
{
ClipTransitionPreset::ClipTransitionPreset (const juce::File& presetFile, juce::StringArray presetTags,
                                            std::optional<double> presetLength)
    : file (presetFile), tags (std::move (presetTags)), length (presetLength)
{
}

juce::File ClipTransitionPreset::factoryFolder()
{
    return factoryAssetsRootDirectory().getChildFile ("factory_transitions");
}

juce::File ClipTransitionPreset::userFolder()
{
    return userAssetsRootDirectory().getChildFile ("transition_library");
}

bool ClipTransitionPreset::isFactory() const
{
    return file.isAChildOf (factoryFolder());
}

juce::String ClipTransitionPreset::id() const
{
    if (isFactory())
        return file.getRelativePathFrom (factoryFolder());

    if (const auto user = userFolder(); file.isAChildOf (user))
        return file.getRelativePathFrom (user);

    return file.getFullPathName();
}

juce::String ClipTransitionPreset::name() const
{
    return juce::URL::removeEscapeChars (file.getFileNameWithoutExtension());
}

void ClipTransitionPreset::parseTagsAndLength()
{
    const auto root = core::XmlReader::parseOuterElement (file);
    length.reset();

    // Still listed, so that the user sees it and can remove it; its state reads as none.
    if (root == nullptr)
    {
        core::logError ("Could not read preset file: " + file.getFullPathName());
        return;
    }

    if (const auto tagText = root->getStringAttribute (ids::tags); tagText.isNotEmpty())
    {
        tags.clear();
        tags.addTokens (tagText, ", ", "");
    }

    if (const auto lengthText = root->getStringAttribute (ids::length); lengthText.isNotEmpty())
        length = lengthText.getDoubleValue();
}

juce::String ClipTransitionPreset::stateXml() const
{
    const auto xml = core::XmlReader::parse (file);

    if (xml == nullptr)
        return {};

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid() || ProjectCompatibility::formatVersion (tree) > ProjectCompatibility::currentVersion)
        return {};

    // Presets only ever held transitions; version 3 changed their ramps, version 4 nothing a
    // preset holds, so a version-3 preset is only re-stamped.
    if (ProjectCompatibility::formatVersion (tree) <= 2)
    {
        if (auto intro = tree.getChildWithName (ids::intro); intro.isValid())
            upgrade::internal2to3::upgradeTransitionProps (intro, true);

        if (auto outro = tree.getChildWithName (ids::outro); outro.isValid())
            upgrade::internal2to3::upgradeTransitionProps (outro, false);

        ProjectCompatibility::stampFormatVersion (tree, 3);
    }

    if (ProjectCompatibility::formatVersion (tree) <= 3)
        ProjectCompatibility::stampFormatVersion (tree, ProjectCompatibility::currentVersion);

    return tree.toXmlString();
}

bool ClipTransitionPreset::renameTo (const juce::String& newName)
{
    const auto base = safeFileNameFor (newName);

    // A name that makes no ordinary file name ("???", "..", "~") cannot name a preset, whose
    // name is its file's.
    if (base.isEmpty())
    {
        core::logError ("Failed to rename preset to: " + file.getParentDirectory().getFullPathName() + "/"
                        + juce::File::createLegalFileName (newName) + fileExtension);
        return false;
    }

    const auto target = nonexistentNumberedSibling (file.getSiblingFile (base + fileExtension));

    // Shipped presets are part of the installation: renaming one would change it for every
    // user of the program (or of the source tree).
    if (isFactory() || ! file.moveFileTo (target))
    {
        core::logError ("Failed to rename preset to: " + target.getFullPathName());
        return false;
    }

    file = target;
    return true;
}
} // namespace kelvo::mix
