/*
 * Lays out a transition's mixer controls in a square of fixed size. The constructor creates the
 * controls as children of the strip and places them once, working from two column centres;
 * afterwards refresh only has the controls read their values again. The colour knob may be
 * missing, so each use of it is guarded, while its labels keep their places.
 */
#include "ui/transitions/TransitionMixerStrip.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TextPainter.h"
#include "ui/transitions/ColourKnob.h"
#include "ui/transitions/EqKnobColumn.h"
#include "ui/transitions/VolumeFaderSlot.h"

namespace transitions
{
namespace
{
    const QColor markColour { 0x36, 0x3E, 0x43 };

    // The parent widget owns the result, so the strip never deletes it.
    kit::PaintedText* text (const QString& shown, double size, int weight, QColor colour, QWidget* parent)
    {
        return new kit::PaintedText (shown, kit::TextPainter (kit::Fonts::roboto (size, weight), 1.1, colour), Qt::AlignHCenter, parent);
    }

    // Places a text centred on (x, y).
    void centreOn (kit::PaintedText& label, double x, double y)
    {
        const QSize size = label.sizeHint();
        // Halves are kept as fractions and rounded once at the end: a label 15 px wide centred on
        // 100 starts at 92.5, which becomes 93.
        label.setGeometry (static_cast<int> (std::round (x - size.width() / 2.0)), static_cast<int> (std::round (y - size.height() / 2.0)),
                           size.width(), size.height());
    }
} // namespace

TransitionMixerStrip::TransitionMixerStrip (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                                            QWidget* parent)
    : QWidget (parent)
{
    // The fixed size is what allows the layout below to be done once, with no resize handling.
    setFixedSize (side, side);
    eq = new EqKnobColumn (editor, MIXWELL_ENGINE (mixClipTransition_eqEffect) (transition), transition, this);
    fader = new VolumeFaderSlot (editor, MIXWELL_ENGINE (mixClipTransition_volumeEffect) (transition), transition, this);
    colour = ColourKnob::make (editor, transition, this);
    eqHeader = text (QStringLiteral ("EQ"), 8.0, 400, markColour, this);
    volumeHeader = text (QStringLiteral ("VOL"), 8.0, 400, markColour, this);
    colourLabel = text (QStringLiteral ("Color"), 12.0, 500, QColor (0x66, 0x75, 0x79), this);
    low = text (QStringLiteral ("LOW"), 8.0, 400, markColour, this);
    high = text (QStringLiteral ("HIGH"), 8.0, 400, markColour, this);

    // Left to right: the EQ's labels and knobs, 32 px, the volume column centred on the fader;
    // the whole centred in the strip. The EQ's header sits over its knobs.
    const int eqKnobCentre = EqKnobColumn::columnWidth - 22;
    // Both centres count from the left edge of the content; `left` is added when the controls are
    // placed.
    const int volumeCentre = EqKnobColumn::columnWidth + columnGap + VolumeFaderSlot::boxWidth / 2;
    // "HIGH" reaches furthest right. Its centre lies 38 px beyond the fader's, and 16 px more are
    // allowed for half its text.
    const int contentRight = volumeCentre + markOffset + 16;
    // Content wider than the strip starts at the left edge instead of at a negative offset.
    const int left = std::max (0, (side - contentRight) / 2);
    const int bodyTop = headerHeight;
    const int bodyHeight = side - headerHeight;

    centreOn (*eqHeader, left + eqKnobCentre, headerHeight / 2.0);
    centreOn (*volumeHeader, left + volumeCentre, headerHeight / 2.0);
    eq->setGeometry (left, bodyTop, EqKnobColumn::columnWidth, bodyHeight);

    // The right column is worked out from the bottom up: the knob on the lower edge, its label 4
    // px above, and the fader in what remains less an 8 px gap. With a 40 px knob and a 14 px
    // label, the knob starts at 168, the label at 150, and the fader gets 126 px.
    const int knobTop = side - static_cast<int> (ColourKnob::diameter);
    const QSize colourSize = colourLabel->sizeHint();
    const int colourTop = knobTop - 4 - colourSize.height();
    fader->setGeometry (left + volumeCentre - VolumeFaderSlot::boxWidth / 2, bodyTop, VolumeFaderSlot::boxWidth, colourTop - 8 - bodyTop);
    colourLabel->setGeometry (left + volumeCentre - colourSize.width() / 2, colourTop, colourSize.width(), colourSize.height());
    // Taken from the constants and not from the knob, so "LOW" and "HIGH" can be placed without
    // one.
    const double knobCentreY = knobTop + ColourKnob::diameter / 2.0;
    if (colour != nullptr)
        colour->move (left + volumeCentre - static_cast<int> (ColourKnob::diameter / 2), knobTop);
    centreOn (*low, left + volumeCentre - markOffset, knobCentreY);
    centreOn (*high, left + volumeCentre + markOffset, knobCentreY);
}

void TransitionMixerStrip::refresh()
{
    // The column's list of knobs can hold null entries, which are skipped.
    for (auto* knob : eq->knobs())
        if (knob != nullptr)
            knob->refresh();
    fader->refresh();
    if (colour != nullptr)
        colour->refresh();
}
} // namespace transitions
