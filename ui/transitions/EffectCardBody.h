#pragma once

#include "ui/bridge/Handle.h"

class QWidget;

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** The body of an effect card, chosen by the effect's identifier: the filter's type toggle and
    "Cutoff" and "Res" knobs; the echo's rate, "Feedback" and "Mix"; the noise's "Level",
    "Pitch" and rate; the reverb's "Mix" and "Size"; the tape stop's "Speed"; the stems' four
    gains, each in its stem's colours; any other kind a generic column of its choices and one
    knob per automation. Every knob follows the panel's knob contract. A knob whose automation
    the effect lacks is left out (the engine's effects always carry theirs).

    The body refreshes in place through `refreshControls`. GUI thread; the editor outlives it. */
QWidget* effectCardBody (editing::MixEditorState& editor, bridge::Handle<TransitionEffectHandle> effect,
                         bridge::Handle<MixClipTransitionHandle> transition, QWidget* parent = nullptr);
} // namespace transitions
