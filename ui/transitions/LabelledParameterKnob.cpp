/*
 * Builds the labelled knobs of effect cards and brings them up to date in place. refreshControls
 * finds the refreshable widgets in a tree; a ParameterKnob then derives its settings again from
 * its binding and the base settings it kept. LabelledParameterKnob chooses diameters, snap target
 * and colours for such a knob and lays it out with its caption.
 */
#include "ui/transitions/LabelledParameterKnob.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TextPainter.h"

#include <QBoxLayout>

namespace transitions
{
void refreshControls (QWidget& root)
{
    // findChildren returns descendants at any depth but not the root itself, which is therefore
    // tested apart.
    if (auto* control = dynamic_cast<RefreshableControl*> (&root))
        control->refresh();
    for (auto* child : root.findChildren<QWidget*>())
        if (auto* control = dynamic_cast<RefreshableControl*> (child))
            control->refresh();
}

kit::RotaryKnob::Style knobStyle (const EffectColourSet& colours, QColor face)
{
    kit::RotaryKnob::Style style;
    style.value = colours.main;
    style.accent = colours.main;
    style.shadingLight = face;
    // A factor of 140 divides the colour's brightness by 1.4: a face of value 67 gets a dark side
    // of about 48.
    style.shadingDark = face.darker (140);
    return style;
}

kit::RotaryKnob::Settings arcKnobSettings (double outerDiameter, double knobDiameter, std::optional<double> snapTarget,
                                           kit::RotaryKnob::Style style)
{
    kit::RotaryKnob::Settings settings;
    settings.kind = kit::RotaryKnob::Kind::arc;
    settings.outerDiameter = outerDiameter;
    settings.knobDiameter = knobDiameter;
    settings.lineWidth = 1.5;
    settings.snapTarget = snapTarget;
    settings.style = style;
    return settings;
}

// The base class is initialised first, so it reads the parameter `base` before the last
// initialiser moves it into the member of the same name.
ParameterKnob::ParameterKnob (ParameterKnobBinding binding, kit::RotaryKnob::Settings base, QWidget* parent)
    : RotaryKnob (binding.knobSettings (base), parent), bound (binding), base (std::move (base))
{
}

void ParameterKnob::refresh()
{
    rebuild (bound.knobSettings (base));
}

std::pair<double, double> LabelledParameterKnob::diameters (Size size)
{
    switch (size)
    {
        case Size::small: return { 36.0, 22.0 };
        case Size::medium: return { 44.0, 26.0 };
        case Size::large: return { 56.0, 34.0 };
    }
    // Reached only by a value outside the enumerators, which gets the medium size.
    return { 44.0, 26.0 };
}

LabelledParameterKnob::LabelledParameterKnob (QString label, ParameterKnobBinding binding, Options options, QWidget* parent)
    : QWidget (parent), text (std::move (label))
{
    const auto [outer, inner] = diameters (options.size);
    const auto spec = binding.spec();
    std::optional<double> snap;
    // Without a centre value `snap` stays empty and the knob gets no snap target.
    if (MIXWELL_ENGINE (effectParameterSpec_hasCentreValue) (spec))
        snap = normalisedFromRealValue (spec, MIXWELL_ENGINE (effectParameterSpec_defaultValue) (spec));
    // value_or evaluates its argument either way, so the automation must be readable even when the
    // options bring colours.
    const auto colours = options.colours.value_or (
        effectKindColours (MIXWELL_ENGINE (effectParameterAutomation_targetEffect) (binding.automation)));
    dial = new ParameterKnob (binding,
                              arcKnobSettings (outer, inner, snap,
                                               knobStyle (colours, options.secondOfPair ? QColor (0x28, 0x2D, 0x30) : QColor (0x36, 0x3E, 0x43))),
                              this);
    dial->setFixedSize (static_cast<int> (outer), static_cast<int> (outer));

    auto* caption = new kit::PaintedText (text, kit::TextPainter (kit::Fonts::roboto (12.0, 500), 1.1, QColor (0x66, 0x75, 0x79)),
                                          Qt::AlignHCenter, this);
    const bool vertical = options.orientation == Orientation::vertical;
    auto* layout = new QBoxLayout (vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->setSpacing (vertical ? 2 : 4);
    if (vertical)
    {
        // The stretch gives spare height to the knob's cell, and the bottom alignment keeps the
        // knob 2 px above its caption.
        layout->addWidget (dial, 1, Qt::AlignHCenter | Qt::AlignBottom);
        layout->addWidget (caption, 0, Qt::AlignHCenter);
    }
    else
    {
        // Here the caption takes the spare width, which pushes the knob to the right edge.
        layout->addWidget (caption, 1, Qt::AlignVCenter);
        layout->addWidget (dial, 0, Qt::AlignVCenter);
    }
    if (options.fixedExtent)
        setFixedHeight (extent);
}
} // namespace transitions
