#pragma once

#include "ui/transitions/LabelledParameterKnob.h"

#include <optional>

namespace transitions
{
/** The colour filter's knob: a 44 px `arc` knob (line 1.5) in the colour filter's colours, bound
    through the knob contract to its "color" automation, its arc starting at the normalised
    default when the spec has a centre. Made by `make`, which gives none when the colour filter
    lacks that automation. GUI thread; the editor outlives it. */
class ColourKnob : public ParameterKnob
{
public:
    static constexpr double diameter = 44.0;

    static ColourKnob* make (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition, QWidget* parent = nullptr);

private:
    ColourKnob (ParameterKnobBinding binding, kit::RotaryKnob::Settings base, QWidget* parent);
};
} // namespace transitions
