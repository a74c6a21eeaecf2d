#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** Where a song of lane 0 overlaps one of lane 1 in deck pair mode: the song that starts first
    (outgoing), the one that starts inside it and ends after it (incoming), and the transitions
    over their overlap, fixed when the combo is found: the incoming song's first transition and
    the outgoing song's last, each only when it overlaps the combo's range. */
struct TransitionCombo
{
    bridge::Handle<MixHandle> mix;
    editing::Song outgoing;
    editing::Song incoming;
    bridge::Handle<MixClipTransitionHandle> intro;
    bridge::Handle<MixClipTransitionHandle> outro;

    /** From the incoming song's start to the outgoing song's end. */
    bridge::TimeRange range() const;
    /** The range widened over the intro's and the outro's. */
    bridge::TimeRange boxRange() const;
};

/** The combos of the songs of lanes 0 and 1, in the order of lane 0's songs and, within one, of
    lane 1's. Songs that start or end together, or one inside the other, make none. GUI thread. */
std::vector<TransitionCombo> findTransitionCombos (bridge::Handle<MixHandle> mix, std::span<const editing::Song> lane0,
                                                   std::span<const editing::Song> lane1);

/** The combo's name: "Empty Transition" without transitions; the preset name of the only one;
    of two, the intro's when their preset name hints agree, else "Custom transition". */
QString transitionPresetLabel (const TransitionCombo& combo);
/** Whether the intro or the outro is changed since its preset was applied. */
bool comboIsDirty (const TransitionCombo& combo);
/** The label, with "*" while the combo is dirty. */
QString comboTitle (const TransitionCombo& combo);

/** Replaces the combo's pair with the preset's intro and outro as one undo step, "Paste
    transition": the earlier of the two starts where the union of the combo and the old pair
    starts, the other keeps the preset's offset from it, both as long as that union, the intro on
    the incoming song's lane and the outro on the outgoing one's; both become the selection; a
    "stems" effect goes to one over a stem-mode clip. A preset without both parts (unreadable or
    of a newer version) changes nothing and writes one error line. Whether it applied. GUI thread. */
bool applyPresetToCombo (editing::MixEditorState& editor, const TransitionCombo& combo, bridge::Handle<ClipTransitionPresetHandle> preset);

/** Replaces one transition with the preset's intro (its outro when it has no intro) at the same
    start, length and lane, as "Paste transition"; the new one becomes the selection. A preset
    without either part changes nothing and writes one error line. Whether it applied. */
bool applyPresetToTransition (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                              bridge::Handle<ClipTransitionPresetHandle> preset);
} // namespace transitions
