#pragma once

#include <QFont>
#include <QStringList>

namespace kit
{
/** The UI's fonts, from assets/fonts, registered once at start. Every size is in pixels, so the
    system's text scale changes nothing. Qt 6.4 has no variable axes, and RobotoFlex ships as its
    400 instance only: weights below 450 take it, heavier ones Roboto Medium. */
class Fonts
{
public:
    static constexpr const char* flexFamily = "Roboto Flex";
    static constexpr const char* robotoFamily = "Roboto";
    static constexpr const char* monoFamily = "Roboto Mono";
    static constexpr const char* iconFamily = "Material Icons";

    /** GUI thread, after the QApplication exists. Registers every font file once; returns the
        files that could not be registered (each also reported on stderr). */
    static QStringList registerAll();

    /** "RobotoFlex" at a pixel size, a weight (100…1000) and a width in percent. */
    static QFont flex (double pixelSize, int weight = 400, int width = 100);
    static QFont roboto (double pixelSize, int weight = 400);
    static QFont mono (double pixelSize, int weight = 400);
    static QFont icons (double pixelSize);
};
} // namespace kit
