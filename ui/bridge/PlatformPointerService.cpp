/*
 * Reads the pointer position through one bound engine function and moves it through another, while
 * hiding and showing go out as messages on a channel. The platform name is judged once, at
 * construction, and the resulting flag gates every call except reading the position.
 */
#include "ui/bridge/PlatformPointerService.h"

#include "toolkit/MethodChannel.h"

#include <QGuiApplication>

#include <cmath>

namespace bridge
{
bool PlatformPointerService::canWarp (const QString& platformName)
{
    return platformName == QLatin1String ("xcb") || platformName == QLatin1String ("offscreen");
}

PlatformPointerService::PlatformPointerService (toolkit::BinaryMessenger& m)
    : PlatformPointerService (m, QGuiApplication::platformName())
{
}

PlatformPointerService::PlatformPointerService (toolkit::BinaryMessenger& m, const QString& platformName)
    : messenger (m), warping (canWarp (platformName))
{
    // Both are required even where warping is off, so a missing setter fails at construction on
    // Wayland too, not at the first drag.
    readPosition.require();
    movePosition.require();
}

QPointF PlatformPointerService::position() const
{
    const MousePosition at = readPosition();
    return { at.x, at.y };
}

void PlatformPointerService::warpTo (QPointF screen)
{
    if (warping && std::isfinite (screen.x()) && std::isfinite (screen.y()))
        movePosition (screen.x(), screen.y());
}

void PlatformPointerService::hidePointer()
{
    if (warping)
        send ("hidePointer");
}

void PlatformPointerService::showPointer()
{
    if (warping)
        send ("showPointer");
}

void PlatformPointerService::send (const char* method)
{
    // The answer is not awaited: a channel that fails or is missing leaves the pointer as it was.
    messenger.invoke (QString::fromLatin1 (channelName), { QString::fromLatin1 (method), {} });
}
} // namespace bridge
