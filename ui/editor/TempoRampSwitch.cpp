/*
 * Shows and changes whether a tempo target is reached by a ramp. The engine holds the value: the
 * switch is filled from it when built, a turn writes to the mix's timeline, and refresh then reads
 * the value back.
 */
#include "ui/editor/TempoRampSwitch.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TextPainter.h"
#include "ui/kit/ToggleSwitch.h"

#include <QHBoxLayout>

namespace editor
{
QString TempoRampSwitch::toolTipText()
{
    return QStringLiteral ("Activates a linear BPM ramp between this tempo change and the previous one.\n"
                           "If turned off, BPM will suddenly jump to the current value of this tempo change.");
}

TempoRampSwitch::TempoRampSwitch (bridge::Handle<MixHandle> mixToEdit, bridge::Handle<TempoTargetHandle> targetToEdit, QWidget* parent)
    : QWidget (parent), mix (mixToEdit), target (targetToEdit)
{
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (gap);
    row->addWidget (new kit::PaintedText (QStringLiteral ("Ramp"), kit::TextPainter (kit::Fonts::flex (14.0, 250, 90), 1.2, QColor (0xCA, 0xD4, 0xD7)),
                                          Qt::AlignLeft, this),
                    0, Qt::AlignVCenter);
    // An empty target is tested before the engine is asked, and then the switch starts turned off.
    switcher = new kit::ToggleSwitch (target && MIXWELL_ENGINE (mixTempoTarget_isRamp) (target), [this] (bool ramp) { turn (ramp); },
                                      switchWidth, this);
    row->addWidget (switcher, 0, Qt::AlignVCenter);
    row->addStretch (1);
    new kit::DelayedToolTip (*this, toolTipText());
}

void TempoRampSwitch::refresh()
{
    // Without a target the switch keeps the value it shows.
    if (target)
        switcher->setValue (MIXWELL_ENGINE (mixTempoTarget_isRamp) (target));
}

void TempoRampSwitch::turn (bool ramp)
{
    if (! target)
        return;
    // The timeline writes through the mix's undo history: without a step of its own the change
    // would join the open one (a move of items before it), and one undo would revert both.
    editing::beginEditTransaction (mix, {});
    MIXWELL_ENGINE (mixTimeline_changeTempoTargetRamp) (MIXWELL_ENGINE (mix_timeline) (mix), target, ramp);
    // Reading back makes the switch show what the engine now holds, even if that is not what was
    // asked for.
    refresh();
}
} // namespace editor
