#pragma once

#include "ui/kit/ProgressRing.h"

namespace library
{
/** The busy indicator of a view that waits: a turning ring 50 × 50, 2 wide, in light grey.
    GUI thread. */
class BusySpinner : public kit::ProgressRing
{
public:
    static constexpr int side = 50;
    static constexpr double stroke = 2.0;
    static inline const QColor colour { 0xAF, 0xB9, 0xBD };

    explicit BusySpinner (QWidget* parent = nullptr) : kit::ProgressRing (colour, side, stroke, parent) { setFixedSize (side, side); }
};
} // namespace library
