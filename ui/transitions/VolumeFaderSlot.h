#pragma once

#include "ui/kit/Fader.h"
#include "ui/transitions/LabelledParameterKnob.h"

#include <QWidget>

namespace transitions
{
/** The transition's volume: the fader turned upright (0 at the bottom) in a box 40 px wide,
    bound to the volume effect's first parameter and automation over the raw value 0…1, with the
    knob contract's flags, range and press. GUI thread; the editor outlives it. */
class VolumeFaderSlot : public QWidget, public RefreshableControl
{
public:
    static constexpr int boxWidth = 40;

    VolumeFaderSlot (editing::MixEditorState& editor, EffectHandle volume, bridge::Handle<MixClipTransitionHandle> transition,
                     QWidget* parent = nullptr);

    void refresh() override;
    /** Null when the volume effect has no automation. */
    kit::Fader* fader() const noexcept { return slider; }

protected:
    void resizeEvent (QResizeEvent* event) override;

private:
    std::optional<ParameterKnobBinding> binding;
    kit::Fader* slider = nullptr;
};
} // namespace transitions
