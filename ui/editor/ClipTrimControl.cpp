/*
 * Shows a clip's gain as a knob and a text, and passes turns of the knob on as changes. refresh()
 * goes from engine to display, knobTurned() from knob to text and then to the change runner. Both
 * use formatGain(), so the text has the same form either way.
 */
#include "ui/editor/ClipTrimControl.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/RotaryKnob.h"
#include "ui/kit/TextPainter.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace editor
{
namespace
{
// The constructor and refresh() both take their settings from here, so a rebuild alters nothing
// but the value and the callback.
kit::RotaryKnob::Settings trimKnob (double gaindB)
{
    kit::RotaryKnob::Settings settings;
    settings.minimum = ClipTrimControl::minimumGain;
    settings.maximum = ClipTrimControl::maximumGain;
    settings.value = gaindB;
    settings.defaultValue = 0.0;
    settings.snapTarget = 0.0;
    settings.kind = kit::RotaryKnob::Kind::arc;
    settings.outerDiameter = 24.0;
    settings.knobDiameter = 14.0;
    settings.lineWidth = 1.5;
    settings.size = QSize (28, 24);
    return settings;
}

double clipGain (bridge::Handle<MixClipHandle> clip)
{
    return static_cast<double> (MIXWELL_ENGINE (mixClip_gaindB) (clip));
}
} // namespace

ClipTrimControl::ClipTrimControl (bridge::Handle<MixClipHandle> trimmedClip, ChangeRunner changeRunner, QWidget* parent)
    : QWidget (parent), clip (trimmedClip), runChange (std::move (changeRunner))
{
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);

    const kit::TextPainter caption (kit::Fonts::flex (11, 500, 100), 1.05, QColor::fromRgbF (0.400f, 0.459f, 0.475f));
    row->addSpacing (8);
    row->addWidget (new kit::PaintedText ("TRIM", caption, Qt::AlignLeft, this));
    row->addSpacing (8);

    // The knob starts at 0 without a callback; the refresh() at the end of the constructor
    // supplies the clip's gain and connects it. That call needs both the knob and the label to
    // exist.
    gainKnob = new kit::RotaryKnob (trimKnob (0.0), this);
    row->addWidget (gainKnob);

    gainLabel = new QLabel (this);
    gainLabel->setFont (kit::Fonts::roboto (14));
    QPalette palette = gainLabel->palette();
    palette.setColor (QPalette::WindowText, QColor::fromRgbF (0.686f, 0.725f, 0.741f));
    gainLabel->setPalette (palette);
    gainLabel->setAlignment (Qt::AlignLeft | Qt::AlignVCenter);
    gainLabel->setFixedWidth (64);
    row->addSpacing (8);
    row->addWidget (gainLabel);
    row->addSpacing (8);

    refresh();
}

ClipTrimControl::~ClipTrimControl() = default;

void ClipTrimControl::refresh()
{
    const double gain = clipGain (clip);
    auto settings = trimKnob (gain);
    // The callback is set again on each refresh because the settings are built anew each time.
    settings.onChanged = [this] (double value) { knobTurned (value); };
    gainKnob->rebuild (std::move (settings));
    gainLabel->setText (formatGain (gain));
}

void ClipTrimControl::knobTurned (double gaindB)
{
    // The text follows the knob at once, before the change is run, and also when there is no
    // runner.
    gainLabel->setText (formatGain (gaindB));
    if (! runChange)
        return;
    // The step holds its own copy of the handle and not this control, so it does not depend on the
    // control when it runs.
    const auto target = clip;
    runChange ([target, gaindB] { MIXWELL_ENGINE (mixClip_changeGaindB) (target, static_cast<float> (gaindB)); });
}

QString ClipTrimControl::gainText() const
{
    return gainLabel->text();
}

// A gain of -3.46 reads "-3.5 dB", and 12 reads "12.0 dB" although the knob stops at 9.
QString ClipTrimControl::formatGain (double gaindB)
{
    // -0.04 would read "-0.0 dB": a gain that rounds to zero shows as zero.
    const double shown = std::abs (gaindB) < 0.05 ? 0.0 : gaindB;
    return QString::number (shown, 'f', 1) + " dB";
}
} // namespace editor
