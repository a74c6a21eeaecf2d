/*
 * Finds where songs of two lanes overlap, names the transitions over such an overlap, and replaces
 * them from a preset. findTransitionCombos fixes the outgoing and incoming roles and the intro and
 * outro once; the naming and applying functions work from that result, in which either transition
 * may be empty. Both apply functions keep the same order: build the new transitions from the
 * preset, give up before any change if that fails, open the transaction, read the old ranges,
 * remove, place, select, then add stem effects. After a successful apply the combo passed in still
 * names the removed transitions, so combos have to be found again.
 */
#include "ui/transitions/TransitionCombo.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/PresetSides.h"
#include "ui/editing/TransactionScope.h"
#include "ui/transitions/TransitionLayer.h"
#include "ui/transitions/TransitionTitle.h"

#include <algorithm>
#include <cstdio>

namespace transitions
{
namespace
{
    constexpr const char* pasteTransitionName = "Paste transition";

    bridge::TimeRange rangeOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        return bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }

    // Ranges that only touch do not overlap: 0 to 8 and 8 to 16 fail on 8 < 8.
    bool overlap (bridge::TimeRange a, bridge::TimeRange b)
    {
        return a.start < b.end && b.start < a.end;
    }

    QString hintOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        return bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_presetNameHint) (transition)).text();
    }

    // `needs` completes the sentence "has ... that can be read". An empty preset handle is
    // reported with an empty name, without asking the engine.
    void reportUnusable (bridge::Handle<ClipTransitionPresetHandle> preset, const char* needs)
    {
        const auto name = preset ? bridge::EngineText (MIXWELL_ENGINE (mixClipTransitionPreset_name) (preset)).text() : QString();
        std::fprintf (stderr, "Mixwell: the transition preset \"%s\" has %s that can be read; nothing was applied\n", name.toUtf8().constData(),
                      needs);
    }

    // Goes by the lane of the song's first clip; the lane stored in the song answers only when it
    // has no clips.
    std::int64_t laneOfSong (const editing::Song& song)
    {
        return song.clips.empty() ? song.lane : bridge::laneIndexOf (song.clips.front());
    }
} // namespace

// With the outgoing song at 0 to 64 and the incoming one at 48 to 128 this is 48 to 64. It has a
// positive length for combos from findTransitionCombos, whose strict comparisons put the incoming
// start before the outgoing end.
bridge::TimeRange TransitionCombo::range() const
{
    return { editing::songRange (incoming).start, editing::songRange (outgoing).end };
}

// Grows only outward: a range of 48 to 64 with an intro at 40 to 56 becomes 40 to 64. An empty
// intro or outro is skipped.
bridge::TimeRange TransitionCombo::boxRange() const
{
    auto box = range();
    for (const auto transition : { intro, outro })
        if (transition)
        {
            const auto own = rangeOf (transition);
            box.start = std::min (box.start, own.start);
            box.end = std::max (box.end, own.end);
        }
    return box;
}

std::vector<TransitionCombo> findTransitionCombos (bridge::Handle<MixHandle> mix, std::span<const editing::Song> lane0,
                                                   std::span<const editing::Song> lane1)
{
    std::vector<TransitionCombo> combos;
    // Tries every pair, so one song can belong to several combos, for example a long one that
    // meets a different song at each end.
    for (const auto& a : lane0)
        for (const auto& b : lane1)
        {
            const auto spanA = editing::songRange (a), spanB = editing::songRange (b);
            TransitionCombo combo;
            combo.mix = mix;
            // Here lane 1's song goes out: b at 0 to 64 and a at 48 to 128 pass all three tests.
            // The next branch is the same test with the roles swapped. As every comparison is
            // strict, equal starts, equal ends and containment fall through to continue.
            if (spanB.start < spanA.start && spanA.start < spanB.end && spanB.end < spanA.end)
            {
                combo.outgoing = b;
                combo.incoming = a;
            }
            else if (spanA.start < spanB.start && spanB.start < spanA.end && spanA.end < spanB.end)
            {
                combo.outgoing = a;
                combo.incoming = b;
            }
            else
                continue;
            const auto range = combo.range();
            // Only the first transition is considered: if it lies outside the range the intro
            // stays empty, even when a later one overlaps. The outro is chosen the same way from
            // the last.
            if (! combo.incoming.transitions.empty() && overlap (rangeOf (combo.incoming.transitions.front()), range))
                combo.intro = combo.incoming.transitions.front();
            if (! combo.outgoing.transitions.empty() && overlap (rangeOf (combo.outgoing.transitions.back()), range))
                combo.outro = combo.outgoing.transitions.back();
            combos.push_back (std::move (combo));
        }
    return combos;
}

QString transitionPresetLabel (const TransitionCombo& combo)
{
    if (! combo.intro && ! combo.outro)
        return QStringLiteral ("Empty Transition");
    if (! combo.intro)
        return transitionPresetName (combo.outro);
    if (! combo.outro)
        return transitionPresetName (combo.intro);
    // Compares the hints, not the shown names; when they agree either side would do, and the
    // intro's name is used.
    return hintOf (combo.intro) != hintOf (combo.outro) ? QStringLiteral ("Custom transition") : transitionPresetName (combo.intro);
}

bool comboIsDirty (const TransitionCombo& combo)
{
    // Each handle is tested before the engine is asked, so a combo without transitions is not
    // dirty.
    return (combo.intro && MIXWELL_ENGINE (mixClipTransition_isDirty) (combo.intro))
           || (combo.outro && MIXWELL_ENGINE (mixClipTransition_isDirty) (combo.outro));
}

QString comboTitle (const TransitionCombo& combo)
{
    return transitionPresetLabel (combo) + (comboIsDirty (combo) ? QStringLiteral ("*") : QString());
}

bool applyPresetToCombo (editing::MixEditorState& editor, const TransitionCombo& combo, bridge::Handle<ClipTransitionPresetHandle> preset)
{
    const auto mix = combo.mix;
    const auto sides = editing::PresetSides::of (preset);
    // Both sides are built before the mix is touched. An incomplete preset gives two empty
    // handles, which the check below turns down.
    auto intro = sides.complete() ? bridge::clipTransitionFromStateXml (sides.intro, mix) : bridge::OwnedEngineHandle<MixClipTransitionHandle> {};
    auto outro = sides.complete() ? bridge::clipTransitionFromStateXml (sides.outro, mix) : bridge::OwnedEngineHandle<MixClipTransitionHandle> {};
    // Checked before anything is removed: an unreadable or newer preset would otherwise take the
    // combo's pair away and put nothing in its place.
    if (! intro || ! outro)
    {
        reportUnusable (preset, "no intro and outro");
        return false;
    }

    // Opened before the first removal, so that removing the old pair and placing the new one undo
    // together. The batch after it lives until the function returns and so spans all the changes.
    editing::beginEditTransaction (mix, QString::fromLatin1 (pasteTransitionName));
    const editing::NotificationBatch batch (mix);
    // Has to be worked out before the removals, as it reads the old transitions' ranges from the
    // engine.
    auto united = combo.range();
    for (const auto old : { combo.intro, combo.outro })
        if (old)
        {
            const auto own = rangeOf (old);
            united.start = std::min (united.start, own.start);
            united.end = std::max (united.end, own.end);
        }
    if (combo.intro)
        MIXWELL_ENGINE (mix_removeEffectBlock) (mix, combo.intro);
    if (combo.outro)
        MIXWELL_ENGINE (mix_removeEffectBlock) (mix, combo.outro);
    // The selection may still name the transitions just removed, so it is emptied before anything
    // new is placed.
    editor.clearSelection();
    editor.setPrimaryItem (std::nullopt);

    // Read before the handles are moved into placeTransition. Only the difference counts: presets
    // starting at 0 and 8 over a union of 40 to 64 put the intro at 40 and the outro at 48, each
    // 24 long.
    const double a = rangeOf (intro.handle()).start, b = rangeOf (outro.handle()).start;
    const double introStart = united.start + (a > b ? a - b : 0.0);
    const double outroStart = united.start + (b > a ? b - a : 0.0);
    const double length = united.length();
    const auto placedIntro = editing::placeTransition (mix, sides, std::move (intro), introStart, laneOfSong (combo.incoming), length);
    const auto placedOutro = editing::placeTransition (mix, sides, std::move (outro), outroStart, laneOfSong (combo.outgoing), length);

    std::vector<editing::EditItem> selected;
    // A placement can come back empty; such a side is left out of the selection and gets no stem
    // effect.
    for (const auto placed : { placedIntro, placedOutro })
        if (placed)
            selected.push_back (editing::EditItem::ofClipTransition (placed));
    editor.setSelection (std::move (selected), editing::MixEditorState::Primary::none);
    for (const auto placed : { placedIntro, placedOutro })
        if (placed)
            addStemEffectWhereNeeded (mix, placed);
    return true;
}

bool applyPresetToTransition (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                              bridge::Handle<ClipTransitionPresetHandle> preset)
{
    const auto mix = editor.mix();
    const auto sides = editing::PresetSides::of (preset);
    // An intro wins whenever there is one; a preset with neither side leaves `made` empty and is
    // turned down below.
    const auto& side = ! sides.intro.isEmpty() ? sides.intro : sides.outro;
    auto made = sides.any() ? bridge::clipTransitionFromStateXml (side, mix) : bridge::OwnedEngineHandle<MixClipTransitionHandle> {};
    if (! made)
    {
        reportUnusable (preset, "neither an intro nor an outro");
        return false;
    }

    editing::beginEditTransaction (mix, QString::fromLatin1 (pasteTransitionName));
    const editing::NotificationBatch batch (mix);
    // Range and lane are read while the mix still holds the old transition; after the removal they
    // could no longer be asked for.
    const auto old = rangeOf (transition);
    const auto lane = MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition);
    MIXWELL_ENGINE (mix_removeEffectBlock) (mix, transition);
    const auto placed = editing::placeTransition (mix, sides, std::move (made), old.start, lane, old.length());
    // Replaces the whole selection, with an empty one when nothing was placed, so the removed
    // transition does not stay selected.
    editor.setSelection (placed ? std::vector { editing::EditItem::ofClipTransition (placed) } : std::vector<editing::EditItem> {});
    if (placed)
        addStemEffectWhereNeeded (mix, placed);
    return true;
}
} // namespace transitions
