#pragma once

#include "ui/transitions/LabelledParameterKnob.h"

#include <QWidget>

#include <array>

namespace kit
{
class PaintedText;
}

namespace transitions
{
/** The transition's EQ as three `filled` knobs stacked over the column's height: "High", "Mid"
    and "Low", bound to the EQ's parameters and automations 2, 1 and 0, each in its band's
    colours, snapping to the spec's centre. Each row is 44 px high, its label 44 px to the left
    of its knob. GUI thread; the editor outlives it. */
class EqKnobColumn : public QWidget
{
public:
    static constexpr int rowHeight = 44;
    static constexpr int columnWidth = 88;

    EqKnobColumn (editing::MixEditorState& editor, EffectHandle eq, bridge::Handle<MixClipTransitionHandle> transition,
                  QWidget* parent = nullptr);

    /** The knobs from top to bottom ("High", "Mid", "Low"); null where the EQ lacks one. */
    const std::array<ParameterKnob*, 3>& knobs() const noexcept { return dials; }
    const std::array<kit::PaintedText*, 3>& labels() const noexcept { return captions; }

protected:
    void resizeEvent (QResizeEvent* event) override;

private:
    std::array<ParameterKnob*, 3> dials {};
    std::array<kit::PaintedText*, 3> captions {};
};
} // namespace transitions
