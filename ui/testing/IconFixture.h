#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace uitest
{
/** A folder of shipped assets made for one test: icons written into its "icons" folder, and
    MIXWELL_ASSETS_DIR pointed at it while the fixture lives (then set back). GUI thread. */
class IconFixture
{
public:
    IconFixture() : previous (qgetenv ("MIXWELL_ASSETS_DIR"))
    {
        EXPECT_TRUE (folder.isValid());
        QDir (folder.path()).mkpath ("icons");
        qputenv ("MIXWELL_ASSETS_DIR", folder.path().toUtf8());
    }

    ~IconFixture() { qputenv ("MIXWELL_ASSETS_DIR", previous); }

    IconFixture (const IconFixture&) = delete;
    IconFixture& operator= (const IconFixture&) = delete;

    /** Writes "icons/<name>.svg": a view box of `width` × `height` filled whole in black, with
        `rootAttributes` (such as `data-fit="width"`) on its root element. Returns the asset
        path the code names it by, "assets/icons/<name>.svg". */
    QString addFilledIcon (const QString& name, int width, int height, const QString& rootAttributes = {})
    {
        const auto svg = QString (R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2" viewBox="0 0 %1 %2" %3>)"
                                  R"(<rect width="%1" height="%2" fill="#000"/></svg>)")
                             .arg (width)
                             .arg (height)
                             .arg (rootAttributes);
        QFile file (folder.path() + "/icons/" + name + ".svg");
        EXPECT_TRUE (file.open (QIODevice::WriteOnly));
        file.write (svg.toUtf8());
        return "assets/icons/" + name + ".svg";
    }

private:
    QByteArray previous;
    QTemporaryDir folder;
};

/** The smallest rectangle holding every pixel of `image` inside `within` whose colour is
    `colour` (alpha and each channel within `tolerance`); empty when there is none. */
inline QRect boundsOf (const QImage& image, const QColor& colour, QRect within = {}, int tolerance = 8)
{
    if (within.isNull())
        within = image.rect();
    within &= image.rect();
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
        {
            const QColor found = image.pixelColor (x, y);
            if (std::abs (found.red() - colour.red()) <= tolerance && std::abs (found.green() - colour.green()) <= tolerance
                && std::abs (found.blue() - colour.blue()) <= tolerance && std::abs (found.alpha() - colour.alpha()) <= tolerance)
                bounds |= QRect (x, y, 1, 1);
        }
    return bounds;
}
} // namespace uitest
