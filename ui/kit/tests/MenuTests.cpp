#include "ui/kit/ContextMenu.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/MenuButton.h"
#include "ui/kit/PopupMenu.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/kit/SubmenuHoverIntent.h"
#include "ui/kit/SubmenuSafeZone.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <vector>

namespace
{
kit::MenuEntry entry (const char* label, bool checked = false, bool checkable = true)
{
    kit::MenuEntry e;
    e.label = QString::fromUtf8 (label);
    e.checkable = checkable;
    e.checked = checked;
    return e;
}
} // namespace

TEST (MenuPreparation, HighlightsTheFirstCheckedEntryOrNone)
{
    {
        // Nothing checked: the focus sink takes the top, and nothing is highlighted.
        const kit::MenuModel menu ({ entry ("A"), entry ("B") });
        ASSERT_EQ (menu.rows().size(), 3u);
        EXPECT_EQ (menu.rows()[0].kind, kit::MenuEntry::Kind::focusSink);
        EXPECT_FALSE (menu.initiallyHighlighted().has_value());
    }
    {
        // A stale mark from an earlier preparation is cleared; of two checked, the first wins;
        // a checked entry that is not checkable does not count.
        auto stale = entry ("A");
        stale.initiallyHighlighted = true;
        const kit::MenuModel menu ({ stale, entry ("X", true, false), entry ("B", true), entry ("C", true) });
        ASSERT_EQ (menu.rows().size(), 4u);
        EXPECT_EQ (menu.initiallyHighlighted(), 2u);
        EXPECT_FALSE (menu.rows()[0].initiallyHighlighted);
        EXPECT_FALSE (menu.rows()[3].initiallyHighlighted);
    }
}

TEST (MenuModel, ChoosingRunsOnlyEnabledEntriesWhileTheOwnerLives)
{
    int runs = 0;
    auto copy = entry ("Copy", false, false);
    copy.action = [&] { ++runs; };
    auto paste = copy;
    paste.label = "Paste";
    paste.enabled = false;

    auto owner = std::make_shared<int> (0);
    const kit::MenuModel menu ({ kit::MenuEntry::header ("Clip"), copy, paste }, owner);

    EXPECT_FALSE (menu.choose (QStringLiteral ("Paste")));
    EXPECT_FALSE (menu.choose (QStringLiteral ("Clip")));   // headers are not choosable
    EXPECT_FALSE (menu.choose (99));
    EXPECT_TRUE (menu.choose (QStringLiteral ("Copy")));
    EXPECT_EQ (runs, 1);

    owner.reset();
    EXPECT_FALSE (menu.choose (QStringLiteral ("Copy")));
    EXPECT_EQ (runs, 1);

    // Without an owner the actions always run.
    const kit::MenuModel unowned ({ copy });
    EXPECT_TRUE (unowned.choose (QStringLiteral ("Copy")));
    EXPECT_EQ (runs, 2);
}

TEST (MenuModel, SubmenusArePreparedAndShareTheOwner)
{
    int runs = 0;
    auto bass = entry ("Bass", false, false);
    bass.action = [&] { ++runs; };
    auto stems = entry ("Copy stem", false, false);
    stems.submenu = { bass };

    auto owner = std::make_shared<int> (0);
    const kit::MenuModel menu ({ stems, entry ("Split", false, false) }, owner);
    const auto sub = menu.submenu (1);
    ASSERT_EQ (sub.rows().size(), 2u);
    EXPECT_EQ (sub.rows()[0].kind, kit::MenuEntry::Kind::focusSink);
    EXPECT_TRUE (menu.submenu (2).rows().empty());

    owner.reset();
    EXPECT_FALSE (sub.choose (QStringLiteral ("Bass")));
    EXPECT_EQ (runs, 0);
}

TEST (MenuHints, MacLegendsReadAsLinuxText)
{
    const struct
    {
        const char* legend;
        const char* text;
    } cases[] = {
        { "⌘C", "Ctrl+C" },           { "⌘X", "Ctrl+X" },       { "⌘D", "Ctrl+D" },
        { "⌘⇧D", "Ctrl+Shift+D" },    { "⌘E", "Ctrl+E" },       { "⌘1", "Ctrl+1" },
        { "⌫", "Backspace" },         { "⇧⌫", "Shift+Backspace" }, { "⌥⌘4", "Alt+Ctrl+4" },
        { "=", "=" },                 { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kit::linuxShortcutHint (QString::fromUtf8 (c.legend)), QString::fromUtf8 (c.text)) << c.legend;
}

TEST (ContextMenu, OpensThePreparedEntriesAtThePoint)
{
    uitest::FakeMenuHost host;
    kit::showContextMenu (host, { entry ("Split", false, false), entry ("Loop", true) }, { 120, 40 });
    ASSERT_EQ (host.openCount(), 1);
    EXPECT_EQ (host.last().position, QPoint (120, 40));
    EXPECT_EQ (host.last().menu.initiallyHighlighted(), 1u);
}

TEST (MenuButton, TheAnchorTogglesTheMenuBelowItWithItsHeader)
{
    uitest::FakeMenuHost host;
    kit::MenuButton button (host, { "Lanes", "", { 0, 4 }, {} });

    button.anchorClicked ({ 10, 30 }, { entry ("Add lane", false, false) });
    ASSERT_TRUE (button.isOpen());
    EXPECT_EQ (host.last().position, QPoint (10, 34));
    const auto& rows = host.last().menu.rows();
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[1].kind, kit::MenuEntry::Kind::header);
    EXPECT_EQ (rows[1].label, "Lanes");

    button.anchorClicked ({ 10, 30 }, {});
    EXPECT_FALSE (button.isOpen());
    EXPECT_EQ (host.openCount(), 0);

    // Closed from elsewhere (a click outside), the next click opens it again.
    button.anchorClicked ({ 10, 30 }, {});
    host.close (1);
    button.anchorClicked ({ 10, 30 }, {});
    EXPECT_TRUE (button.isOpen());
    EXPECT_EQ (host.shown().size(), 3u);
}

TEST (SubmenuSafeZone, TheWidenedTriangleFromTheExitPointToTheNearEdge)
{
    // Row left at (100, 50); the submenu to the right spans x 200..300, y 40..140.
    const kit::SubmenuSafeZone right { { 100, 50 }, QRectF (200, 40, 100, 100) };
    // The same geometry mirrored: the submenu opened to the left.
    const kit::SubmenuSafeZone left { { 300, 50 }, QRectF (100, 40, 100, 100) };

    const struct
    {
        QPointF pointer;
        bool inside;
        const char* why;
    } cases[] = {
        { { 150, 80 }, true, "on the way, diagonally down" },
        { { 199, 30 }, true, "just above the near corner, within the 12 widening" },
        { { 205, 146 }, true, "below the submenu near its edge, within the 12 widening" },
        { { 205, 30 }, true, "past the near edge above the submenu, within the 8 widening" },
        { { 199, 20 }, false, "above the widened corner" },
        { { 93, 50 }, true, "a little behind the exit point, within the 8 widening" },
        { { 90, 50 }, false, "further behind the exit point" },
        { { 60, 80 }, false, "the opposite direction" },
        { { 150, 20 }, false, "straight up" },
        { { 250, 120 }, true, "inside the submenu" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (right.contains (c.pointer), c.inside) << c.why;
        const QPointF mirrored { 400 - c.pointer.x(), c.pointer.y() };
        EXPECT_EQ (left.contains (mirrored), c.inside) << "mirrored: " << c.why;
    }

    EXPECT_FALSE ((kit::SubmenuSafeZone { { 100, 50 }, QRectF() }.contains ({ 100, 50 })));
}

TEST (SubmenuHoverIntent, ADiagonalLeaveKeepsTheSubmenuTheOppositeClosesIt)
{
    const QRectF submenu (200, 0, 100, 200);
    kit::SubmenuHoverIntent intent;

    // Towards the submenu, crossing another row on the way, and into it after 200 ms.
    intent.opened (2, submenu);
    intent.rowLeft (2, { 180, 50 }, 1000);
    intent.pointerMoved ({ 185, 60 });
    EXPECT_FALSE (intent.rowEntered (3, { 190, 70 }));
    intent.advance (1200);
    intent.submenuEntered();
    intent.advance (5000);
    EXPECT_EQ (intent.openRow(), 2);

    // Leaving towards the submenu but stopping short: closed 250 ms after the exit, not before.
    intent.opened (2, submenu);
    intent.rowLeft (2, { 180, 50 }, 6000);
    intent.pointerMoved ({ 185, 55 });
    intent.advance (6249);
    EXPECT_EQ (intent.openRow(), 2);
    intent.advance (6250);
    EXPECT_FALSE (intent.openRow().has_value());

    // Every exit restarts the delay.
    intent.opened (2, submenu);
    intent.rowLeft (2, { 180, 50 }, 7000);
    EXPECT_FALSE (intent.rowEntered (2, { 179, 50 }));
    intent.rowLeft (2, { 180, 50 }, 7200);
    intent.advance (7300);
    EXPECT_EQ (intent.openRow(), 2);
    EXPECT_EQ (intent.closeDeadline(), 7450);

    // The opposite direction: the pointer leaves the zone, the submenu closes at once and the
    // row entered next takes the hover.
    intent.opened (2, submenu);
    intent.rowLeft (2, { 180, 50 }, 8000);
    intent.pointerMoved ({ 120, 60 });
    EXPECT_FALSE (intent.openRow().has_value());
    EXPECT_TRUE (intent.rowEntered (1, { 120, 30 }));
}

TEST (SubmenuHoverIntent, HoveringAnotherRowWithoutTrackingClosesTheSubmenu)
{
    kit::SubmenuHoverIntent intent;
    EXPECT_TRUE (intent.rowEntered (0, { 10, 10 }));

    intent.opened (2, QRectF (200, 0, 100, 200));
    EXPECT_TRUE (intent.rowEntered (4, { 150, 80 }));   // reached without leaving row 2 by its edge
    EXPECT_FALSE (intent.openRow().has_value());
    EXPECT_FALSE (intent.tracking());
}

namespace
{
void release (QWidget& widget, QPoint global, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local = widget.mapFromGlobal (QPointF (global));
    QMouseEvent event (QEvent::MouseButtonRelease, local, QPointF (global), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&widget, &event);
}
} // namespace

// The application's host: each menu its own popup at the point (kept on the screen), open until
// it closes by any means, which its closed handler hears once; tokens are never reused.
TEST (PopupMenuHost, ShowsEachMenuUntilItClosesAnyWay)
{
    int copies = 0;
    int closings = 0;
    auto copy = entry ("Copy", false, false);
    copy.action = [&] { ++copies; };
    kit::PopupMenuHost host;
    const auto menuOf = [&] (std::weak_ptr<const void> owner = {}) {
        kit::MenuModel menu ({ copy }, std::move (owner));
        menu.setClosedHandler ([&] { ++closings; });
        return menu;
    };

    const int first = host.open (menuOf(), { 40, 30 });
    auto* popup = host.menu (first);
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->isVisible());
    EXPECT_EQ (popup->pos(), QPoint (40, 30));

    // Closed by a choice: its action runs and the host forgets it.
    release (*popup, popup->mapToGlobal (popup->rowRect (1).center()));
    EXPECT_EQ (copies, 1);
    EXPECT_FALSE (host.isOpen (first));
    EXPECT_EQ (host.menu (first), nullptr);
    EXPECT_EQ (closings, 1);

    // Near the screen's corner it moves back inside; closed by the host, or by Escape.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int second = host.open (menuOf(), screen.bottomRight());
    EXPECT_NE (second, first);
    EXPECT_TRUE (screen.contains (host.menu (second)->geometry()));
    host.close (second);
    EXPECT_FALSE (host.isOpen (second));
    EXPECT_EQ (closings, 2);

    const int third = host.open (menuOf(), { 0, 0 });
    QKeyEvent escape (QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent (host.menu (third), &escape);
    EXPECT_FALSE (host.isOpen (third));
    host.close (third);   // a closed token is ignored
    uitest::UiTestApp::processEvents();
    EXPECT_EQ (copies, 1);
    EXPECT_EQ (closings, 3);

    // Once the menu's owner has ended, its closing tells nobody.
    auto owner = std::make_shared<int> (0);
    const int fourth = host.open (menuOf (owner), { 0, 0 });
    owner.reset();
    host.close (fourth);
    EXPECT_EQ (closings, 3);
}

// The context menu's tap handler hears taps on its column of entries, before the entry's own
// choice; neither runs once the owner ended.
TEST (ContextMenu, TheTapHandlerHearsTapsOnTheEntriesColumn)
{
    std::vector<QString> heard;
    auto split = entry ("Split", false, false);
    split.action = [&] { heard.push_back ("split"); };
    kit::PopupMenuHost host;
    auto owner = std::make_shared<int> (0);
    const auto tapped = [&] (QPoint) { heard.push_back ("tap"); };

    int token = kit::showContextMenu (host, { kit::MenuEntry::header ("Clip"), split }, { 50, 50 }, owner, tapped);
    auto* popup = host.menu (token);
    ASSERT_NE (popup, nullptr);
    release (*popup, popup->mapToGlobal (popup->rowRect (1).center()));   // on the header
    release (*popup, popup->mapToGlobal (popup->rowRect (2).center()));   // on "Split"
    EXPECT_EQ (heard, (std::vector<QString> { "tap", "tap", "split" }));
    EXPECT_FALSE (host.isOpen (token));

    heard.clear();
    token = kit::showContextMenu (host, { split }, { 50, 50 }, owner, tapped);
    owner.reset();
    popup = host.menu (token);
    release (*popup, popup->mapToGlobal (popup->rowRect (1).center()));
    EXPECT_TRUE (heard.empty());
    uitest::UiTestApp::processEvents();
}

namespace
{
// A shown window with a 32 × 24 anchor at (10, 20) in it.
struct AnchorWindow
{
    AnchorWindow()
    {
        window.setGeometry (100, 100, 300, 200);
        anchor->setGeometry (10, 20, 32, 24);
        window.show();
    }

    QWidget window;
    QWidget* anchor = new QWidget (&window);
};
} // namespace

// An attached anchor: its click toggles the menu below it, and it carries the tooltip.
TEST (MenuButton, TheAnchorCarriesTheTooltipAndItsClicksToggleTheMenu)
{
    uitest::FakeMenuHost host;
    AnchorWindow shown;
    auto* anchor = shown.anchor;

    kit::MenuButton lanes (host, { "Lanes", "Lane options", { 0, 4 }, {} });
    lanes.attach (*anchor, [] { return std::vector<kit::MenuEntry> { entry ("Add lane", false, false) }; });
    ASSERT_NE (lanes.anchorToolTip(), nullptr);
    EXPECT_EQ (lanes.anchorToolTip()->text(), "Lane options");
    QEnterEvent enter (QPointF (5, 5), QPointF (5, 5), QPointF (5, 5));
    QCoreApplication::sendEvent (anchor, &enter);
    EXPECT_TRUE (lanes.anchorToolTip()->waiting());

    const QPoint onAnchor = anchor->mapToGlobal (QPoint (5, 5));
    release (*anchor, onAnchor);
    ASSERT_TRUE (lanes.isOpen());
    EXPECT_EQ (host.last().position, anchor->mapToGlobal (QPoint (0, 24 + 4)));
    EXPECT_EQ (host.last().menu.anchorArea(), QRect (anchor->mapToGlobal (QPoint (0, 0)), QSize (32, 24)));
    ASSERT_NE (host.last().menu.find ("Add lane"), nullptr);
    release (*anchor, onAnchor, Qt::RightButton);   // only the left button clicks
    EXPECT_TRUE (lanes.isOpen());
    release (*anchor, onAnchor);
    EXPECT_FALSE (lanes.isOpen());

    // Without a text the anchor never waits for a tooltip.
    kit::MenuButton silent (host, {});
    auto* other = new QWidget (&shown.window);
    silent.attach (*other, {});
    QCoreApplication::sendEvent (other, &enter);
    EXPECT_FALSE (silent.anchorToolTip()->waiting());
}

// A press outside the menus closes them all; on the menu's own anchor the press is kept from
// it, so that the anchor does not open the menu again.
TEST (MenuButton, APressOnTheAnchorClosesTheMenuWithoutReachingTheAnchor)
{
    kit::PopupMenuHost host;
    AnchorWindow shown;
    auto* anchor = shown.anchor;
    kit::MenuButton button (host, {});
    button.attach (*anchor, [] { return std::vector<kit::MenuEntry> { entry ("Add lane", false, false) }; });

    const auto press = [] (QWidget& popup, QPoint global)
    {
        QMouseEvent event (QEvent::MouseButtonPress, popup.mapFromGlobal (QPointF (global)), QPointF (global), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&popup, &event);
    };
    for (const bool onAnchor : { true, false })
    {
        release (*anchor, anchor->mapToGlobal (QPoint (5, 5)));
        ASSERT_TRUE (button.isOpen());
        QPointer<QWidget> popup = QApplication::activePopupWidget();
        ASSERT_NE (popup, nullptr);
        press (*popup, onAnchor ? anchor->mapToGlobal (QPoint (5, 5)) : shown.window.mapToGlobal (QPoint (250, 150)));
        EXPECT_FALSE (button.isOpen()) << onAnchor;
        EXPECT_EQ (popup->testAttribute (Qt::WA_NoMouseReplay), onAnchor);
        uitest::UiTestApp::processEvents();
    }
}
