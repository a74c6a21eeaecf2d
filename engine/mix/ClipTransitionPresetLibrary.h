#pragma once

#include "engine/mix/ClipTransitionPreset.h"

#include <memory>
#include <vector>

namespace kelvo::mix
{
/** The engine's transition presets: the shipped ones, then the user's, then those created or
    duplicated since. Removed presets stay alive, unlisted, until the library goes, so that
    handles the user interface holds keep answering. Message thread only. */
class ClipTransitionPresetLibrary
{
public:
    ClipTransitionPresetLibrary() = default;

    ClipTransitionPresetLibrary (const ClipTransitionPresetLibrary&) = delete;
    ClipTransitionPresetLibrary& operator= (const ClipTransitionPresetLibrary&) = delete;

    /** Replaces the list with one preset per ".mtp" file below the shipped presets' folder, then
        below the user's, each in listing order, with its tags and length read. */
    void fill();

    size_t size() const noexcept { return presets.size(); }

    /** The preset at an index of the list, or null outside it; the library owns it. */
    ClipTransitionPreset* getPreset (size_t index) const noexcept;

    /** Writes a new preset file into the user's folder (created when missing), named after the
        legal file name of `name` (numbered when taken; "Untitled Preset" for a name that makes
        no file name). Intro and outro texts that do not parse count as not given. The tags
        are "intro" and "outro" for the sides given, none with `withoutTags`. When the file
        cannot be written (no folder, no file, a failed write) an error line says so, whatever
        was written is deleted and nothing is listed: returns null, as a preset without its file
        would vanish at the next start. */
    ClipTransitionPreset* createPreset (const juce::String& name, bool withoutTags, const juce::String& introStateXml,
                                        const juce::String& outroStateXml, double length);

    /** Copies the preset's file into the user's folder (numbered when taken) and lists a
        preset for the copy with the same tags and length; on failure writes "Failed to
        duplicat preset to: " with the target path and returns the given preset. */
    ClipTransitionPreset& duplicatePreset (ClipTransitionPreset& preset);

    /** Moves the preset's file to the trash and the preset to the removed list. Shipped presets
        are never moved, and a file that cannot be moved to the trash keeps its preset listed;
        both write an error line. A preset whose file is gone is unlisted at once. A preset that
        is not listed is ignored. Returns whether the preset left the list. */
    bool removePreset (ClipTransitionPreset& preset);

    const std::vector<std::unique_ptr<ClipTransitionPreset>>& getRemovedPresets() const noexcept { return removedPresets; }

private:
    void appendPresetsBelow (const juce::File& folder);

    // Removed presets are destroyed first, then the listed ones.
    std::vector<std::unique_ptr<ClipTransitionPreset>> presets;
    std::vector<std::unique_ptr<ClipTransitionPreset>> removedPresets;
};
} // namespace kelvo::mix
