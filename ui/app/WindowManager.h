#pragma once

#include "ui/app/WindowOptions.h"

#include <functional>

namespace toolkit
{
class AppHost;
}

namespace app
{
/** The window manager as the start uses it: each call may throw std::runtime_error. GUI thread. */
class WindowManager
{
public:
    virtual ~WindowManager() = default;

    virtual void initialise() = 0;
    /** Applies the options in their order, then runs `ready` from the event loop once the
        window can be shown (not from inside this call). */
    virtual void waitUntilReadyToShow (const WindowOptions& options, std::function<void()> ready) = 0;
    /** Places the window at the top centre of its screen's available area: centred across,
        its top at the area's top. */
    virtual void placeTopCentre() = 0;
    /** Restores the window if it is minimised and shows it as the active window. */
    virtual void show() = 0;
    virtual void focus() = 0;
};

/** The window manager over the host's main window (Qt). Placement needs a platform that lets
    the app place its windows: on Wayland the compositor places them and the window stays where
    it is put (no failure). GUI thread; the host outlives it. */
class HostWindowManager : public WindowManager
{
public:
    explicit HostWindowManager (toolkit::AppHost& host);

    void initialise() override;
    void waitUntilReadyToShow (const WindowOptions& options, std::function<void()> ready) override;
    void placeTopCentre() override;
    void show() override;
    void focus() override;

private:
    toolkit::AppHost& host;
};
} // namespace app
