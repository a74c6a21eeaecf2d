#pragma once

#include "ui/kit/PointerService.h"

namespace kit
{
/** A pointer for views that are only drawn or measured, with no hand on the mouse: it rests at
    the origin and is never moved, hidden or shown. */
class StillPointer final : public PointerService
{
public:
    QPointF position() const override { return {}; }
    void warpTo (QPointF) override {}
    void hidePointer() override {}
    void showPointer() override {}
};
} // namespace kit
