#include "ui/kit/ContextMenu.h"
#include "ui/kit/MenuButton.h"
#include "ui/kit/SubmenuHoverIntent.h"
#include "ui/kit/SubmenuSafeZone.h"
#include "ui/testing/FakeMenuHost.h"

#include <gtest/gtest.h>

#include <memory>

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
