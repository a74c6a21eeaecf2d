#pragma once

#include "ui/bridge/GeneratedList.h"
#include "ui/bridge/Handle.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace bridge
{
class AudioEngineBridge;

/** The engine's one library of clip transition presets, as the bridge's start-up fetches it.
    Creating the service binds the library's functions (a missing name stops the start-up) and
    fetches the library handle, which lives as long as the engine. GUI thread. */
class ClipTransitionPresetLibraryService
{
public:
    /** The service of the starting bridge, created on the first call; the same one after.
        Throws EngineSymbolMissing naming the first absent function. */
    static std::shared_ptr<ClipTransitionPresetLibraryService> instance (AudioEngineBridge& bridge);

    ClipTransitionPresetLibraryService();

    /** The engine's preset library (null without an engine). */
    Handle<ClipTransitionPresetLibraryHandle> library() const noexcept { return presetLibrary; }

private:
    Handle<ClipTransitionPresetLibraryHandle> presetLibrary;
};

// The UI's operations on presets, over the two binding objects. GUI thread. Preset handles
// belong to the library: the UI never frees one.

using PresetList = GeneratedList<Handle<ClipTransitionPresetHandle>>;

/** The engine's one preset library; always the same one. */
Handle<ClipTransitionPresetLibraryHandle> presetLibraryHandle();
/** The library's presets, each fetched when read; the count is read again on every read, so a
    list kept across a removal yields the presets that remain and never a null handle. */
PresetList presets (Handle<ClipTransitionPresetLibraryHandle> library);
QString presetName (Handle<ClipTransitionPresetHandle> preset);
QString presetId (Handle<ClipTransitionPresetHandle> preset);
std::vector<QString> presetTags (Handle<ClipTransitionPresetHandle> preset);
/** Saves a new preset: an absent state leaves that side out (null to the engine); the length is
    narrowed to 32 bits. Null when the engine could not write it. */
Handle<ClipTransitionPresetHandle> createPreset (Handle<ClipTransitionPresetLibraryHandle> library, const QString& name,
                                                 const std::optional<QString>& introStateXml,
                                                 const std::optional<QString>& outroStateXml, double length,
                                                 bool isEffectBlock = false);
void renamePreset (Handle<ClipTransitionPresetHandle> preset, const QString& newName);
void removePreset (Handle<ClipTransitionPresetLibraryHandle> library, Handle<ClipTransitionPresetHandle> preset);
bool isFactory (Handle<ClipTransitionPresetHandle> preset);
bool hasLength (Handle<ClipTransitionPresetHandle> preset);
double presetLength (Handle<ClipTransitionPresetHandle> preset);
} // namespace bridge
