/*
 * Opens the engine's library of transition presets to a C caller through opaque handles that are
 * the objects' addresses. A caller starts with clipTransitionPresetLibrary_instance, gets presets
 * from the library by index, creation or duplication, and then reads or renames them through their
 * own handles. Incoming text passes through textFromCaller, and a failed read stops the change it
 * was meant for. Id, name and state XML go out as owned copies, while a tag goes out as a pointer
 * into the preset.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_transition_preset.h"

#include "engine/mix/ClipTransitionPreset.h"
#include "engine/mix/ClipTransitionPresetLibrary.h"

#include <cmath>

namespace
{
using kelvo::mix::ClipTransitionPreset;
using kelvo::mix::ClipTransitionPresetLibrary;

ClipTransitionPresetLibrary* libraryOf (ClipTransitionPresetLibraryHandle handle)
{
    return reinterpret_cast<ClipTransitionPresetLibrary*> (handle);
}

ClipTransitionPreset* presetOf (ClipTransitionPresetHandle handle) { return reinterpret_cast<ClipTransitionPreset*> (handle); }

ClipTransitionPresetHandle handleOf (ClipTransitionPreset* preset)
{
    return reinterpret_cast<ClipTransitionPresetHandle> (preset);
}

/** An owned copy of a preset's text, or of the empty text without a preset. */
template <typename Read>
char* ownedPresetText (ClipTransitionPresetHandle handle, Read read)
{
    const auto* preset = presetOf (handle);
    // The reader is called just when there is a preset. Its result is copied because it may be a
    // temporary String that ends with this statement.
    return kelvo::capi::ownedTextCopy (preset != nullptr ? read (*preset) : juce::String());
}
} // namespace

ClipTransitionPresetLibraryHandle clipTransitionPresetLibrary_instance()
{
    auto* engine = kelvo::capi::currentEngine();
    // The library is a member of the engine, so the handle is good only as long as that engine
    // exists.
    return engine != nullptr ? reinterpret_cast<ClipTransitionPresetLibraryHandle> (&engine->transitionPresetLibrary) : nullptr;
}

int64_t clipTransitionPresetLibrary_numPresets (ClipTransitionPresetLibraryHandle library)
{
    const auto* l = libraryOf (library);
    return l != nullptr ? static_cast<int64_t> (l->size()) : 0;
}

ClipTransitionPresetHandle clipTransitionPresetLibrary_preset (ClipTransitionPresetLibraryHandle library, int64_t index)
{
    const auto* l = libraryOf (library);
    // A negative index is refused before the cast, which would turn -1 into a huge size_t. The
    // upper end is left to getPreset, whose pointer is passed on as it is.
    if (l == nullptr || index < 0)
        return nullptr;
    return handleOf (l->getPreset (static_cast<size_t> (index)));
}

ClipTransitionPresetHandle clipTransitionPresetLibrary_createPreset (ClipTransitionPresetLibraryHandle library, const char* name,
                                                                    float length, bool isEffectBlock, const char* introStateXml,
                                                                    const char* outroStateXml)
{
    auto* l = libraryOf (library);
    if (l == nullptr)
        return nullptr;

    // "nan" or "inf" in the file would read back as a length no transition can take.
    const auto savedLength = std::isfinite (length) ? static_cast<double> (length) : 0.0;

    using kelvo::capi::textFromCaller;
    const auto presetName = textFromCaller (name);
    // Each text is read only if the one before it succeeded, so a failure carries through to outro
    // and the single test below covers all three. An unreadable name, for example, leaves intro
    // and outro empty, and no preset is created.
    const auto intro = presetName ? textFromCaller (introStateXml) : std::nullopt;
    const auto outro = intro ? textFromCaller (outroStateXml) : std::nullopt;
    if (! outro.has_value())
        return nullptr;
    return handleOf (l->createPreset (*presetName, isEffectBlock, *intro, *outro, savedLength));
}

ClipTransitionPresetHandle clipTransitionPresetLibrary_duplicatePreset (ClipTransitionPresetLibraryHandle library,
                                                                       ClipTransitionPresetHandle preset)
{
    auto* l = libraryOf (library);
    auto* p = presetOf (preset);
    // The given handle itself comes back here, so a result equal to the argument means that
    // nothing was copied.
    if (l == nullptr || p == nullptr)
        return preset;
    return handleOf (&l->duplicatePreset (*p));
}

void clipTransitionPresetLibrary_removePreset (ClipTransitionPresetLibraryHandle library, ClipTransitionPresetHandle preset)
{
    if (auto* l = libraryOf (library); l != nullptr && preset != nullptr)
        l->removePreset (*presetOf (preset));
}

const char* mixClipTransitionPreset_id (ClipTransitionPresetHandle preset)
{
    return ownedPresetText (preset, [] (const ClipTransitionPreset& p) { return p.id(); });
}

const char* mixClipTransitionPreset_name (ClipTransitionPresetHandle preset)
{
    return ownedPresetText (preset, [] (const ClipTransitionPreset& p) { return p.name(); });
}

bool mixClipTransitionPreset_isFactory (ClipTransitionPresetHandle preset)
{
    const auto* p = presetOf (preset);
    return p != nullptr && p->isFactory();
}

int64_t mixClipTransitionPreset_numTags (ClipTransitionPresetHandle preset)
{
    const auto* p = presetOf (preset);
    return p != nullptr ? static_cast<int64_t> (p->getTags().size()) : 0;
}

// Unlike the id and the name, the text is not the caller's to release, and it must not be used
// once the preset or its tag is gone. A bad index gives null, not an empty text.
const char* mixClipTransitionPreset_tag (ClipTransitionPresetHandle preset, int64_t index)
{
    const auto* p = presetOf (preset);
    // The index is compared in 64 bits before it is narrowed to int; otherwise 4294967296 would
    // become 0 and pass for the first tag.
    if (p == nullptr || index < 0 || index >= static_cast<int64_t> (p->getTags().size()))
        return nullptr;

    // JUCE keeps its strings as UTF-8, so this points into the preset's own tag.
    return p->getTags().getReference (static_cast<int> (index)).toRawUTF8();
}

bool mixClipTransitionPreset_hasLength (ClipTransitionPresetHandle preset)
{
    const auto* p = presetOf (preset);
    return p != nullptr && p->getLength().has_value();
}

double mixClipTransitionPreset_length (ClipTransitionPresetHandle preset)
{
    const auto* p = presetOf (preset);
    // 0.0 also stands for a preset without a length, so mixClipTransitionPreset_hasLength is
    // needed to tell the cases apart.
    return p != nullptr ? p->getLength().value_or (0.0) : 0.0;
}

void mixClipTransitionPreset_renameTo (ClipTransitionPresetHandle preset, const char* newName)
{
    // A new name that cannot be read as text leaves the old one in place.
    if (auto* p = presetOf (preset); p != nullptr)
        if (const auto name = kelvo::capi::textFromCaller (newName))
            p->renameTo (*name);
}

const char* mixClipTransitionPreset_stateXml (ClipTransitionPresetHandle preset)
{
    return ownedPresetText (preset, [] (const ClipTransitionPreset& p) { return p.stateXml(); });
}
