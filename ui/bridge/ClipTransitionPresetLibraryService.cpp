/*
 * Turns the engine's preset calls into free functions over two shared binding objects,
 * PresetLibraryFunctions for calls on the library and PresetFunctions for calls on one preset, and
 * keeps the library handle in a service. Handles pass through as they are, while texts are
 * converted on the way. The list from presets() asks the engine when it is read, so it holds no
 * presets of its own.
 */
#include "ui/bridge/ClipTransitionPresetLibraryService.h"

#include "ui/bridge/EngineText.h"
#include "ui/bridge/PresetFunctions.h"
#include "ui/bridge/PresetLibraryFunctions.h"
#include "ui/bridge/Utf8Arg.h"

namespace bridge
{
std::shared_ptr<ClipTransitionPresetLibraryService> ClipTransitionPresetLibraryService::instance (AudioEngineBridge& bridge)
{
    // One service per bridge; the program has one bridge, tests start several in turn.
    static std::shared_ptr<ClipTransitionPresetLibraryService> service;
    static const AudioEngineBridge* serviceBridge = nullptr;
    // A call with another bridge replaces the service, and the new one fetches the library handle
    // again; a caller still holding the earlier shared_ptr keeps that object alive.
    if (service == nullptr || serviceBridge != &bridge)
    {
        service = std::make_shared<ClipTransitionPresetLibraryService>();
        serviceBridge = &bridge;
    }
    return service;
}

ClipTransitionPresetLibraryService::ClipTransitionPresetLibraryService() : presetLibrary (presetLibraryHandle())
{
}

Handle<ClipTransitionPresetLibraryHandle> presetLibraryHandle()
{
    return PresetLibraryFunctions::shared().instance();
}

PresetList presets (Handle<ClipTransitionPresetLibraryHandle> library)
{
    // A null library gives an empty list without asking the engine for anything.
    if (library.isNull())
        return {};
    auto& functions = PresetLibraryFunctions::shared();
    // The list can outlive this call, so both callbacks hold their own copy of the library handle.
    return PresetList ([&functions, library] { return functions.numPresets (library); },
                       [&functions, library] (std::int64_t i) -> std::optional<Handle<ClipTransitionPresetHandle>> {
                           const auto preset = functions.preset (library, i);
                           // A null handle from the engine becomes nullopt, which is how the list
                           // learns that there is no preset at this index.
                           if (preset.isNull())
                               return std::nullopt;
                           return preset;
                       });
}

QString presetName (Handle<ClipTransitionPresetHandle> preset)
{
    return EngineText (PresetFunctions::shared().name (preset));
}

QString presetId (Handle<ClipTransitionPresetHandle> preset)
{
    return EngineText (PresetFunctions::shared().id (preset));
}

std::vector<QString> presetTags (Handle<ClipTransitionPresetHandle> preset)
{
    auto& functions = PresetFunctions::shared();
    std::vector<QString> tags;
    const auto count = functions.numTags (preset);
    // The engine keeps ownership of each tag's text, hence borrowedText here and not the
    // EngineText used for the fresh name and id.
    for (std::int64_t i = 0; i < count; ++i)
        tags.push_back (borrowedText (functions.tag (preset, i)));
    return tags;
}

Handle<ClipTransitionPresetHandle> createPreset (Handle<ClipTransitionPresetLibraryHandle> library, const QString& name,
                                                 const std::optional<QString>& introStateXml,
                                                 const std::optional<QString>& outroStateXml, double length,
                                                 bool isEffectBlock)
{
    // The three encoded texts are named locals because get() hands out raw pointers, which have to
    // stay valid until the engine call below returns.
    const Utf8Arg nameText (name);
    const std::optional<Utf8Arg> intro = introStateXml.has_value() ? std::optional<Utf8Arg> (std::in_place, *introStateXml) : std::nullopt;
    const std::optional<Utf8Arg> outro = outroStateXml.has_value() ? std::optional<Utf8Arg> (std::in_place, *outroStateXml) : std::nullopt;
    // The narrowed length is the nearest 32-bit value: 2.1 reaches the engine as about 2.0999999.
    return PresetLibraryFunctions::shared().createPreset (library, nameText.get(), static_cast<float> (length), isEffectBlock,
                                                          intro.has_value() ? intro->get() : nullptr,
                                                          outro.has_value() ? outro->get() : nullptr);
}

void renamePreset (Handle<ClipTransitionPresetHandle> preset, const QString& newName)
{
    PresetFunctions::shared().renameTo (preset, newName);
}

void removePreset (Handle<ClipTransitionPresetLibraryHandle> library, Handle<ClipTransitionPresetHandle> preset)
{
    PresetLibraryFunctions::shared().removePreset (library, preset);
}

bool isFactory (Handle<ClipTransitionPresetHandle> preset)
{
    return PresetFunctions::shared().isFactory (preset);
}

bool hasLength (Handle<ClipTransitionPresetHandle> preset)
{
    return PresetFunctions::shared().hasLength (preset);
}

double presetLength (Handle<ClipTransitionPresetHandle> preset)
{
    return PresetFunctions::shared().length (preset);
}
} // namespace bridge
