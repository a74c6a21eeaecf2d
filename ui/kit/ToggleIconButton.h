#pragma once

#include "ui/kit/HoverWidget.h"

#include <QColor>
#include <QString>

#include <functional>

namespace kit
{
class DelayedToolTip;

/** An icon in a small box that shows an on/off state. The icon is a glyph of the icon font or
    an SVG asset path. Active: the active background and icon colour; inactive: no background
    and the inactive icon colour. Hovered, the background is blended 10 % towards light grey;
    hovered and inactive, a glyph is also blended 50 % towards it. A tap runs the action; unless
    `noPressEffect`, the box darkens while pressed. GUI thread. */
class ToggleIconButton : public HoverWidget
{
public:
    struct Options
    {
        QString glyph;       // one character of the icon font, or empty
        QString iconPath;    // an SVG asset, used when there is no glyph
        bool active = false;
        std::function<void()> onTap;
        QColor activeBackground { 0x35, 0x3C, 0x40 };
        QColor inactiveBackground { Qt::transparent };
        QColor activeIcon { 255, 255, 255 };
        QColor inactiveIcon { 0x85, 0x94, 0x9C };
        QString toolTip;
        bool noPressEffect = false;
        int boxSize = 28;
        int iconSize = 18;
    };

    explicit ToggleIconButton (Options options, QWidget* parent = nullptr);

    void setActive (bool active);
    /** New options (icon, colours, tooltip); the hovered and pressed states stay. */
    void setOptions (Options options);
    const Options& options() const noexcept { return settings; }
    bool isActive() const noexcept { return settings.active; }
    bool isPressed() const noexcept { return pressed; }

    /** The colours drawn now. */
    QColor shownBackground() const;
    QColor shownIcon() const;

protected:
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    Options settings;
    bool pressed = false;
    DelayedToolTip* tip = nullptr;
};
} // namespace kit
