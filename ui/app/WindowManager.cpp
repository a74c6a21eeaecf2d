/*
 * Applies window options to the host's main window, places it, and brings it to the front. The
 * window is asked of the host in each call and no state is kept here.
 */
#include "ui/app/WindowManager.h"

#include "toolkit/ViewController.h"
#include "ui/kit/UiTasks.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <stdexcept>

namespace app
{
HostWindowManager::HostWindowManager (toolkit::AppHost& appHost) : host (appHost) {}

// Nothing needs preparing, since the window comes from the host.
void HostWindowManager::initialise() {}

// The three state options only clear a state; false leaves it as it is. The window flag is touched
// only when it must change, because Qt hides a window whose flags are set.
void HostWindowManager::waitUntilReadyToShow (const WindowOptions& options, std::function<void()> ready)
{
    auto& window = host.window();
    auto state = window.windowState();
    if (options.leaveFullScreen)
        state &= ~Qt::WindowFullScreen;
    if (options.unmaximise)
        state &= ~Qt::WindowMaximized;
    if (options.restore)
        state &= ~Qt::WindowMinimized;
    window.setWindowState (state);
    window.resize (options.size);
    // Applied after the size, so the minimum wins: a width of 800 with a minimum of 1000 ends at
    // 1000.
    window.setMinimumSize (options.minimumSize);
    // A tool window would be left out of the task bar; the main window is a plain one.
    if (window.windowFlags().testFlag (Qt::Tool) == options.shownInTaskBar)
        window.setWindowFlag (Qt::Tool, ! options.shownInTaskBar);
    window.setWindowTitle (options.title);
    // `ready` is handed over as a task with no delay rather than called here, so callers shouldn't
    // count on its having run on return.
    kit::UiTasks::after (0, &window, std::move (ready));
}

void HostWindowManager::placeTopCentre()
{
    // Wayland doesn't let an application position its own top-level windows.
    if (QGuiApplication::platformName().startsWith (QStringLiteral ("wayland")))
        return;
    auto& window = host.window();
    auto* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        throw std::runtime_error ("no screen to place the window on");
    const QRect area = screen->availableGeometry();
    // On an area starting at x 1920 and 1920 wide, a window 1200 wide goes to 1920 + 360 = 2280,
    // at the top of the area that panels leave free.
    window.move (area.x() + (area.width() - window.width()) / 2, area.y());
}

void HostWindowManager::show()
{
    auto& window = host.window();
    // Clears only the minimised state, so a maximised window comes back maximised.
    if (window.isMinimized())
        window.setWindowState (window.windowState() & ~Qt::WindowMinimized);
    host.showWindow();
    window.raise();
    window.activateWindow();
}

// Neither shows nor restores the window; `show` does that.
void HostWindowManager::focus()
{
    host.window().activateWindow();
    host.window().setFocus();
}
} // namespace app
