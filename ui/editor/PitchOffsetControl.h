#pragma once

#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/Handle.h"

#include <QWidget>

#include <memory>
#include <optional>

class QMouseEvent;

namespace kit
{
class DisabledWrapper;
class StepControl;
} // namespace kit

namespace editor
{
/** A clip's pitch offset in whole semitones, −12 to +12: "PITCH\nOFFSET" and a step control.
    A step or a drag (8 px up a semitone, written on every move) sets the clip's offset and
    tells the mix (an empty notification batch) when the whole-semitone value changes. While
    master tempo is off the control is dimmed and takes no input. Each step and each drag is
    one unnamed undo step, opened at the step or at the drag's press, so the offset never joins
    the edit made before it. It follows the clip's changes on its own. GUI thread; the clip
    must outlive the control. */
class PitchOffsetControl : public QWidget
{
public:
    static constexpr int lowest = -12;
    static constexpr int highest = 12;
    static constexpr double pixelsPerSemitone = 8.0;

    explicit PitchOffsetControl (bridge::Handle<MixClipHandle> clip, QWidget* parent = nullptr);
    ~PitchOffsetControl() override;

    /** Reads master tempo and the offset again. */
    void refresh();

    void stepUp();
    void stepDown();
    void dragStarted (double y);
    void dragMoved (double y);
    void dragEnded();

    kit::StepControl& stepControl() const noexcept { return *control; }
    bool isDisabled() const;

    /** The offset cut to a whole number towards zero. */
    static int shownValue (float offset);

private:
    struct Drag
    {
        double startOffset = 0.0;
        double accumulated = 0.0;
        double lastY = 0.0;
    };

    void step (int direction);
    void write (float offset);
    void notifyPitchChanged();
    bool masterTempoOn() const;

    bridge::Handle<MixClipHandle> clip;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    bridge::EngineSubscription subscription { guard };
    kit::StepControl* control = nullptr;
    kit::DisabledWrapper* wrapper = nullptr;
    std::optional<Drag> drag;
};
} // namespace editor
