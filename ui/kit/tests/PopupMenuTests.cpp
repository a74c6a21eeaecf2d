/*
 * Sends events straight to popup menus, their submenus, a tooltip and a popup panel, then checks
 * what is drawn, which row is highlighted and which actions ran. Row numbers depend on the menu:
 * with a checked entry, row 0 is the first entry, while in the menus with nothing checked an extra
 * row comes first and the entries start at row 1. Menus are rendered before events reach them,
 * which also shows them. Effects are mostly checked right after an event, and only timed ones are
 * waited for.
 */
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/PopupMenu.h"
#include "ui/kit/PopupPanel.h"
#include "ui/testing/IconFixture.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>
#include <memory>

namespace
{
kit::MenuEntry entry (const char* label, bool checkable = false, bool checked = false)
{
    kit::MenuEntry e;
    e.label = QString::fromUtf8 (label);
    e.checkable = checkable;
    e.checked = checked;
    return e;
}

// The switch's track sits near the trailing edge; this probes its left end, clear of the knob
// when the switch is on.
QPoint switchProbe (const kit::PopupMenu& menu, std::size_t row)
{
    const QRect area = menu.rowRect (row);
    // From the right edge, 10 px of padding and 24 px of track lead back to the track's left end,
    // and 4 px more step inside it.
    return { area.right() - 10 - 24 + 4, area.center().y() };
}

// Sends a release with no press before it, which is enough for a menu to choose the row. The event
// is delivered before the function returns, so its effects can be checked at once.
void click (QWidget& widget, QPoint at)
{
    QMouseEvent release (QEvent::MouseButtonRelease, QPointF (at), widget.mapToGlobal (QPointF (at)), Qt::LeftButton,
                         Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&widget, &release);
}
} // namespace

TEST (PopupMenu, DrawsSwitchesAndTheHighlightOfTheFirstCheckedEntry)
{
    kit::PopupMenu menu (kit::MenuModel ({ entry ("Snap"), entry ("Loop", true, true), entry ("Metronome", true, false),
                                           entry ("Grid", true, true) }));
    ASSERT_EQ (menu.highlightedRow(), 1u);   // no focus sink: row 0 is "Snap"
    const QImage image = uitest::UiTestApp::render (menu, menu.sizeHint());

    const auto on = switchProbe (menu, 1);
    uitest::expectPixel (image, on.x(), on.y(), kit::PopupMenu::switchOn);
    const auto off = switchProbe (menu, 2);
    // In a switch that is off the knob sits at the left end, so the probe moves 12 px along to
    // reach the bare track.
    uitest::expectPixel (image, off.x() + 12, off.y(), kit::PopupMenu::switchOff);

    // The highlight fills only the first checked row, seen at its left padding.
    const auto probeX = menu.rowRect (0).left() + 4;
    uitest::expectPixel (image, probeX, menu.rowRect (1).center().y(), kit::PopupMenu::highlight);
    uitest::expectPixel (image, probeX, menu.rowRect (3).center().y(), kit::PopupMenu::surface);
}

TEST (PopupMenu, GrowsToShowTheWidestLabelBesideItsHintWhole)
{
    kit::PopupMenu narrow (kit::MenuModel ({ entry ("Copy"), entry ("Cut") }));
    EXPECT_EQ (narrow.sizeHint().width(), kit::PopupMenu::minimumWidth);

    // At 220 px this row's label was cut to "Remove (…" beside its hint.
    auto remove = entry ("Remove (shift)");
    remove.hint = "Shift+Backspace";
    kit::PopupMenu wide (kit::MenuModel ({ entry ("Copy"), remove }));
    // These must be the fonts that the menu draws with, or the widths added up below would say
    // nothing about its rows.
    const QFontMetrics label (kit::Fonts::roboto (13));
    const QFontMetrics hint (kit::Fonts::roboto (12));
    EXPECT_GT (wide.sizeHint().width(), kit::PopupMenu::minimumWidth);
    // The least width that shows both texts whole: 12 px before the label, 12 between label and
    // hint, and 10 after the hint.
    EXPECT_GE (wide.rowRect (1).width(), 12 + label.horizontalAdvance (remove.label) + 12 + hint.horizontalAdvance (remove.hint) + 10);
}

TEST (PopupMenu, NothingCheckedMeansNoHighlightedRow)
{
    kit::PopupMenu menu (kit::MenuModel ({ entry ("Copy"), entry ("Paste") }));
    EXPECT_FALSE (menu.highlightedRow().has_value());
    const QImage image = uitest::UiTestApp::render (menu, menu.sizeHint());
    // Rows 1 and 2 are the two entries, after the extra row at the top.
    for (std::size_t row = 1; row < 3; ++row)
        uitest::expectPixel (image, menu.rowRect (row).left() + 4, menu.rowRect (row).center().y(), kit::PopupMenu::surface);
}

TEST (PopupMenu, ClicksAndKeysChooseOnlyEnabledEntriesAndClose)
{
    int copied = 0, pasted = 0;
    auto copy = entry ("Copy");
    copy.action = [&] { ++copied; };
    auto paste = entry ("Paste");
    paste.action = [&] { ++pasted; };
    paste.enabled = false;

    auto menu = std::make_unique<kit::PopupMenu> (kit::MenuModel ({ copy, paste }));
    uitest::UiTestApp::render (*menu, menu->sizeHint());
    int closed = 0;
    QObject::connect (menu.get(), &kit::PopupMenu::closed, [&] { ++closed; });

    // Row 2 is "Paste", which is disabled: the click must neither run its action nor close the
    // menu.
    click (*menu, menu->rowRect (2).center());
    EXPECT_EQ (pasted, 0);
    EXPECT_TRUE (menu->isVisible());

    // Down skips the disabled row and wraps back to "Copy".
    QKeyEvent down (QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent (menu.get(), &down);
    QCoreApplication::sendEvent (menu.get(), &down);
    EXPECT_EQ (menu->highlightedRow(), 1u);
    // Return chooses the highlighted row as a click would: the action runs once, the menu hides
    // and closed is emitted once.
    QKeyEvent enter (QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent (menu.get(), &enter);
    EXPECT_EQ (copied, 1);
    EXPECT_FALSE (menu->isVisible());
    EXPECT_EQ (closed, 1);
}

TEST (DelayedToolTip, ShowsAfterASecondOfRestingAndNeverWithoutText)
{
    QWidget button;
    button.resize (40, 20);
    kit::DelayedToolTip tip (button, "Lanes");
    QWidget silentButton;
    kit::DelayedToolTip none (silentButton, "");

    const auto enter = [] (QWidget& widget)
    {
        QEnterEvent event (QPointF (5, 5), QPointF (5, 5), QPointF (5, 5));
        QCoreApplication::sendEvent (&widget, &event);
    };

    // Taken before the pointer enters, so the time measured cannot be shorter than the tip's own
    // wait.
    const auto started = std::chrono::steady_clock::now();
    enter (button);
    enter (silentButton);
    EXPECT_TRUE (tip.waiting());
    EXPECT_FALSE (tip.shown());
    EXPECT_FALSE (none.waiting());

    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return tip.shown(); }, std::chrono::milliseconds (3000)));
    // A full second is meant; 5 ms are allowed for a timer that fires slightly early.
    EXPECT_GE (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (995));

    QEvent leave (QEvent::Leave);
    QCoreApplication::sendEvent (&button, &leave);
    // Leaving hides the tip within the event itself, with no further wait.
    EXPECT_FALSE (tip.shown());
    EXPECT_FALSE (none.shown());
}

TEST (PopupMenu, HoverOpensASubmenuLeavingAwayClosesItAndAChoiceThereEndsBoth)
{
    int bassCopies = 0;
    auto bass = entry ("Bass");
    bass.action = [&] { ++bassCopies; };
    auto stems = entry ("Copy stem");
    stems.submenu = { bass };

    kit::PopupMenu menu (kit::MenuModel ({ stems, entry ("Split") }));
    uitest::UiTestApp::render (menu, menu.sizeHint());
    const auto move = [&] (QPoint at)
    {
        QMouseEvent event (QEvent::MouseMove, QPointF (at), menu.mapToGlobal (QPointF (at)), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent (&menu, &event);
    };

    move (menu.rowRect (1).center());
    // The submenu opens during the move event, so nothing has to be waited for.
    ASSERT_NE (menu.openSubmenu(), nullptr);

    // Down to "Split" and then away from the submenu: it closes and "Split" takes the hover.
    move (menu.rowRect (2).center());
    // The second move gives the pointer a direction: from the middle of the row towards its left
    // end, 2 px in.
    move (menu.rowRect (2).topLeft() + QPoint (2, 20));
    EXPECT_EQ (menu.openSubmenu(), nullptr);
    EXPECT_EQ (menu.highlightedRow(), 2u);

    move (menu.rowRect (1).center());
    auto* submenu = menu.openSubmenu();
    ASSERT_NE (submenu, nullptr);
    // Row 1 of the submenu is "Bass". The choice ends the submenu too, so its pointer is not used
    // after this.
    click (*submenu, submenu->rowRect (1).center());
    EXPECT_EQ (bassCopies, 1);
    EXPECT_FALSE (menu.isVisible());
    // Lets events that are still pending run before the menu goes out of scope.
    uitest::UiTestApp::processEvents();
}

namespace
{
// Takes a global point, which may lie outside the receiver. Its local position is then negative or
// beyond the widget's size, which is how a popup that holds the pointer hears of motion over other
// windows.
void moveOver (QWidget& receiver, QPoint global)
{
    const QPointF local = receiver.mapFromGlobal (QPointF (global));
    QMouseEvent event (QEvent::MouseMove, local, QPointF (global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&receiver, &event);
}
} // namespace

// While its submenu is open a menu sees the pointer only through the submenu (the popup holds
// the pointer): inside the submenu it stays open past the close delay, and over a row below it
// that row takes the highlight and the submenu closes.
TEST (PopupMenu, TheSubmenuPassesThePointerOnToTheMenuBelow)
{
    auto bass = entry ("Bass");
    auto stems = entry ("Copy stem");
    stems.submenu = { bass, entry ("Drums") };
    kit::PopupMenu menu (kit::MenuModel ({ entry ("Copy"), stems, entry ("Split") }));
    uitest::UiTestApp::render (menu, menu.sizeHint());
    // Row 2 is "Copy stem", since nothing is checked and the entries start at row 1.
    moveOver (menu, menu.mapToGlobal (menu.rowRect (2).center()));
    auto* submenu = menu.openSubmenu();
    ASSERT_NE (submenu, nullptr);

    // The window system moves the pointer to the submenu's window: a leave, then its motion.
    QEvent leave (QEvent::Leave);
    QCoreApplication::sendEvent (&menu, &leave);
    moveOver (*submenu, submenu->mapToGlobal (submenu->rowRect (1).center()));
    // Waits for a closing that must not come, so the expected result is false, after the full 400
    // ms.
    EXPECT_FALSE (uitest::UiTestApp::waitUntil ([&] { return menu.openSubmenu() == nullptr; }, std::chrono::milliseconds (400)));

    // Over "Split" of the menu below, as the submenu hears it.
    moveOver (*submenu, menu.mapToGlobal (menu.rowRect (3).center()));
    EXPECT_EQ (menu.highlightedRow(), 3u);
    EXPECT_EQ (menu.openSubmenu(), nullptr);
    uitest::UiTestApp::processEvents();
}

// An entry's icon is fitted into its entry's icon size: 14 px unless the entry asks otherwise.
TEST (PopupMenu, DrawsEachIconAtItsEntrysIconSize)
{
    uitest::IconFixture assets;
    auto small = entry ("Copy");
    // The source is 10 × 10, unlike both sizes expected below, so a match shows that the icon was
    // scaled up.
    small.leadingIcon = assets.addFilledIcon ("square", 10, 10);
    auto stem = entry ("Bass");
    stem.leadingIcon = small.leadingIcon;
    stem.iconSize = { 20, 20 };
    // The icon is drawn in the text colour as well, and without one it is white.
    stem.textColour = QColor (Qt::green);
    kit::PopupMenu menu (kit::MenuModel ({ small, stem }));
    const QImage image = uitest::UiTestApp::render (menu, menu.sizeHint());

    const struct
    {
        std::size_t row;
        QColor colour;
        QSize size;
    } cases[] = { { 1, Qt::white, { 14, 14 } }, { 2, Qt::green, { 20, 20 } } };
    for (const auto& c : cases)
    {
        // From the row's start to just before its label.
        QRect iconColumn = menu.rowRect (c.row);
        // The label has the same colour as the icon, so the search must stop before it: 12 + 14 +
        // 4 = 30 px for the first entry and 12 + 20 + 4 = 36 px for the second.
        iconColumn.setWidth (12 + c.size.width() + 4);
        const QRect icon = uitest::boundsOf (image, c.colour, iconColumn);
        EXPECT_EQ (icon.size(), c.size) << c.row;
        EXPECT_EQ (icon.center().y(), menu.rowRect (c.row).center().y()) << c.row;
    }
}

TEST (PopupMenu, LeadingPaintersTwoColourHeadersAndThinSeparators)
{
    const QColor detail (0x20, 0xE0, 0x40);
    auto shape = entry ("Crossfade");
    shape.iconSize = { 26, 12 };
    shape.textColour = QColor (Qt::green);
    // Keeps the box given to the painter, so that its size can be compared with the icon size
    // asked for.
    QRectF painted;
    shape.leadingPainter = [&] (QPainter& painter, const QRectF& box, const QColor& colour) {
        painted = box;
        painter.fillRect (box, colour);
    };
    kit::PopupMenu menu (kit::MenuModel ({ kit::MenuEntry::header ("Echo", " | Slot 2", detail), kit::MenuEntry::thinSeparator(), shape }));
    const QImage image = uitest::UiTestApp::render (menu, menu.sizeHint());

    // Rows: the focus row, the header, the separator, the entry.
    EXPECT_EQ (menu.rowRect (2).height(), 4);
    const QRect line = menu.rowRect (2);
    EXPECT_NE (image.pixelColor (line.left() + 12, line.top() + 1), image.pixelColor (line.left() + 4, line.top() + 1))
        << "the line starts 8 px in";
    // The padding in front of the line shows the plain surface, the same colour as the menu's
    // corner.
    EXPECT_EQ (image.pixelColor (line.left() + 4, line.top() + 1), image.pixelColor (2, 2));

    const QRect header = menu.rowRect (1);
    EXPECT_FALSE (uitest::boundsOf (image, detail, header, 40).isEmpty()) << "the detail in its own colour";
    // Narrows the header to its first 40 px, where the label stands and no detail colour may
    // appear.
    EXPECT_TRUE (uitest::boundsOf (image, detail, header.adjusted (0, 0, -header.width() + 40, 0), 40).isEmpty())
        << "after the label";

    EXPECT_EQ (painted.size(), QSizeF (26, 12));
    // Only the first 12 + 26 + 4 = 42 px of the row are searched, as the label further on is green
    // too.
    const QRect drawn = uitest::boundsOf (image, Qt::green, menu.rowRect (3).adjusted (0, 0, -menu.rowRect (3).width() + 12 + 26 + 4, 0));
    EXPECT_EQ (drawn.size(), QSize (26, 12));
    // The menu's width has to include the painted shape and a gap of 8 px, not just the label.
    EXPECT_GE (menu.sizeHint().width(), QFontMetrics (kit::Fonts::roboto (13)).horizontalAdvance ("Crossfade") + 26 + 8);
}

TEST (PopupPanel, HoldsItsContentOnTheMenuSurfaceAndClosesOnceOnEscape)
{
    // Created without a parent. The panel becomes its parent and so deletes it, which is why the
    // test does not.
    auto* content = new QWidget;
    kit::PopupPanel panel (content, { 400, 240 });
    int closed = 0;
    panel.onClosed = [&] { ++closed; };
    EXPECT_EQ (content->parentWidget(), &panel);
    EXPECT_EQ (content->geometry(), QRect (0, 0, 400, 240));
    EXPECT_TRUE (panel.windowFlags().testFlag (Qt::Popup));

    panel.showAt ({ 100, 50 });
    uitest::UiTestApp::processEvents();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.size(), QSize (400, 240));
    const QImage image = uitest::UiTestApp::render (panel, panel.size());
    uitest::expectPixel (image, 2, 2, kit::PopupMenu::surface);

    QKeyEvent escape (QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent (&panel, &escape);
    EXPECT_FALSE (panel.isVisible());
    // Showing and hiding the panel once more must not report a second closing.
    panel.show();
    panel.hide();
    EXPECT_EQ (closed, 1);
}
