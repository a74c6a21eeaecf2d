#pragma once

#include "ui/bridge/Handle.h"

#include <QWidget>

namespace editing
{
class MixEditorState;
}

namespace kit
{
class PaintedText;
}

namespace transitions
{
class ColourKnob;
class EqKnobColumn;
class VolumeFaderSlot;

/** The transition's mixer, 208 × 208: a header of "EQ" and "VOL" over their columns, then the
    EQ knobs, 32 px, and a column of the volume fader (taking the free height), "Color" and the
    colour knob with "LOW" and "HIGH" 38 px either side of its centre. It reads the engine on
    `refresh`, updating its controls in place. GUI thread; the editor outlives it. */
class TransitionMixerStrip : public QWidget
{
public:
    static constexpr int side = 208;
    static constexpr int headerHeight = 16;
    static constexpr int columnGap = 32;
    static constexpr int markOffset = 38;

    TransitionMixerStrip (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition, QWidget* parent = nullptr);

    void refresh();

    EqKnobColumn& eqColumn() const noexcept { return *eq; }
    VolumeFaderSlot& volume() const noexcept { return *fader; }
    /** Null when the colour filter lacks its "color" automation. */
    ColourKnob* colourKnob() const noexcept { return colour; }
    kit::PaintedText& eqTitle() const noexcept { return *eqHeader; }
    kit::PaintedText& volumeTitle() const noexcept { return *volumeHeader; }
    kit::PaintedText& lowMark() const noexcept { return *low; }
    kit::PaintedText& highMark() const noexcept { return *high; }

private:
    EqKnobColumn* eq = nullptr;
    VolumeFaderSlot* fader = nullptr;
    ColourKnob* colour = nullptr;
    kit::PaintedText* eqHeader = nullptr;
    kit::PaintedText* volumeHeader = nullptr;
    kit::PaintedText* colourLabel = nullptr;
    kit::PaintedText* low = nullptr;
    kit::PaintedText* high = nullptr;
};
} // namespace transitions
