/*
 * Loads the bundled font files into Qt's font database and builds fonts from their families by
 * name. registerAll has to run before the fonts are used, since Qt substitutes another family for
 * a name it doesn't know. The four font functions all go through pixelFont, which fixes the size
 * in pixels and turns hinting off.
 */
#include "ui/kit/Fonts.h"

#include "ui/kit/AssetLocation.h"

#include <QFontDatabase>

#include <cstdio>

namespace kit
{
namespace
{
    constexpr const char* fontFiles[] = {
        "RobotoFlex_400Regular.ttf", "Roboto-Regular.ttf",        "Roboto-Medium.ttf",
        "RobotoMono_400Regular.ttf", "RobotoMono_500Medium.ttf", "MaterialIcons-Regular.ttf",
    };

    QFont pixelFont (const char* family, double pixelSize, QFont::Weight weight)
    {
        QFont font (QString::fromLatin1 (family));
        // Qt rejects pixel sizes of zero or less, so small sizes such as 0.3 become 1.
        font.setPixelSize (std::max (1, qRound (pixelSize)));
        font.setWeight (weight);
        font.setHintingPreference (QFont::PreferNoHinting);
        return font;
    }

    // Maps a weight to one of two: 400 gives Normal, while 450 and 700 both give Medium.
    QFont::Weight available (int weight) { return weight < 450 ? QFont::Normal : QFont::Medium; }
} // namespace

QStringList Fonts::registerAll()
{
    // The static's initialiser runs once, so later calls return the first result and don't retry a
    // failed file.
    static QStringList failed = [] {
        QStringList missing;
        for (const auto* name : fontFiles)
        {
            const auto path = AssetLocation::file (QString ("fonts/") + name);
            if (QFontDatabase::addApplicationFont (path) < 0)
            {
                std::fprintf (stderr, "Mixwell: the font %s could not be loaded\n", qPrintable (path));
                missing << path;
            }
        }
        return missing;
    }();
    return failed;
}

QFont Fonts::flex (double pixelSize, int weight, int width)
{
    // Heavier text changes family, and the requested width is dropped with it.
    if (weight >= 450)
        return roboto (pixelSize, weight);
    auto font = pixelFont (flexFamily, pixelSize, QFont::Normal);
    font.setStretch (width);
    return font;
}

QFont Fonts::roboto (double pixelSize, int weight)
{
    return pixelFont (robotoFamily, pixelSize, available (weight));
}

QFont Fonts::mono (double pixelSize, int weight)
{
    return pixelFont (monoFamily, pixelSize, available (weight));
}

QFont Fonts::icons (double pixelSize)
{
    return pixelFont (iconFamily, pixelSize, QFont::Normal);
}
} // namespace kit
