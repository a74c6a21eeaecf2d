#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/CanvasElement.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace editor
{
struct CanvasState;
}

namespace transitions
{
/** The pointer during a point drag: where it is, how far it moved since the last report (both
    content pixels) and the modifier keys held. */
struct PointerDetails
{
    QPointF position;
    QPointF delta;
    Qt::KeyboardModifiers modifiers;
};

/** What the lane calls while one of its points is dragged; the transition editor moves it. */
struct PointDragCallbacks
{
    std::function<void (const PointerDetails&, int index, bool existed)> start;
    std::function<void (const PointerDetails&, int index, double laneHeight)> update;
    std::function<void (const PointerDetails&, int index)> end;
};

/** The lane's look for its parameter: the colour set's main colour, the parameter's display name
    and its value text for a normalised value. */
struct AutomationLaneLook
{
    QColor main { 0xCA, 0xD4, 0xD7 };
    QString name;
    std::function<QString (float normalised)> valueText;
};

/** The automation lane of one transition: the curve of the automation it shows, a dot where a
    click would add a point (within 10 px of the curve), the point handles, the parameter's name
    and, while a point is hovered or dragged, its value above it.

    It shows the editor's selected automation when that belongs to this transition and is not the
    edited one (then without handles, its name fully opaque), else the edited automation. A lane
    20 px tall or less shows the curve alone; one 32 px wide or less shows nothing. A click on the
    dot opens "Added automation for <parameter id>", assigns the automation when it was not
    (focusing the transition and selecting the automation alone), adds the point and drags it
    while the button stays down; a handle pressed and released within 2 px and 0.5 s removes its
    point, otherwise it drags it. The lane passes the pointer on to what lies below it.
    GUI thread (engine reads and edits). */
struct AutomationLaneView
{
    bridge::Handle<MixClipTransitionHandle> transition;
    /** The editor's selected automation, or null. */
    bridge::Handle<EffectParameterAutomationHandle> selectedAutomation;
    /** Where the name may stand, in pixels from the lane's left edge. */
    std::optional<std::pair<double, double>> labelSpan;
    PointDragCallbacks callbacks;
    /** The look for a given automation. */
    std::function<AutomationLaneLook (bridge::Handle<EffectParameterAutomationHandle>)> lookOf;

    static constexpr double editableHeight = 20.0;
    static constexpr double visibleWidth = 32.0;
    static constexpr double handleSize = 12.0;
    static constexpr double handleInset = 8.0;
    static constexpr double previewDistance = 10.0;

    /** The automation this lane shows now. */
    bridge::Handle<EffectParameterAutomationHandle> shownAutomation() const;
    bool showsSelectedAutomation() const;

    /** The lane's elements over `rect` (content coordinates), keyed from `key`; the value label,
        when shown, goes to `overlay`, to be drawn above everything else. Nothing for a lane 32 px
        wide or less. */
    std::vector<kit::CanvasElement> elements (editor::CanvasState& canvas, const std::string& key, QRectF rect,
                                              std::vector<kit::CanvasElement>& overlay) const;
};

/** The look of an automation's lane: its effect's colour set (by parameter for the EQ and the
    stems), its parameter's display name and `automationValueText`. */
AutomationLaneLook automationLaneLook (bridge::Handle<EffectParameterAutomationHandle> automation);

/** The effects of a transition in the lane's search order: volume, EQ, colour filter, stems,
    then the filled slots. */
std::vector<bridge::Handle<TransitionEffectHandle>> effectsOfTransition (bridge::Handle<MixClipTransitionHandle> transition);
} // namespace transitions
