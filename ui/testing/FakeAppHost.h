#pragma once

#include "toolkit/PluginRegistry.h"
#include "toolkit/ViewController.h"
#include "ui/testing/UiTestApp.h"

#include <QWidget>

namespace uitest
{
/** The window the toolkit gives the UI library, for starting the app in a UI test: the test
    app's runtime, an empty plug-in registry, and one widget that is both the window and its
    content, shown (and counted) when the UI asks. GUI thread. */
class FakeAppHost : public toolkit::AppHost
{
public:
    QWidget& window() override { return mainWindow; }
    QWidget& contentArea() override { return mainWindow; }
    toolkit::Runtime& runtime() override { return UiTestApp::instance().runtime(); }
    toolkit::PluginRegistry& plugins() override { return registry; }
    void showWindow() override
    {
        ++shows;
        mainWindow.show();
    }

    int showCount() const { return shows; }

private:
    QWidget mainWindow;
    toolkit::PluginRegistry registry;
    int shows = 0;
};
} // namespace uitest
