#pragma once

#include "ui/kit/EnumText.h"
#include "ui/kit/HoverWidget.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace kit
{
/** The app's button: an icon, a label or both, in one of three styles: raised (a filled
    surface), bordered (an outline) or flat (nothing behind it until hovered). While hovered the
    background, border, icon and label take their hover colours, or, where none is given, their
    normal colours lightened. A press runs `onPressDown` at once; a release over the button runs
    `onClick` with the pointer's global position (menus open there). A button without either
    action is disabled: dimmed, the forbidden pointer, and inert. GUI thread. */
class AppButton : public HoverWidget
{
public:
    enum class Style
    {
        raised,
        bordered,
        flat
    };

    struct Colours
    {
        QColor background;
        QColor border;
        QColor icon;
        QColor label;
        std::optional<QColor> hoverBackground;
        std::optional<QColor> hoverBorder;
        std::optional<QColor> hoverIcon;
        std::optional<QColor> hoverLabel;
    };

    struct Options
    {
        QString icon;                 // an asset path, or empty
        QString label;
        Style style = Style::raised;
        std::optional<Colours> colours;   // the style's own when not given
        std::function<void (QPoint globalPosition)> onClick;
        std::function<void()> onPressDown;
        int iconSize = 16;
        std::optional<QFont> font;    // Roboto Medium 12 px when not given
        std::optional<QSize> size;    // fitted to the content when not given
        double cornerRadius = 4.0;
        bool round = false;           // a circle (the round transport button)
    };

    explicit AppButton (Options options, QWidget* parent = nullptr);

    /** New options; the hovered state stays. */
    void setOptions (Options options);
    const Options& options() const noexcept { return settings; }

    bool isActionable() const noexcept { return settings.onClick || settings.onPressDown; }

    /** The colours drawn now (hover applied). */
    Colours shownColours() const;
    /** The colours a style gives when the caller gives none. */
    static Colours styleColours (Style style);
    /** A colour lightened as hover does when no hover colour is given. */
    static QColor lightened (const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    void applyActionState();
    QFont labelFont() const;

    Options settings;
    bool pressed = false;
};

template <>
struct EnumNames<AppButton::Style>
{
    static constexpr const char* type = "KelvoButtonContainerStyle";
    static constexpr std::array members { "raised", "bordered", "flat" };
};
} // namespace kit
