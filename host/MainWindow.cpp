/*
 * Builds the window around the toolkit's view controller, registers the plug-ins on that
 * controller's registry, and follows every visibility call with the toolkit's launch-time hiding.
 */
#include "host/MainWindow.h"

#include "host/RegisterGeneratedPlugins.h"

namespace mixwell::host
{
namespace
{
    // The window's stored frame: where and how large it first opens.
    constexpr QRect storedFrame { 120, 80, 1440, 900 };
} // namespace

MainWindow::MainWindow (toolkit::AppLoader loader)
{
    setGeometry (storedFrame);
    awakeFromNib (std::move (loader));
}

void MainWindow::awakeFromNib (toolkit::AppLoader loader)
{
    auto* controller = new toolkit::ViewController (std::move (loader));
    // Read before the controller becomes the central widget and set again afterwards, so the new
    // content cannot change the frame.
    const auto frame = geometry();
    setCentralWidget (controller);
    content = controller;
    setGeometry (frame);
    RegisterGeneratedPlugins (controller->registry());
}

void MainWindow::setVisible (bool visible)
{
    QMainWindow::setVisible (visible);
    toolkit::keepHiddenAtLaunch (*this, content);
}
} // namespace mixwell::host
