#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace editing
{
/** The clips of one lane that follow each other from the same source song, in mix order, with
    the mix's clip transitions on that lane that overlap any of them (each once). Its lane is
    its first clip's. A plain value: the handles are borrowed. */
struct Song
{
    std::int64_t lane = 0;
    std::vector<bridge::Handle<MixClipHandle>> clips;
    std::vector<bridge::Handle<MixClipTransitionHandle>> transitions;

    /** One clip and no transitions: offered as a clip item wherever songs become items. */
    bool isSingleClip() const noexcept { return clips.size() == 1 && transitions.empty(); }
    bool holds (bridge::Handle<MixClipHandle> clip) const noexcept;

    friend bool operator== (const Song&, const Song&) = default;
};

/** For each lane of the mix, its songs in mix order. */
using SongsByLane = std::vector<std::vector<Song>>;

/** One selectable thing of a mix. Two items are equal when they are of the same kind and refer
    to the same engine object (a song: the same clips and transitions). */
class EditItem
{
public:
    enum class Kind
    {
        clip,
        song,
        clipTransition,
        tempoTarget,
        interval,
        transitionEffect,
        automation
    };

    static EditItem ofClip (bridge::Handle<MixClipHandle> clip) { return EditItem (Reference { std::in_place_index<0>, clip }); }
    static EditItem ofSong (Song song) { return EditItem (Reference { std::in_place_index<1>, std::move (song) }); }
    static EditItem ofClipTransition (bridge::Handle<MixClipTransitionHandle> transition)
    {
        return EditItem (Reference { std::in_place_index<2>, transition });
    }
    static EditItem ofTempoTarget (bridge::Handle<TempoTargetHandle> target) { return EditItem (Reference { std::in_place_index<3>, target }); }
    static EditItem ofInterval (bridge::Handle<StructureIntervalHandle> interval)
    {
        return EditItem (Reference { std::in_place_index<4>, interval });
    }
    static EditItem ofTransitionEffect (bridge::Handle<TransitionEffectHandle> effect)
    {
        return EditItem (Reference { std::in_place_index<5>, effect });
    }
    static EditItem ofAutomation (bridge::Handle<EffectParameterAutomationHandle> automation)
    {
        return EditItem (Reference { std::in_place_index<6>, automation });
    }

    Kind kind() const noexcept { return static_cast<Kind> (reference.index()); }

    /** The object of the item's kind; only for an item of that kind. */
    bridge::Handle<MixClipHandle> clip() const { return std::get<0> (reference); }
    const Song& song() const { return std::get<1> (reference); }
    bridge::Handle<MixClipTransitionHandle> clipTransition() const { return std::get<2> (reference); }
    bridge::Handle<TempoTargetHandle> tempoTarget() const { return std::get<3> (reference); }
    bridge::Handle<StructureIntervalHandle> interval() const { return std::get<4> (reference); }
    bridge::Handle<TransitionEffectHandle> transitionEffect() const { return std::get<5> (reference); }
    bridge::Handle<EffectParameterAutomationHandle> automation() const { return std::get<6> (reference); }

    friend bool operator== (const EditItem&, const EditItem&) = default;

private:
    using Reference = std::variant<bridge::Handle<MixClipHandle>, Song, bridge::Handle<MixClipTransitionHandle>,
                                   bridge::Handle<TempoTargetHandle>, bridge::Handle<StructureIntervalHandle>,
                                   bridge::Handle<TransitionEffectHandle>, bridge::Handle<EffectParameterAutomationHandle>>;
    explicit EditItem (Reference reference) : reference (std::move (reference)) {}
    Reference reference;
};

/** The songs of every lane of the mix (`mix_numLanes`), walking its clips in mix order and
    skipping `excludedClips`. A clip joins the last song of its lane when that song's first clip
    has the same source song, else starts a new one. A stored clip may name a lane the mix does
    not have: it belongs to no song. GUI thread. */
SongsByLane buildSongs (bridge::Handle<MixHandle> mix, std::span<const bridge::Handle<MixClipHandle>> excludedClips = {});

/** The song of the clip's lane that holds the clip, or none. */
const Song* songOfClip (const SongsByLane& songs, bridge::Handle<MixClipHandle> clip);

/** A song's range: from its first clip's start to its last clip's end. */
bridge::TimeRange songRange (const Song& song);

/** The item's range on the mix in beats; none for effects and automations. GUI thread. */
std::optional<bridge::TimeRange> itemRange (const EditItem& item, bridge::Handle<MixHandle> mix);
} // namespace editing
