/*
 * Edits a clip's pitch offset through a step control, by steps or by a vertical drag. Each edit
 * first opens a transaction on the clip's mix, then writes the offset and notifies the mix. The
 * edit methods don't set the displayed number: the clip subscription calls refresh, which reads
 * the engine again. The drag's state exists only between an accepted press and its release.
 */
#include "ui/editor/PitchOffsetControl.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/DisabledWrapper.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/StepControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace editor
{
PitchOffsetControl::PitchOffsetControl (bridge::Handle<MixClipHandle> clipToShow, QWidget* parent)
    : QWidget (parent), clip (clipToShow)
{
    auto* layout = new QHBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->setSpacing (8);

    auto* label = new QLabel (QStringLiteral ("PITCH\nOFFSET"), this);
    label->setFont (kit::Fonts::flex (11.0, 500));
    label->setAlignment (Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor (QPalette::WindowText, QColor (0x66, 0x75, 0x79));
    label->setPalette (palette);
    layout->addWidget (label);

    kit::StepControl::Handlers handlers;
    handlers.onDown = [this] (QMouseEvent& event) { dragStarted (event.position().y()); };
    handlers.onMove = [this] (QMouseEvent& event) { dragMoved (event.position().y()); };
    handlers.onUp = [this] (QMouseEvent&) { dragEnded(); };
    handlers.onStepUp = [this] { stepUp(); };
    handlers.onStepDown = [this] { stepDown(); };
    control = new kit::StepControl (std::move (handlers));
    wrapper = new kit::DisabledWrapper (control, false, this);
    layout->addWidget (wrapper);

    subscription.subscribeToClip (clip, [this] { refresh(); });
    refresh();
}

PitchOffsetControl::~PitchOffsetControl() = default;

int PitchOffsetControl::shownValue (float offset)
{
    // NaN and infinities show as 0, since converting them to int is undefined. Truncation shows
    // 1.9 as 1 and -1.9 as -1.
    return std::isfinite (offset) ? static_cast<int> (std::trunc (offset)) : 0;
}

bool PitchOffsetControl::masterTempoOn() const
{
    return MIXWELL_ENGINE (mixClip_masterTempoEnabled) (clip);
}

bool PitchOffsetControl::isDisabled() const
{
    return wrapper->isDisabled();
}

void PitchOffsetControl::refresh()
{
    wrapper->setDisabled (! masterTempoOn());
    control->setValue (shownValue (MIXWELL_ENGINE (mixClip_pitchOffset) (clip)));
}

void PitchOffsetControl::stepUp()
{
    step (1);
}

void PitchOffsetControl::stepDown()
{
    step (-1);
}

void PitchOffsetControl::step (int direction)
{
    // Checked here as well as in the wrapper, because stepUp and stepDown are public and can be
    // called while the control is dimmed.
    if (! masterTempoOn())
        return;
    editing::beginEditTransaction (bridge::Handle<MixHandle> (MIXWELL_ENGINE (mixClip_parentMix) (clip)), {});
    const double offset = MIXWELL_ENGINE (mixClip_pitchOffset) (clip);
    // Stepping up at 12 stays at 12. A fraction is kept: 0.5 steps up to 1.5.
    write (static_cast<float> (std::clamp (offset + direction, double (lowest), double (highest))));
    notifyPitchChanged();
}

void PitchOffsetControl::dragStarted (double y)
{
    // Cleared before the check, so a press while master tempo is off leaves no old drag for later
    // moves to continue.
    drag.reset();
    if (! masterTempoOn())
        return;
    // Opened once per press and not in dragMoved, which keeps all the moves of a drag in one undo
    // step.
    editing::beginEditTransaction (bridge::Handle<MixHandle> (MIXWELL_ENGINE (mixClip_parentMix) (clip)), {});
    drag = Drag { MIXWELL_ENGINE (mixClip_pitchOffset) (clip), 0.0, y };
}

void PitchOffsetControl::dragMoved (double y)
{
    if (! drag)
        return;
    // y grows downwards, hence the minus. The unrounded sum is kept so that small moves add up:
    // from offset 0, three moves of 1 px up give 0.375 and still write 0, and a fourth gives 0.5
    // and writes 1. The sum is not clamped, so travel beyond a limit has to be dragged back before
    // the value changes.
    drag->accumulated += -(y - drag->lastY) / pixelsPerSemitone;
    drag->lastY = y;
    // std::round takes halves away from zero.
    const double value = std::clamp (std::round (drag->startOffset + drag->accumulated), double (lowest), double (highest));
    // Read before the write, as the comparison below needs the previous value.
    const float old = MIXWELL_ENGINE (mixClip_pitchOffset) (clip);
    write (static_cast<float> (value));
    if (std::round (value) != std::round (old))
        notifyPitchChanged();
}

void PitchOffsetControl::dragEnded()
{
    drag.reset();
}

void PitchOffsetControl::write (float offset)
{
    MIXWELL_ENGINE (mixClip_setPitchOffset) (clip, offset);
}

void PitchOffsetControl::notifyPitchChanged()
{
    const auto mix = MIXWELL_ENGINE (mixClip_parentMix) (clip);
    MIXWELL_ENGINE (mix_startNotificationIgnoreState) (mix);
    MIXWELL_ENGINE (mix_endNotificationIgnoreState) (mix);
}
} // namespace editor
