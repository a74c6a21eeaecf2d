#pragma once

#include "ui/kit/MenuModel.h"
#include "ui/kit/SubmenuHoverIntent.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kit
{
/** Our own popup surface for a MenuModel (QMenu cannot draw our headers, switches or colours):
    one column of rows, each entry with its leading icon, label in its colours, a switch when it
    is checkable, its shortcut hint, and a chevron when it has a submenu. Hovering highlights
    enabled entries and opens submenus with hover intent; clicking or Return chooses; Escape
    closes. `closed` is emitted once when the menu (with its submenus) goes away; an owner
    deletes the menu with deleteLater, since it may still be inside a choice then.

    A submenu is a popup of its own, and while it is open the window system gives the pointer to
    it alone: it passes every motion on to the menus below it, so that each one, from the first,
    follows the pointer (entering the submenu keeps it open; hovering a row of a menu below moves
    that menu's highlight), and a click over a menu below chooses there. A press outside every
    menu closes them all; over the menu's anchor it is not passed on. A click on a menu's column
    first goes to its model's tap handler, if any. GUI thread. */
class PopupMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 220;
    static constexpr int entryHeight = 28;
    static constexpr int headerHeight = 24;
    static constexpr int dividerHeight = 9;
    static constexpr int thinDividerHeight = 4;
    static constexpr int padding = 4;

    static const QColor surface;
    static const QColor highlight;
    static const QColor hintColour;
    static const QColor headerColour;
    static const QColor switchOn;
    static const QColor switchOff;
    static const QColor thinDividerColour;

    explicit PopupMenu (MenuModel menu, QWidget* parent = nullptr);
    /** A submenu of `opener`, which passes it the pointer's motion it cannot see. */
    PopupMenu (MenuModel menu, PopupMenu& opener);
    ~PopupMenu() override;

    const MenuModel& model() const { return menu; }
    /** The row the keyboard focus or pointer is on; none when the focus sink holds it. */
    std::optional<std::size_t> highlightedRow() const { return highlighted; }
    QRect rowRect (std::size_t row) const;
    PopupMenu* openSubmenu() const { return submenu.get(); }

    QSize sizeHint() const override;
    /** At least `minimumWidth`, and wide enough for the widest row's label beside its hint. */
    int menuWidth() const { return width; }

signals:
    void closed();
    /** An entry was chosen here or in a submenu; emitted before its action runs. */
    void entryChosen();

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseMoveEvent (QMouseEvent*) override;
    void mousePressEvent (QMouseEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;
    void leaveEvent (QEvent*) override;
    void keyPressEvent (QKeyEvent*) override;
    void hideEvent (QHideEvent*) override;

private:
    int fittingWidth() const;

    int rowHeight (const MenuEntry& entry) const;
    std::optional<std::size_t> rowAt (QPoint local) const;
    /** The pointer at `global` as every menu from the first to this one sees it. */
    void track (QPointF global);
    void pointerAt (QPointF global);
    /** The deepest menu from this one down to the first that holds `global`; none outside all. */
    PopupMenu* menuAt (QPointF global);
    PopupMenu& firstMenu();
    void releasedAt (QPointF global);
    void hoverRow (std::optional<std::size_t> row, QPointF global);
    void openSubmenuOf (std::size_t row);
    void closeSubmenu();
    void choose (std::size_t row);
    void paintEntry (QPainter& painter, const MenuEntry& entry, QRect area, bool isHighlighted) const;

    MenuModel menu;
    PopupMenu* parentMenu = nullptr;
    int width = minimumWidth;
    std::optional<std::size_t> highlighted;
    std::optional<std::size_t> pointerRow;
    std::unique_ptr<PopupMenu> submenu;
    SubmenuHoverIntent intent;
    QElapsedTimer clock;
    QTimer closeTimer;
    bool reportedClosed = false;
};
} // namespace kit
