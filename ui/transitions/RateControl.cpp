/*
 * Builds a sync row above a rate row and shows the engine's values in them. No value is stored:
 * synced() and rateShown() read the parameters on each call, and refresh() hands the results to
 * the switch and the label.
 */
#include "ui/transitions/RateControl.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TextPainter.h"
#include "ui/kit/ToggleSwitch.h"

#include <QBoxLayout>

namespace transitions
{
namespace
{
    kit::TextPainter captionPainter (QColor colour = QColor (0x66, 0x75, 0x79))
    {
        return kit::TextPainter (kit::Fonts::roboto (12.0, 500), 1.1, colour);
    }
} // namespace

RateControl::RateControl (ParameterKnobBinding rate, ParameterHandle sync, const EffectColourSet& colours, QWidget* parent)
    : QWidget (parent), rate (rate), sync (sync)
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    auto* syncRow = new QHBoxLayout;
    syncRow->setSpacing (0);
    syncRow->addWidget (new kit::PaintedText (QStringLiteral ("Sync"), captionPainter(), Qt::AlignHCenter, this), 1, Qt::AlignVCenter);
    toggle = new kit::ToggleSwitch (
        synced(),
        [this] (bool) {
            // The switch's own new state is ignored; the choice written follows from the engine's
            // current one, so 1 becomes 0 and anything else becomes 1. `this->` is needed because
            // the constructor's parameter of the same name hides the member.
            MIXWELL_ENGINE (effectParameter_changeCurrentValueAsChoice) (this->sync, synced() ? 0 : 1);
            // The rate's text depends on the sync choice, so it is renewed at once. refresh() uses
            // `rateLabel`, which is set further down, so this callback must not run before the
            // constructor is done.
            refresh();
        },
        60, this);
    syncRow->addWidget (toggle);
    column->addLayout (syncRow);

    auto* rateRow = new QHBoxLayout;
    rateRow->setSpacing (0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing (2);
    // This stretch and the one after the label keep the two texts centred against the dial's
    // height.
    texts->addStretch (1);
    texts->addWidget (new kit::PaintedText (QStringLiteral ("Rate"), captionPainter(), Qt::AlignHCenter, this), 0, Qt::AlignHCenter);
    rateLabel = new kit::PaintedText (rateShown(), captionPainter (QColor (0xAF, 0xB9, 0xBD)), Qt::AlignHCenter, this);
    texts->addWidget (rateLabel, 0, Qt::AlignHCenter);
    texts->addStretch (1);
    rateRow->addLayout (texts, 1);

    dial = new ParameterKnob (rate, arcKnobSettings (44.0, 26.0, normalisedCentre (rate.spec()), knobStyle (colours)), this);
    dial->setFixedSize (44, LabelledParameterKnob::extent);
    rateRow->addWidget (dial);
    column->addLayout (rateRow);
}

bool RateControl::synced() const
{
    return MIXWELL_ENGINE (effectParameter_currentValueAsChoice) (sync) == 1;
}

QString RateControl::rateShown() const
{
    // The same normalised rate reads differently with the sync on or off, so both are passed.
    return rateText (normalisedCurrentValue (rate.parameter()), synced());
}

void RateControl::refresh()
{
    toggle->setValue (synced());
    rateLabel->setText (rateShown());
}
} // namespace transitions
