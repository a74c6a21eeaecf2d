// Menus under a real X pointer: while a submenu is open, the window system gives the pointer to
// it alone (a popup's grab), so the menus below it see the pointer only through it.

#include "tests/xvfb/MotionLog.h"
#include "ui/kit/PopupMenu.h"
#include "ui/kit/PopupMenuHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QThread>

#include <vector>

namespace
{
// The editor's command menu as the pointer meets it: "Copy stem" opens the four stems, each of
// which records its choice; the rows are laid out as the real menu's are.
struct MenuPointer : ::testing::Test
{
    MenuPointer() { qApp->installEventFilter (&motions); }

    ~MenuPointer() override
    {
        qApp->removeEventFilter (&motions);
        host.close (token);
        QCoreApplication::processEvents();
    }

    // Opens the menu afresh, away from the pointer.
    void openMenu()
    {
        host.close (token);
        chosen.clear();
        QCursor::setPos (100, 100);   // over no window: no motion to wait for
        rest (50);
        const auto plain = [] (const char* label)
        {
            kit::MenuEntry entry;
            entry.label = QString::fromUtf8 (label);
            entry.action = [] {};
            return entry;
        };
        kit::MenuEntry stems = plain ("Copy stem");
        for (const char* stem : { "Bass", "Drums", "Vocals", "Other" })
        {
            auto entry = plain (stem);
            entry.action = [this, stem] { chosen.push_back (stem); };
            stems.submenu.push_back (entry);
        }
        token = host.open (kit::MenuModel ({ plain ("Copy"), plain ("Cut"), stems, kit::MenuEntry::divider(),
                                             plain ("Loop selection"), plain ("Split") }),
                           QPoint (200, 150));
        ASSERT_TRUE (QTest::qWaitForWindowExposed (menu()));
    }

    kit::PopupMenu* menu() const { return host.menu (token); }

    std::size_t rowOf (const kit::PopupMenu& popup, const char* label) const
    {
        const auto& rows = popup.model().rows();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].label == QString::fromUtf8 (label))
                return row;
        ADD_FAILURE() << "no row " << label;
        return 0;
    }

    QPoint rowCentre (const kit::PopupMenu& popup, const char* label) const
    {
        return popup.mapToGlobal (popup.rowRect (rowOf (popup, label)).center());
    }

    // Moves the real pointer and waits until the motion has been delivered.
    bool pointerTo (QPoint screen)
    {
        if (QCursor::pos() == screen)
            return true;
        QCursor::setPos (screen);
        return motions.arrives (screen);
    }

    // Lets events run for a while, as a resting hand does.
    static void rest (int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < milliseconds)
        {
            QCoreApplication::processEvents();
            QThread::usleep (500);
        }
    }

    // The submenu of "Copy stem", once the pointer is on that row (its centre unless already on it).
    kit::PopupMenu* openStems()
    {
        const auto row = menu()->rowRect (rowOf (*menu(), "Copy stem"));
        if (! row.contains (menu()->mapFromGlobal (QCursor::pos())) && ! pointerTo (rowCentre (*menu(), "Copy stem")))
            return nullptr;
        auto* submenu = menu()->openSubmenu();
        if (submenu == nullptr || ! QTest::qWaitForWindowExposed (submenu))
            return nullptr;
        rest (50);
        return submenu;
    }

    // A click where the pointer is, delivered as X delivers it: to the popup holding the grab.
    static void clickHere()
    {
        auto* popup = QApplication::activePopupWidget();
        ASSERT_NE (popup, nullptr);
        QTest::mouseClick (popup, Qt::LeftButton, {}, popup->mapFromGlobal (QCursor::pos()));
        QCoreApplication::processEvents();
    }

    xvfbtest::MotionLog motions;   // whichever widget the motion reached
    kit::PopupMenuHost host;
    int token = 0;
    std::vector<const char*> chosen;
};

TEST_F (MenuPointer, TheStemSubmenuStaysOpenOnTheWayToAStemAndTheClickChoosesIt)
{
    struct Case
    {
        const char* target;
        int startX;   // on the "Copy stem" row
        int steps;
    };
    // Straight across onto "Bass", and along a diagonal of ten steps from the row's left onto
    // "Other" that crosses "Loop selection" below it on the way.
    for (const Case& c : { Case { "Bass", 110, 4 }, Case { "Other", 30, 10 } })
    {
        SCOPED_TRACE (c.target);
        ASSERT_NO_FATAL_FAILURE (openMenu());
        const auto stemRow = rowOf (*menu(), "Copy stem");
        const QRect stemRowRect = menu()->rowRect (stemRow);
        ASSERT_TRUE (pointerTo (menu()->mapToGlobal (QPoint (stemRowRect.left() + c.startX, stemRowRect.center().y()))));
        auto* submenu = openStems();
        ASSERT_NE (submenu, nullptr);
        const QPoint from = QCursor::pos();
        const QPoint to = rowCentre (*submenu, c.target);
        for (int step = 1; step <= c.steps; ++step)
        {
            ASSERT_TRUE (pointerTo (from + (to - from) * step / c.steps)) << "step " << step;
            rest (20);
            ASSERT_EQ (menu()->openSubmenu(), submenu) << "closed at step " << step;
            EXPECT_EQ (menu()->highlightedRow(), stemRow) << "the rows on the way took the hover at step " << step;
        }
        // Resting on the stem well past the close delay.
        rest (2 * 250 + 100);
        ASSERT_EQ (menu()->openSubmenu(), submenu);
        ASSERT_TRUE (submenu->isVisible());

        clickHere();
        ASSERT_EQ (chosen.size(), 1u);
        EXPECT_STREQ (chosen.front(), c.target);
        EXPECT_FALSE (host.isOpen (token));
    }
}

TEST_F (MenuPointer, HoveringARowBelowTheOpenSubmenuMovesTheHighlightThere)
{
    ASSERT_NO_FATAL_FAILURE (openMenu());
    auto* submenu = openStems();
    ASSERT_NE (submenu, nullptr);
    ASSERT_TRUE (pointerTo (rowCentre (*submenu, "Drums")));
    rest (30);

    // Back over the first menu, onto "Cut" and then "Split": each takes the highlight, and the
    // submenu, no longer wanted, closes.
    for (const char* row : { "Cut", "Split" })
    {
        ASSERT_TRUE (pointerTo (rowCentre (*menu(), row))) << row;
        rest (30);
        EXPECT_EQ (menu()->highlightedRow(), rowOf (*menu(), row)) << row;
        EXPECT_EQ (menu()->openSubmenu(), nullptr) << row;
    }
    // Back onto "Copy stem": its submenu opens again under the pointer.
    ASSERT_TRUE (pointerTo (rowCentre (*menu(), "Copy stem")));
    rest (30);
    EXPECT_NE (menu()->openSubmenu(), nullptr);
}
} // namespace
