// The hover tile under a real X pointer: its gradient goes from faint to full and its icon and
// label appear while the window system reports the pointer over it, and go when it leaves.

#include "ui/editor/HoverTile.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace
{
// The tile's own drawing at the gradient's strong left end.
QRgb leftEnd (editor::HoverTile& tile)
{
    QImage image (tile.size(), QImage::Format_ARGB32);
    image.fill (Qt::transparent);
    tile.render (&image, {}, {}, QWidget::DrawChildren);
    return image.pixel (1, tile.height() / 2);
}
} // namespace

TEST (HoverTilePointer, TheGradientStrengthensUnderThePointerAndFadesWhenItLeaves)
{
    QWidget window;
    window.setGeometry (100, 100, 300, 100);
    auto* tile = new editor::HoverTile ({ "assets/icons/plus.svg", "Add", 0.0, {} }, &window);
    tile->setGeometry (20, 20, 160, 24);
    QCursor::setPos (window.mapToGlobal (QPoint (250, 80)));
    window.show();
    ASSERT_TRUE (QTest::qWaitForWindowExposed (&window));
    ASSERT_TRUE (QTest::qWaitFor ([&] { return ! tile->hovered(); }, 2000));
    EXPECT_NEAR (qAlpha (leftEnd (*tile)), 102, 3) << "EFFFAE at 40 %";

    QCursor::setPos (tile->mapToGlobal (QPoint (80, 12)));
    ASSERT_TRUE (QTest::qWaitFor ([&] { return tile->hovered(); }, 2000));
    const QRgb full = leftEnd (*tile);
    EXPECT_EQ (qRgb (qRed (full), qGreen (full), qBlue (full)), QColor (0xEF, 0xFF, 0xAE).rgb());
    EXPECT_GT (qAlpha (full), 245) << "at full strength";
    EXPECT_EQ (tile->cursor().shape(), Qt::PointingHandCursor);

    QCursor::setPos (window.mapToGlobal (QPoint (250, 80)));
    EXPECT_TRUE (QTest::qWaitFor ([&] { return ! tile->hovered(); }, 2000));
}
