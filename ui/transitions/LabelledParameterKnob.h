#pragma once

#include "ui/kit/RotaryKnob.h"
#include "ui/transitions/EffectColourSet.h"
#include "ui/transitions/ParameterKnobBinding.h"

#include <QWidget>

#include <optional>

namespace transitions
{
/** A control of an effect card that reads the engine again on `refresh` (in place: a knob under
    the pointer keeps its drag). */
class RefreshableControl
{
public:
    virtual ~RefreshableControl() = default;
    virtual void refresh() = 0;
};

/** Refreshes every control under `root` (itself included). */
void refreshControls (QWidget& root);

/** The knob's look from a colour set: the value line and the accent in its main colour, the
    face in `face`. */
kit::RotaryKnob::Style knobStyle (const EffectColourSet& colours, QColor face = QColor (0x36, 0x3E, 0x43));

/** An `arc` knob's settings of the cards: its diameters, a 1.5 px line, a snap target, a look. */
kit::RotaryKnob::Settings arcKnobSettings (double outerDiameter, double knobDiameter, std::optional<double> snapTarget,
                                           kit::RotaryKnob::Style style);

/** A rotary knob bound to one automation through the panel's knob contract. */
class ParameterKnob : public kit::RotaryKnob, public RefreshableControl
{
public:
    ParameterKnob (ParameterKnobBinding binding, kit::RotaryKnob::Settings base, QWidget* parent = nullptr);

    void refresh() override;
    const ParameterKnobBinding& binding() const noexcept { return bound; }

private:
    ParameterKnobBinding bound;
    kit::RotaryKnob::Settings base;
};

/** One parameter of a card: an `arc` knob (line 1.5, snapping to the normalised default when
    the spec has a centre, its face 282D30 when second of a pair, else 363E43) and its label
    (Roboto 12, weight 500, 667579, centred): the knob over the label, or the label then the
    knob. A fixed extent makes the control 60 px high in either orientation (the rows the cards
    stack); without one it takes the height it is given. GUI thread. */
class LabelledParameterKnob : public QWidget
{
public:
    enum class Orientation
    {
        vertical,
        horizontal
    };
    enum class Size
    {
        small,
        medium,
        large
    };
    struct Options
    {
        Orientation orientation = Orientation::vertical;
        Size size = Size::medium;
        bool secondOfPair = false;
        bool fixedExtent = false;
        /** The card's colours; none: the effect's own. */
        std::optional<EffectColourSet> colours;
    };

    static constexpr int extent = 60;
    /** The outer and knob diameters of a size class. */
    static std::pair<double, double> diameters (Size size);

    LabelledParameterKnob (QString label, ParameterKnobBinding binding, Options options, QWidget* parent = nullptr);

    ParameterKnob& knob() const noexcept { return *dial; }
    const QString& label() const noexcept { return text; }

private:
    QString text;
    ParameterKnob* dial = nullptr;
};
} // namespace transitions
