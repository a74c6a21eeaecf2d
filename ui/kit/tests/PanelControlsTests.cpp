/*
 * Draws small panel controls off screen and checks their look by the colour of chosen points, and
 * their behaviour by scripted mouse events or by changing the value they follow. Callbacks count
 * or record into locals, so a test can tell how often a control called back.
 */
#include "ui/kit/LabelledDropDown.h"
#include "ui/kit/PageSwitcher.h"
#include "ui/kit/PlayMarker.h"
#include "ui/kit/TempoMarkerBackground.h"
#include "ui/kit/TemplateCard.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

namespace
{
TEST (TemplateCardView, AnUnselectedCardIsHalfSeenAndATapOnItsBoxCallsIt)
{
    int taps = 0;
    kit::TemplateCard card ("Club", {}, true, [&] { ++taps; });
    const QSize size = card.sizeHint();
    const QImage selected = uitest::UiTestApp::render (card, size);
    const QPoint inside = card.boxRect().center();
    uitest::expectPixel (selected, inside.x(), inside.y(), QColor (0x17, 0x1A, 0x1C));
    card.setSelected (false);
    const QImage unselected = uitest::UiTestApp::render (card, size);
    // Taken from the image itself, at a corner outside the box, so the expected colour holds for
    // any ground.
    const QColor ground = unselected.pixelColor (1, 1);
    // Half opacity gives the average of ground and box: on a red of 255, (255 + 23) / 2 is 139.
    const QColor half ((ground.red() + 0x17) / 2, (ground.green() + 0x1A) / 2, (ground.blue() + 0x1C) / 2);
    uitest::expectPixel (unselected, inside.x(), inside.y(), half, 4);

    uitest::sendMouse (card, QEvent::MouseButtonPress, inside);
    uitest::sendMouse (card, QEvent::MouseButtonRelease, inside, Qt::NoButton);
    uitest::sendMouse (card, QEvent::MouseButtonPress, { 1, 1 });
    uitest::sendMouse (card, QEvent::MouseButtonRelease, { 1, 1 }, Qt::NoButton);
    EXPECT_EQ (taps, 1) << "only the box is tappable";
}

TEST (PageSwitcherView, MakesThePageOfTheCurrentIndexAgainWhenItChanges)
{
    // Declared before the switcher that follows it, so that it is destroyed after it.
    kit::Value<int> page { 0 };
    std::vector<int> built;
    kit::PageSwitcher switcher (
        [&] (int index, QWidget* parent) {
            built.push_back (index);
            return new QLabel (QString::number (index), parent);
        },
        page);
    page.set (2);
    page.set (2);
    // Page 0 is built by the constructor and page 2 by the first change. Setting 2 again builds
    // nothing.
    EXPECT_EQ (built, (std::vector { 0, 2 }));
    const auto* shown = qobject_cast<QLabel*> (switcher.page());
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->text(), QStringLiteral ("2"));
    // A page that was only hidden, or still waiting to be deleted, would be counted here too.
    EXPECT_EQ (switcher.findChildren<QLabel*>().size(), 1) << "the old page is gone";
}

TEST (PlayMarkerView, ALightLineWithThePlayIconAtItsFoot)
{
    QImage image (20, 100, QImage::Format_ARGB32);
    image.fill (Qt::transparent);
    QPainter painter (&image);
    kit::PlayMarker::paint (painter, QRectF (0.0, 0.0, 20.0, 100.0));
    painter.end();
    uitest::expectPixel (image, 10, 10, QColor (0xE3, 0xE8, 0xEA), 40);
    int iconInk = 0;
    for (int y = 84; y < 96; ++y)
        for (int x = 4; x < 16; ++x)
            if (x != 10 && qAlpha (image.pixel (x, y)) > 128)
                ++iconInk;
    // The search skips column 10, where the line itself would count as ink.
    EXPECT_GT (iconInk, 10) << "the icon beside the line at the foot";
}

TEST (TempoMarkerBackgroundView, SelectedMarkersAreLighter)
{
    for (const bool selected : { false, true })
    {
        QImage image (20, 20, QImage::Format_ARGB32);
        image.fill (Qt::transparent);
        QPainter painter (&image);
        QPainterPath shape;
        shape.addRect (2.0, 2.0, 16.0, 16.0);
        kit::TempoMarkerBackground { shape, selected }.paint (painter);
        painter.end();
        // x 10 is well inside the shape, while x 2 is its first column, where a darker edge is
        // expected.
        uitest::expectPixel (image, 10, 10, selected ? QColor (0x45, 0x50, 0x54) : QColor (0x3C, 0x45, 0x49));
        uitest::expectPixel (image, 2, 10, selected ? QColor (0x3C, 0x45, 0x49) : QColor (0x28, 0x2D, 0x30), 40);
    }
}

TEST (LabelledDropdownView, ThePanelLookDrawsItsFieldDark)
{
    uitest::FakeMenuHost menus;
    // The index counts from 0, so 1 selects "8 bars".
    kit::LabelledDropdown dropdown (menus, "Length", { "4 bars", "8 bars" }, 1, [] (int) {});
    dropdown.setLook (kit::LabelledDropdown::Look::panel());
    const QImage image = uitest::UiTestApp::render (dropdown, { 200, 44 });
    // The height comes from the field's own rectangle, as the label takes part of the control.
    uitest::expectPixel (image, 150, dropdown.fieldRect().center().y(), QColor (0x0C, 0x0D, 0x0E));
    EXPECT_EQ (dropdown.shownText(), QStringLiteral ("8 bars"));
}
} // namespace
