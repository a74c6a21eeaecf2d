#pragma once

#include "ui/bridge/Handle.h"

#include <QPointF>

#include <cstdint>

namespace editor
{
/** A press on a tempo target's box or pin, from the press to the release: where it began and,
    once the pointer has moved far enough along the handle's axis (vertical for the box,
    horizontal for the pin), the drag's accumulator: the value at its start (a tempo or a
    position in beats) and the sum of its deltas. Kept by the canvas, since the row's elements
    are built anew while the drag runs. */
struct TempoTargetGesture
{
    enum class Part
    {
        box,
        pin
    };

    Part part = Part::box;
    bridge::Handle<TempoTargetHandle> target;
    std::int64_t index = 0;
    QPointF pressedAt;
    QPointF lastPointer;
    bool dragging = false;
    double startValue = 0.0;
    double sum = 0.0;
    /** The value the drag last gave the engine. */
    double lastValue = 0.0;
};
} // namespace editor
