#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <vector>

class QApplication;

namespace kit
{
/** The application's colours and text styles, handed to every screen and also kept as the
    current palette for code outside the screen tree. `apply` derives the shell's control
    styles from it. GUI thread. */
struct AppPalette
{
    /** A ramp from darkest (0) to lightest (9). */
    using Ramp = std::array<QColor, 10>;

    struct Accent
    {
        QColor main;
        QColor dark;
        std::vector<QColor> tints;   // lighter variants, from nearest to the main colour outwards
    };

    struct TextStyle
    {
        QFont font;
        QColor colour;
    };

    Ramp neutral;
    std::array<Ramp, 7> hues;   // red, orange, yellow, green, teal, blue, purple
    std::array<Accent, 10> accents;

    QColor background;          // the window behind every screen
    QColor logo;
    QColor loadingMessage;
    QColor buttonForeground;
    QColor buttonDisabled;
    QColor buttonHoverOverlay;
    QColor scrollThumbDragged;
    QColor scrollThumbHovered;
    QColor scrollThumb;         // the hovered colour at 66 % opacity
    QColor tooltipBackground;
    QColor tooltipText;
    QColor markerControlBorder;
    QColor markerControlBackground;

    TextStyle loadingText;      // RobotoFlex 18, weight 350, width 90
    TextStyle tooltip;          // RobotoFlex 14, weight 250, width 90
    TextStyle body;
    TextStyle bodyStrong;
    TextStyle caption;
    TextStyle title;
    TextStyle numeric;

    /** The palette of the application (needs the fonts registered). */
    static AppPalette standard();

    /** The palette code outside the screen tree reads; `standard()` until one is applied. */
    static const AppPalette& current();

    /** Makes this the current palette and gives the application its style: no press splashes
        or focus overlays, flat buttons, the scroll bars, tooltips after one second, and the
        style of the control with the triangular marker (object name "markerControl"). */
    void apply (QApplication& application) const;

    /** The style sheet `apply` installs (also for a single widget tree). */
    QString styleSheet() const;
};
} // namespace kit
