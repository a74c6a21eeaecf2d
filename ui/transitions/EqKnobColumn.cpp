/*
 * Builds a caption and a knob for each of three EQ bands and places them by hand on each resize.
 * The rows run from the top down while the parameter indices run from the bottom up, so row and
 * index are mirrored. A row whose parameter or automation is lacking keeps its caption but gets no
 * knob; its entry stays null, and whoever walks the knobs must test for that.
 */
#include "ui/transitions/EqKnobColumn.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TextPainter.h"

namespace transitions
{
namespace
{
    constexpr double outerDiameter = 44.0;
} // namespace

EqKnobColumn::EqKnobColumn (editing::MixEditorState& editor, EffectHandle eq, bridge::Handle<MixClipTransitionHandle> transition,
                            QWidget* parent)
    : QWidget (parent)
{
    setMinimumSize (columnWidth, 3 * rowHeight);
    const std::array<const char*, 3> names { "High", "Mid", "Low" };
    const auto parameters = effectParameters (eq);
    const auto automations = MIXWELL_ENGINE (transitionEffect_numAutomations) (eq);
    for (int row = 0; row < 3; ++row)
    {
        // Row 0 ("High") takes index 2, row 1 index 1 and row 2 ("Low") index 0.
        const int index = 2 - row;
        captions[static_cast<std::size_t> (row)] = new kit::PaintedText (
            QString::fromUtf8 (names[static_cast<std::size_t> (row)]),
            kit::TextPainter (kit::Fonts::roboto (12.0, 500), 1.1, QColor (0x66, 0x75, 0x79)), Qt::AlignHCenter, this);
        // The index is used on both the parameter list and the automations, so it must be within
        // both.
        if (index >= static_cast<int> (parameters.size()) || index >= automations)
            continue;
        const ParameterKnobBinding binding { &editor, transition, MIXWELL_ENGINE (transitionEffect_automation) (eq, index) };
        kit::RotaryKnob::Settings base;
        base.kind = kit::RotaryKnob::Kind::filled;
        base.outerDiameter = outerDiameter;
        base.knobDiameter = 26.0;
        base.lineWidth = 2.5;
        base.snapTarget = normalisedCentre (binding.spec());
        base.style = knobStyle (effectKindColours (eq, parameters[static_cast<std::size_t> (index)]));
        dials[static_cast<std::size_t> (row)] = new ParameterKnob (binding, base, this);
    }
}

void EqKnobColumn::resizeEvent (QResizeEvent*)
{
    // The rows spread over the height: the first at the top, the last at the bottom.
    const double gap = std::max (0.0, (height() - 3.0 * rowHeight) / 2.0);
    const double knobLeft = width() - outerDiameter;
    for (std::size_t row = 0; row < 3; ++row)
    {
        // At a height of 172 the gap is (172 - 132) / 2 = 20: the rows start at 0, 64 and 128, and
        // the last ends at 172. Below 132 the gap stays 0 and the rows keep their height.
        const int top = static_cast<int> (std::round (row * (rowHeight + gap)));
        if (auto* knob = dials[row])
            knob->setGeometry (static_cast<int> (knobLeft), top, static_cast<int> (outerDiameter), rowHeight);
        auto* label = captions[row];
        const QSize size = label->sizeHint();
        // At the column width of 88 the knob starts at 44 and its centre is 66, which puts the
        // caption's centre at 22, the middle of the left half.
        const double centre = knobLeft + outerDiameter / 2.0 - 44.0;
        label->setGeometry (static_cast<int> (std::round (centre - size.width() / 2.0)), top + (rowHeight - size.height()) / 2, size.width(),
                            size.height());
    }
}
} // namespace transitions
