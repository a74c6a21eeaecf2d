#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/MenuEntry.h"

#include <QString>

#include <vector>

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** Split at single spaces, empty pieces dropped, each piece's first letter upper case and the
    rest lower case, joined with single spaces: "low cut" → "Low Cut". Any thread. */
QString titleCase (const QString& text);

/** One "Add curve" entry per automation of `effect`, in the effect's order, appended to
    `entries`: the kind's icon, the parameter's identifier in title case with " (used)" when the
    automation is assigned (then disabled, with no action); choosing one adds its curve. */
void effectAddCurveEntries (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                            bridge::Handle<TransitionEffectHandle> effect, std::vector<kit::MenuEntry>& entries);

/** The same for the EQ effect: each band's own icon and "EQ  <Band>" (no suffix; an assigned
    band is disabled). */
void eqAddCurveEntries (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                        bridge::Handle<TransitionEffectHandle> eq, std::vector<kit::MenuEntry>& entries);

/** Adds the automation's curve as one undo step "Added automation for <parameter id>": assigns
    it, makes it the transition's edited automation and the selection's only item (the focused
    item stays). GUI thread. */
void addAutomationCurve (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                         bridge::Handle<EffectParameterAutomationHandle> automation);
} // namespace transitions
