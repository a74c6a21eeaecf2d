#include "ui/kit/Icons.h"
#include "ui/testing/IconFixture.h"
#include "ui/testing/UiTestApp.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

namespace
{
const QColor tint (0xCA, 0xD4, 0xD7);

QImage paintedIcon (QSize canvas, const QRectF& area, const QString& icon)
{
    QImage image (canvas, QImage::Format_ARGB32);
    image.fill (Qt::transparent);
    QPainter painter (&image);
    kit::Icons::paint (painter, area, icon, tint);
    return image;
}

// Every icon path the UI's own code names ("assets/icons/…" or "icons/…"), read from its
// sources; the tests' and the harness's made-up names are not among them.
std::set<QString> iconPathsNamedByTheUi()
{
    static const QRegularExpression named (R"re("((?:assets/)?icons/[^"\s]+\.(?:svg|png))")re");
    std::set<QString> paths;
    QDirIterator files (QStringLiteral (MIXWELL_SOURCE_DIR "/ui"), { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
    {
        const auto file = files.next();
        if (file.contains ("/tests/") || file.contains ("/ui/testing/"))
            continue;
        QFile source (file);
        if (! source.open (QIODevice::ReadOnly))
            continue;
        const auto text = QString::fromUtf8 (source.readAll());
        for (auto match = named.globalMatch (text); match.hasNext();)
            paths.insert (match.next().captured (1));
    }
    return paths;
}
} // namespace

// An icon keeps its proportions in any area: fitted by height, by width or not at all, as its
// file asks, then scaled by its own factor, about the area's centre.
TEST (Icons, FitTheAreaAsTheIconAsksAndKeepTheirAspect)
{
    uitest::IconFixture assets;
    struct Case
    {
        const char* what;
        QString icon;
        QSize canvas;
        QRectF area;
        QRect painted;
    };
    const Case cases[] = {
        { "a square fit by height in a wide area", assets.addFilledIcon ("square", 10, 10), { 60, 20 }, { 0, 0, 60, 20 }, { 20, 0, 20, 20 } },
        { "a wide icon fit by height", assets.addFilledIcon ("wide", 20, 10), { 60, 20 }, { 0, 0, 60, 20 }, { 10, 0, 40, 20 } },
        { "fit by width in a tall area", assets.addFilledIcon ("across", 20, 10, R"(data-fit="width")"), { 20, 60 }, { 0, 0, 20, 60 }, { 0, 25, 20, 10 } },
        { "its own size, centred", assets.addFilledIcon ("natural", 8, 8, R"(data-fit="none")"), { 60, 20 }, { 0, 0, 60, 20 }, { 26, 6, 8, 8 } },
        { "its own factor after the fit", assets.addFilledIcon ("half", 10, 10, R"(data-scale="0.5")"), { 60, 20 }, { 0, 0, 60, 20 }, { 25, 5, 10, 10 } },
        { "an area away from the origin", assets.addFilledIcon ("moved", 10, 10), { 60, 40 }, { 10, 20, 40, 20 }, { 20, 20, 20, 20 } },
    };
    for (const auto& c : cases)
    {
        const QImage image = paintedIcon (c.canvas, c.area, c.icon);
        EXPECT_EQ (uitest::boundsOf (image, tint), c.painted) << c.what;
        // The image form places the icon the same way in an image of the area's size.
        const QImage alone = kit::Icons::image (c.icon, c.area.size().toSize(), tint);
        EXPECT_EQ (uitest::boundsOf (alone, tint), c.painted.translated (-c.area.topLeft().toPoint())) << c.what;
    }

    // A missing file has no geometry and paints nothing.
    EXPECT_FALSE (kit::Icons::geometry ("assets/icons/none_here.png").has_value());
    EXPECT_TRUE (uitest::boundsOf (paintedIcon ({ 20, 20 }, { 0, 0, 20, 20 }, "assets/icons/none_here.png"), tint).isEmpty());
}

// Each icon the UI names has its file (a ".png" name served by its ".svg"), and draws, tinted,
// inside its box.
TEST (IconSet, EveryIconTheUiNamesIsDrawn)
{
    auto paths = iconPathsNamedByTheUi();
    ASSERT_TRUE (paths.contains ("assets/icons/stems_bass.svg")) << "the scan of the UI's sources found no icons";
    // Named by the application's start-up, whose screen is not built yet.
    paths.insert ("assets/icons/zoom_cursor.png");
    for (const auto& path : paths)
    {
        ASSERT_TRUE (kit::Icons::exists (path)) << qPrintable (path) << ": no file " << qPrintable (kit::Icons::sourceFile (path));
        const auto geometry = kit::Icons::geometry (path);
        ASSERT_TRUE (geometry.has_value()) << qPrintable (path) << " does not read as SVG";
        const QImage drawn = paintedIcon ({ 24, 24 }, { 2, 2, 20, 20 }, path);
        const QRect painted = uitest::boundsOf (drawn, tint, {}, 80);
        EXPECT_FALSE (painted.isEmpty()) << qPrintable (path) << " draws nothing";
        if (geometry->fit != kit::IconFit::none)
        {
            EXPECT_TRUE (QRect (2, 2, 20, 20).contains (painted)) << qPrintable (path) << " reaches out of its box";
        }
        // Only the tint, at the drawing's own coverage (faint edge pixels lose some precision).
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
            {
                if (const QColor pixel = drawn.pixelColor (x, y); pixel.alpha() >= 64)
                {
                    ASSERT_TRUE (uitest::pixelIs (drawn, x, y, QColor (tint.red(), tint.green(), tint.blue(), pixel.alpha()), 4))
                        << qPrintable (path);
                }
            }
    }
}
