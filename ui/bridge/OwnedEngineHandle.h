#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/Handle.h"

#include <QString>

#include <string_view>
#include <utility>

namespace bridge
{
namespace detail
{
    // The families whose new objects the UI may own, each with the C function that destroys one.
    // A null handle is accepted by every one of them and does nothing.
    template <typename Tag>
    struct OwnedFamily;

    template <>
    struct OwnedFamily<MixClipHandle>
    {
        static constexpr std::string_view noun = "clip";
        static auto& releaseFunction() { return MIXWELL_ENGINE (mixClip_free); }
    };
    template <>
    struct OwnedFamily<MixClipTransitionHandle>
    {
        static constexpr std::string_view noun = "clip transition";
        static auto& releaseFunction() { return MIXWELL_ENGINE (mixClipTransition_free); }
    };
    template <>
    struct OwnedFamily<TempoTargetHandle>
    {
        static constexpr std::string_view noun = "tempo target";
        static auto& releaseFunction() { return MIXWELL_ENGINE (mixTempoTarget_free); }
    };
    template <>
    struct OwnedFamily<StructureIntervalHandle>
    {
        static constexpr std::string_view noun = "structure interval";
        static auto& releaseFunction() { return MIXWELL_ENGINE (structureInterval_free); }
    };
    template <>
    struct OwnedFamily<TransitionEffectHandle>
    {
        static constexpr std::string_view noun = "transition effect";
        static auto& releaseFunction() { return MIXWELL_ENGINE (transitionEffect_free); }
    };

    /** Looks the family's release function up unless it is bound: an object the UI could not
        free is never made, so a missing name ends the program, named, before the maker runs. */
    template <typename Tag>
    void bindRelease()
    {
        auto& function = OwnedFamily<Tag>::releaseFunction();
        if (function.isBound())
            return;
        try
        {
            function.require();
        }
        catch (const EngineSymbolMissing&)
        {
            missingLazyFunction (function.name());
        }
    }

    void reportBadRelease (std::string_view noun, bool alreadyReleased);
} // namespace detail

/** The UI's hold on a new engine object that nobody owns yet (a clip rebuilt from its state XML
    for a paste, a new clip transition, a new stem effect): dropping it frees the object through
    its family's release function, exactly once; `release` gives the object up, and only then may
    it be handed to the engine, which owns it from that call on.

    Move-only. Made, read, released and destroyed on the GUI thread, so the object is freed there;
    the engine's release functions accept any thread all the same. An empty holder (default, moved
    from, or made from a null result) frees nothing. */
template <typename Tag>
class OwnedEngineHandle
{
    using Family = detail::OwnedFamily<Tag>;

public:
    OwnedEngineHandle() noexcept = default;

    /** Takes the object that a maker just returned; a null handle gives an empty holder. The
        family's release function is bound first (a missing name ends the program, named). */
    static OwnedEngineHandle adopt (Handle<Tag> made)
    {
        detail::bindRelease<Tag>();
        OwnedEngineHandle owned;
        owned.object = made;
        return owned;
    }

    ~OwnedEngineHandle() { freeObject(); }

    OwnedEngineHandle (OwnedEngineHandle&& other) noexcept
        : object (std::exchange (other.object, {})), released (std::exchange (other.released, false))
    {
    }
    OwnedEngineHandle& operator= (OwnedEngineHandle&& other) noexcept
    {
        if (this != &other)
        {
            freeObject();
            object = std::exchange (other.object, {});
            released = std::exchange (other.released, false);
        }
        return *this;
    }
    OwnedEngineHandle (const OwnedEngineHandle&) = delete;
    OwnedEngineHandle& operator= (const OwnedEngineHandle&) = delete;

    /** The object, still the UI's: it may be given to its family's C functions (a paste moves a
        new clip before handing it over), never to a hand-over. */
    Handle<Tag> handle() const noexcept { return object; }
    bool isEmpty() const noexcept { return object.isNull(); }
    explicit operator bool() const noexcept { return ! object.isNull(); }

    /** Gives the object up, to be handed over at once: the holder is empty afterwards and frees
        nothing. Releasing an empty or an already released holder frees nothing, hands nothing
        over, writes one error line ("Mixwell: an empty owned <family> handle was released" or
        "Mixwell: an owned <family> handle was released twice") and returns the null handle. */
    [[nodiscard]] Handle<Tag> release() noexcept
    {
        if (object.isNull())
        {
            detail::reportBadRelease (Family::noun, released);
            return {};
        }
        released = true;
        return std::exchange (object, {});
    }

private:
    void freeObject() noexcept
    {
        if (! object.isNull())
            Family::releaseFunction() (std::exchange (object, {}));
    }

    Handle<Tag> object;
    bool released = false;
};

// Makers, one for each way the engine makes an object of an owned family. Each returns the new
// object held, or an empty holder when the engine made none. A text argument is copied into a
// NUL-terminated UTF-8 buffer that is freed right after the call, whatever it returned. GUI thread.

OwnedEngineHandle<MixClipHandle> clipFromStateXml (const QString& xml, Handle<MixHandle> mix);
OwnedEngineHandle<MixClipTransitionHandle> clipTransitionFromStateXml (const QString& xml, Handle<MixHandle> mix);
OwnedEngineHandle<MixClipTransitionHandle> constructClipTransition (Handle<MixHandle> mix);
/** The timeline is the mix's own (`mix_timeline`). */
OwnedEngineHandle<TempoTargetHandle> tempoTargetFromStateXml (const QString& xml, Handle<MixHandle> timeline);
OwnedEngineHandle<StructureIntervalHandle> structureIntervalFromStateXml (const QString& xml, Handle<StructureHandle> structure);
/** Any effect kind a transition's stem or effect slots hold ("stems", "filter", "echo", "noise",
    "tapestop", "reverb"); an unknown identifier gives an empty holder. */
OwnedEngineHandle<TransitionEffectHandle> transitionEffectFromUniqueId (const QString& uniqueId,
                                                                        Handle<MixClipTransitionHandle> transition);

// Hand-overs. Each releases the holder and passes the object to its new parent, which takes it in
// every case and destroys one it refuses (a clip on a lane the mix lacks, a tempo target without a
// usable tempo). So each then asks whether the parent holds the object and returns it as a
// borrowed handle, or the null handle when the parent refused it: the address of a refused object
// is left, and must not be selected or read. Releasing an empty holder calls nothing and returns
// the null handle. GUI thread.

Handle<MixClipHandle> addClipToMix (Handle<MixHandle> mix, OwnedEngineHandle<MixClipHandle>&& clip);
Handle<MixClipTransitionHandle> addEffectBlockToMix (Handle<MixHandle> mix, OwnedEngineHandle<MixClipTransitionHandle>&& transition);
Handle<TempoTargetHandle> addTempoTargetToTimeline (Handle<MixHandle> timeline, OwnedEngineHandle<TempoTargetHandle>&& target);
Handle<StructureIntervalHandle> addIntervalToMix (Handle<MixHandle> mix, OwnedEngineHandle<StructureIntervalHandle>&& interval);
Handle<TransitionEffectHandle> addStemEffectToTransition (Handle<MixClipTransitionHandle> transition,
                                                          OwnedEngineHandle<TransitionEffectHandle>&& effect);
/** Puts the effect into slot `slotIndex` (0, 1 or 2), replacing what the slot held. */
Handle<TransitionEffectHandle> addSlotEffectToTransition (Handle<MixClipTransitionHandle> transition, std::int64_t slotIndex,
                                                          OwnedEngineHandle<TransitionEffectHandle>&& effect);
} // namespace bridge
