/*
 * Collects a transition's automations into an ordered list and lays that list out as canvas
 * elements, either as a row of chips or as a summary of dots. chipsOf() makes the list, and
 * elements() and dotSummary() fit it into a rectangle. widthOf() is the measure behind
 * fittingCount(), and elements() moves along by the same steps, so the two must change together. A
 * gap belongs to the entry that follows it.
 */
#include "ui/transitions/TransitionAutomationChipBar.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/kit/Icons.h"
#include "ui/kit/paint/MarkerPainters.h"
#include "ui/transitions/EffectColourSet.h"
#include "ui/transitions/TransitionLayer.h"

#include <QPainter>

#include <algorithm>

namespace transitions
{
namespace
{
    using Entry = TransitionAutomationChipBar::Entry;

    bool isSelected (const editing::MixEditorState& editor, bridge::Handle<EffectParameterAutomationHandle> automation)
    {
        const auto item = editing::EditItem::ofAutomation (automation);
        const auto& selection = editor.selection();
        return std::find (selection.begin(), selection.end(), item) != selection.end();
    }

    // Appends the effect's automations as chips of one group; whether any was added.
    bool addGroup (std::vector<Entry>& entries, const editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                   bridge::Handle<TransitionEffectHandle> effect, AutomationChipShape shape, bool onlyAssigned, bool disabled, bool gapBefore)
    {
        // A missing effect, such as an empty slot, adds nothing and reports false, so the caller
        // can still give the gap to a later group.
        if (! effect)
            return false;
        const bridge::Handle<EffectParameterAutomationHandle> edited (MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition));
        bool added = false;
        const auto count = MIXWELL_ENGINE (transitionEffect_numAutomations) (effect);
        for (std::int64_t i = 0; i < count; ++i)
        {
            const bridge::Handle<EffectParameterAutomationHandle> automation (MIXWELL_ENGINE (transitionEffect_automation) (effect, i));
            if (! automation)
                continue;
            const bool assigned = MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation);
            if (onlyAssigned && ! assigned)
                continue;
            Entry entry;
            entry.chip.transition = transition;
            entry.chip.effect = effect;
            entry.chip.automation = automation;
            // When no automation is being edited this matches nothing, since null automations were
            // skipped above.
            entry.chip.edited = automation == edited;
            entry.chip.disabled = disabled;
            entry.chip.shape = shape;
            entry.chip.assigned = assigned;
            entry.chip.selected = isSelected (editor, automation);
            const bridge::Handle<EffectParameterHandle> target (MIXWELL_ENGINE (effectParameterAutomation_target) (automation));
            // An automation without a target parameter still gets a colour, looked up from the
            // effect alone.
            entry.chip.colour = effectKindColours (effect, target ? std::optional (target) : std::nullopt).main;
            // Only the first chip really added carries the gap. If the first automation is skipped
            // as unassigned, the gap moves to the next one that is kept.
            entry.gapBefore = gapBefore && ! added;
            entries.push_back (std::move (entry));
            added = true;
        }
        return added;
    }
} // namespace

std::vector<Entry> TransitionAutomationChipBar::chipsOf (const editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition)
{
    std::vector<Entry> entries;
    using Shape = AutomationChipShape;
    addGroup (entries, editor, transition, MIXWELL_ENGINE (mixClipTransition_volumeEffect) (transition), Shape::diamond, false, false,
              false);
    // The gap depends on whether something stands before the group, so the row never starts with
    // one when the volume effect gave no chips.
    addGroup (entries, editor, transition, MIXWELL_ENGINE (mixClipTransition_eqEffect) (transition), Shape::circle, false, false,
              ! entries.empty());
    // The colour filter's circles follow the EQ's with no gap of their own.
    addGroup (entries, editor, transition, MIXWELL_ENGINE (mixClipTransition_colorFilterEffect) (transition), Shape::circle, false,
              false, false);
    // Stems that cannot be used keep their chips, marked as disabled, instead of vanishing from
    // the row.
    if (const auto stems = MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition))
        addGroup (entries, editor, transition, stems, Shape::square, false, ! stemsUsable (editor.mix(), transition), ! entries.empty());
    // The three slots share one gap and show assigned automations only. With slot 0 empty and
    // chips in slots 1 and 2, the gap goes before slot 1's first chip and none before slot 2's.
    // The |= does not short-circuit, so addGroup() runs for each slot.
    bool slotsStarted = false;
    for (std::int64_t slot = 0; slot < 3; ++slot)
        slotsStarted |= addGroup (entries, editor, transition, MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, slot),
                                  Shape::triangle, true, false, ! entries.empty() && ! slotsStarted);
    return entries;
}

double TransitionAutomationChipBar::widthOf (const std::vector<Entry>& entries, std::size_t count)
{
    double width = 0.0;
    // A count beyond the end measures the whole list. Five chips of which two have a gap before
    // them take five sizes and two gaps.
    for (std::size_t i = 0; i < std::min (count, entries.size()); ++i)
        width += (entries[i].gapBefore ? gap : 0.0) + AutomationChip::size;
    return width;
}

std::size_t TransitionAutomationChipBar::fittingCount (const std::vector<Entry>& entries, double width)
{
    std::size_t count = 0;
    // Adds one entry at a time, gap included, until the next would overrun. Three chips without
    // gaps in a width of 2.5 sizes give 2; an exact fit still counts.
    while (count < entries.size() && widthOf (entries, count + 1) <= width)
        ++count;
    return count;
}

std::vector<kit::CanvasElement> TransitionAutomationChipBar::elements (editing::MixEditorState& editor, const std::string& key, QRectF rect,
                                                                       const std::vector<Entry>& entries)
{
    std::vector<kit::CanvasElement> shown;
    const auto count = fittingCount (entries, rect.width());
    const double top = rect.center().y() - AutomationChip::size / 2.0;
    double x = rect.left();
    for (std::size_t i = 0; i < count; ++i)
    {
        // The gap comes before the chip is placed, in step with widthOf().
        x += entries[i].gapBefore ? gap : 0.0;
        // Chips are keyed by their position, which keeps the keys distinct under one `key`; a
        // chip's key shifts when an earlier chip comes or goes.
        shown.push_back (entries[i].chip.element (editor, key + ".chip" + std::to_string (i),
                                                  QRectF (x, top, AutomationChip::size, AutomationChip::size)));
        x += AutomationChip::size;
    }
    // The icon shows only when more than iconRoom is left after the last chip. With no chips, x is
    // still the left edge and the full width counts.
    if (rect.right() - x > iconRoom)
    {
        kit::CanvasElement icon;
        icon.key = key + ".icon";
        icon.rect = QRectF (rect.right() - iconSize, rect.center().y() - iconSize / 2.0, iconSize, iconSize);
        icon.paint = [] (QPainter& painter, const kit::CanvasElement& self) {
            kit::Icons::paint (painter, self.rect, QString::fromLatin1 (trailingIcon), QColor (0xAF, 0xB9, 0xBD));
        };
        shown.push_back (std::move (icon));
    }
    return shown;
}

std::optional<kit::CanvasElement> TransitionAutomationChipBar::dotSummary (const std::string& key, QRectF rect,
                                                                          const std::vector<Entry>& entries)
{
    std::vector<kit::SummaryDot> dots;
    // Unassigned automations, which chipsOf() lists for the effects outside the slots, get no dot.
    for (const auto& entry : entries)
        if (entry.chip.assigned)
            dots.push_back ({ entry.chip.colour, entry.chip.edited });
    // Shrinking the list cuts from its end, so the dots that stay are the first ones in chip
    // order.
    dots.resize (kit::MarkerRowFit::of (dots.size(), dotPitch, rect.width(), false).shown);
    // Reached both when nothing is assigned and when the rectangle has no room for a dot.
    if (dots.empty())
        return std::nullopt;
    kit::CanvasElement summary;
    summary.key = key + ".dots";
    // The width is taken from the dots before the paint callback below moves them away. Four dots
    // make the element four pitches wide, however wide `rect` is.
    summary.rect = QRectF (rect.left(), rect.top(), static_cast<double> (dots.size()) * dotPitch, rect.height());
    summary.paint = [dots = std::move (dots)] (QPainter& painter, const kit::CanvasElement& self) {
        kit::paintDotSummary (painter, self.rect, dots, dotPitch);
    };
    return summary;
}
} // namespace transitions
