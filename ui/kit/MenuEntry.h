#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace kit
{
/** One row of a menu: a choosable entry, or a header, divider, a line of text the user can
    select and copy, or the invisible row that takes the initial focus (these pass through the
    preparation unchanged). Plain data, copied freely;
    the action runs on the GUI thread. */
struct MenuEntry
{
    enum class Kind
    {
        entry,
        header,
        divider,
        selectableText,
        focusSink
    };

    Kind kind = Kind::entry;
    QString label;
    QString leadingIcon;        // an asset path drawn through kit::Icons, or empty
    /** Draws the leading figure into the icon box in the colour the icon would take (a shape
        that is no icon file); wins over `leadingIcon`. */
    std::function<void (QPainter&, const QRectF& box, const QColor& colour)> leadingPainter;
    QString trailingIcon;
    QSize iconSize { 14, 14 };  // the box each icon is fitted into
    std::optional<QColor> iconTint;   // the leading icon's colour while enabled; the text's when none
    QColor textColour { 255, 255, 255 };
    QColor disabledTextColour { 255, 255, 255, 97 };
    std::optional<QFont> font;  // the label's font; Roboto 13 px when none
    QString hint;               // the shortcut drawn at the trailing edge ("Ctrl+C"), or empty
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    /** How a checkable entry shows its state: a switch (a setting that stays), or a check mark
        beside the chosen one of a set. */
    enum class Mark
    {
        toggleSwitch,
        checkMark
    };
    Mark mark = Mark::toggleSwitch;
    /** Choosing it leaves the menu open, and the menu then shows its entries afresh (a switch
        that changes a setting the menu itself shows). */
    bool keepsMenuOpen = false;
    std::function<void()> action;
    std::vector<MenuEntry> submenu;
    bool initiallyHighlighted = false;
    /** A header's second part, drawn after its label in its own colour ("ECHO | SLOT 2"). */
    QString headerDetail;
    QColor headerDetailColour { 0x85, 0x94, 0x9C };
    /** A divider 4 px high, its line half a pixel in 85949C, 8 px in from each side. */
    bool thinDivider = false;

    bool choosable() const { return kind == Kind::entry && enabled; }
    bool hasSubmenu() const { return ! submenu.empty(); }
    bool hasLeadingFigure() const { return leadingPainter || ! leadingIcon.isEmpty(); }

    static MenuEntry header (QString text);
    /** A header in two colours: `text`, then `detail` in `detailColour`. */
    static MenuEntry header (QString text, QString detail, QColor detailColour);
    static MenuEntry divider();
    static MenuEntry thinSeparator();
    /** A row of `text` that the pointer can select (and the keyboard copy), not choosable. */
    static MenuEntry selectableText (QString text);
};

/** The Linux text of a shortcut legend: the modifier glyphs become words ("⌘" "Ctrl+", "⇧"
    "Shift+", "⌥" "Alt+") and the delete glyph "⌫" becomes "Backspace"; anything else is kept. */
QString linuxShortcutHint (const QString& legend);
} // namespace kit
