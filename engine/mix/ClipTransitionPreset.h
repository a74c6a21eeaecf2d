#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace kelvo::mix
{
/** One transition preset: a ".mtp" file holding an intro transition, an outro transition or
    both, with a few tags and the length the editor gave it. Shipped presets lie below the
    shipped assets' "factory_transitions", the user's below the data folder's
    "transition_library".

    The file format: root "TransitionPreset" with "length", "tags" (joined with ", ") and
    "format_version", and optional children "Intro" and "Outro", each holding one "Transition".
    Message thread only. */
class ClipTransitionPreset
{
public:
    explicit ClipTransitionPreset (const juce::File& presetFile, juce::StringArray presetTags = {},
                                   std::optional<double> presetLength = {});

    /** The folders the presets come from (not created, not checked). */
    static juce::File factoryFolder();
    static juce::File userFolder();

    static constexpr const char* fileExtension = ".mtp";

    /** Whether the file lies anywhere below the shipped presets' folder. */
    bool isFactory() const;

    /** The path relative to the shipped or the user's folder ("Builds/Riser.mtp"), else the
        full path. Transitions store it as "presetId". */
    juce::String id() const;

    /** The file name without extension, URL escapes removed ("X%20Fade.mtp" is "X Fade"). */
    juce::String name() const;

    /** Reads only the root element's opening tag: a non-empty "tags" replaces the tags with its
        pieces cut at every comma and space (empty pieces kept, so "intro, outro" gives three);
        "length" gives the length, or none when missing or empty. A file that cannot be read
        changes nothing but the length, which it leaves without value. */
    void parseTagsAndLength();

    /** The file's tree as XML text, brought up to the current version (the file is not
        changed); the empty text for a file of a newer version or one that cannot be read. */
    juce::String stateXml() const;

    /** Moves the file to the legal file name of `newName` in the same folder (numbered when
        taken, also by the preset's own file). A failure, and any attempt on a shipped preset,
        writes "Failed to rename preset to: " with the target path and keeps the file. Returns
        success. */
    bool renameTo (const juce::String& newName);

    const juce::File& getFile() const noexcept { return file; }
    const juce::StringArray& getTags() const noexcept { return tags; }
    const std::optional<double>& getLength() const noexcept { return length; }

private:
    juce::File file;
    juce::StringArray tags;
    std::optional<double> length;
};
} // namespace kelvo::mix
