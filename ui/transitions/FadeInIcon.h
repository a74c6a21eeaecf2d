#pragma once

#include "ui/kit/IconView.h"

namespace transitions
{
/** The mark of an automation in the block panel's list: "assets/icons/fade_in.svg", 24 × 10,
    tinted. GUI thread. */
class FadeInIcon : public kit::IconView
{
public:
    static constexpr const char* assetPath = "assets/icons/fade_in.svg";

    explicit FadeInIcon (QColor colour, QWidget* parent = nullptr)
        : IconView (QString::fromUtf8 (assetPath), { 24, 10 }, std::move (colour), parent)
    {
    }
};
} // namespace transitions
