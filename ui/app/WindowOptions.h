#pragma once

#include <QSize>
#include <QString>

namespace app
{
/** How the main window opens. The window manager's title bar stays (Qt cannot hide it and keep
    its buttons); the rest is applied in the order listed. */
struct WindowOptions
{
    bool leaveFullScreen = true;
    bool unmaximise = true;
    bool restore = true;
    QSize size { 1280, 900 };
    QSize minimumSize { 1152, 700 };
    bool shownInTaskBar = true;
    QString title = QStringLiteral ("Mixwell");
};
} // namespace app
