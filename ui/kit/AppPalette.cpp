/*
 * Builds the application's colours and text styles and installs them in Qt. standard() starts from
 * fixed neutral shades, generates the hue ramps and accents, and then gives colours and fonts to
 * the named roles. apply() stores a copy as the shared current palette and passes the colours on
 * through a QPalette, a proxy style and a style sheet. The shared copy sits behind one
 * function-local pointer, which current() fills with standard() if nothing has been applied yet.
 */
#include "ui/kit/AppPalette.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>

#include <memory>
#include <utility>

namespace kit
{
namespace
{
    QColor rgb (double r, double g, double b, double a = 1.0) { return QColor::fromRgbF (float (r), float (g), float (b), float (a)); }

    AppPalette::Ramp hueRamp (int hue)
    {
        AppPalette::Ramp ramp;
        // Lightness climbs in steps of 22 from 20 to 218 (20 + 9 × 22), so it stays within Qt's
        // range of 0 to 255 and stops short of black and white.
        for (int i = 0; i < 10; ++i)
            ramp[size_t (i)] = QColor::fromHsl (hue, 150, 20 + i * 22);
        return ramp;
    }

    QString css (const QColor& colour)
    {
        // Alpha is written from 0 to 255, as alpha() returns it: the scroll thumb at 0.66 opacity
        // comes out as 168.
        return QString ("rgba(%1, %2, %3, %4)").arg (colour.red()).arg (colour.green()).arg (colour.blue()).arg (colour.alpha());
    }

    // What a style sheet cannot say: the tooltip delay and no focus frames.
    class AppStyle : public QProxyStyle
    {
    public:
        int styleHint (StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
        {
            if (hint == SH_ToolTip_WakeUpDelay)
                return 1000;
            // With no fall-asleep time, the next tooltip waits the full wake-up delay again even
            // just after another has closed.
            if (hint == SH_ToolTip_FallAsleepDelay)
                return 0;
            return QProxyStyle::styleHint (hint, option, widget, data);
        }

        void drawPrimitive (PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
        {
            if (element == PE_FrameFocusRect)
                return;
            QProxyStyle::drawPrimitive (element, option, painter, widget);
        }
    };

    std::unique_ptr<AppPalette>& currentPalette()
    {
        static std::unique_ptr<AppPalette> palette;
        return palette;
    }
} // namespace

AppPalette AppPalette::standard()
{
    AppPalette p;
    p.neutral = { rgb (0.047, 0.051, 0.055), rgb (0.090, 0.102, 0.110), rgb (0.137, 0.157, 0.169),
                  rgb (0.212, 0.243, 0.263), rgb (0.271, 0.314, 0.329), rgb (0.420, 0.463, 0.478),
                  rgb (0.573, 0.612, 0.627), rgb (0.686, 0.725, 0.741), rgb (0.792, 0.831, 0.843),
                  rgb (0.890, 0.910, 0.918) };
    // One angle for each hue ramp. The loop runs to hues.size(), so both arrays must grow
    // together.
    const int hueAngles[] = { 0, 28, 50, 130, 175, 210, 270 };
    for (size_t i = 0; i < p.hues.size(); ++i)
        p.hues[i] = hueRamp (hueAngles[i]);
    for (size_t i = 0; i < p.accents.size(); ++i)
    {
        // Ten accents 36 degrees apart run from 0 to 324. Their tints start one step above the
        // main lightness of 140: 162, 184, 206, 228.
        const int hue = int (i) * 36;
        auto& accent = p.accents[i];
        accent.main = QColor::fromHsl (hue, 190, 140);
        accent.dark = QColor::fromHsl (hue, 190, 80);
        for (int step = 1; step <= 4; ++step)
            accent.tints.push_back (QColor::fromHsl (hue, 190, 140 + step * 22));
    }

    // The roles copy their shades, so the neutral ramp must be filled by now; the text styles
    // below copy role colours in turn.
    p.background = p.neutral[1];
    p.logo = p.neutral[8];
    p.loadingMessage = p.neutral[9];
    p.buttonForeground = p.neutral[7];
    p.buttonDisabled = p.neutral[2];
    p.buttonHoverOverlay = p.neutral[3];
    p.scrollThumbDragged = p.neutral[9];
    p.scrollThumbHovered = p.neutral[7];
    p.scrollThumb = p.neutral[7];
    p.scrollThumb.setAlphaF (0.66f);
    p.tooltipBackground = p.neutral[0];
    p.tooltipText = rgb (0.769, 0.769, 0.769);
    p.markerControlBorder = p.neutral[4];
    p.markerControlBackground = rgb (0.235, 0.271, 0.286);

    p.loadingText = { Fonts::flex (18, 350, 90), p.loadingMessage };
    p.tooltip = { Fonts::flex (14, 250, 90), p.tooltipText };
    p.body = { Fonts::roboto (13), p.neutral[9] };
    p.bodyStrong = { Fonts::roboto (13, 500), p.neutral[9] };
    p.caption = { Fonts::flex (11, 400), p.neutral[7] };
    p.title = { Fonts::roboto (16, 500), p.neutral[9] };
    p.numeric = { Fonts::mono (12), p.neutral[8] };
    return p;
}

// The reference lasts until the next apply(), which replaces the object behind it, so fetch it
// again rather than keeping it.
const AppPalette& AppPalette::current()
{
    auto& palette = currentPalette();
    if (palette == nullptr)
        palette = std::make_unique<AppPalette> (standard());
    return *palette;
}

QString AppPalette::styleSheet() const
{
    const auto marker = Icons::sourceFile ("assets/icons/marker_triangle.svg");
    // Placeholders are matched by number, not by their place in the text. The first arg call fills
    // %1 to %9 and the second the remaining %10 to %12, each in one pass, so a percent sign in the
    // marker's path is not taken for a placeholder.
    return QString (R"(
QPushButton, QToolButton { padding: 0px; min-width: 0px; min-height: 0px; border: none; border-radius: 4px;
  background: transparent; color: %1; }
QPushButton:hover, QToolButton:hover, QPushButton:focus, QToolButton:focus { background: %3; }
QPushButton:pressed, QToolButton:pressed { background: %3; }
QPushButton:disabled, QToolButton:disabled { color: %2; }
QScrollBar { background: transparent; border: none; }
QScrollBar::handle { background: %4; border-radius: 3px; }
QScrollBar::handle:hover { background: %5; }
QScrollBar::handle:pressed { background: %6; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QToolTip { background: %7; color: %8; border: none; font-family: "%9"; font-size: 14px; }
#markerControl { padding: 4px; border-radius: 4px; border: 1px solid %10; background: %11; }
#markerControl::drop-down { border: none; width: 20px; }
#markerControl::down-arrow { image: url(%12); width: 6px; height: 8px; }
)")
        .arg (css (buttonForeground), css (buttonDisabled), css (buttonHoverOverlay), css (scrollThumb),
              css (scrollThumbHovered), css (scrollThumbDragged), css (tooltipBackground), css (tooltipText),
              QString (Fonts::flexFamily))
        .arg (css (markerControlBorder), css (markerControlBackground), marker);
}

void AppPalette::apply (QApplication& application) const
{
    // Replaced before Qt is told, so widgets that restyle during the calls below already read the
    // new colours through current().
    currentPalette() = std::make_unique<AppPalette> (*this);

    QPalette palette;
    palette.setColor (QPalette::Window, background);
    palette.setColor (QPalette::Base, background);
    palette.setColor (QPalette::WindowText, neutral[9]);
    palette.setColor (QPalette::Text, neutral[9]);
    palette.setColor (QPalette::ButtonText, buttonForeground);
    // Must follow the line above, which sets ButtonText for all groups, the disabled one included.
    palette.setColor (QPalette::Disabled, QPalette::ButtonText, buttonDisabled);
    palette.setColor (QPalette::Button, background);
    palette.setColor (QPalette::Highlight, Qt::transparent);
    palette.setColor (QPalette::ToolTipBase, tooltipBackground);
    palette.setColor (QPalette::ToolTipText, tooltipText);
    application.setPalette (palette);

    // The style sheet wraps the application's style, so whether ours is in place is kept here.
    static bool styled = false;
    // The first call installs the style, which the application then owns; later calls renew only
    // the palette and the sheet.
    if (! std::exchange (styled, true))
        application.setStyle (new AppStyle());
    application.setStyleSheet (styleSheet());
}
} // namespace kit
