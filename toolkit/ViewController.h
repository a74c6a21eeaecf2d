#pragma once

#include "toolkit/PluginRegistry.h"
#include "toolkit/Runtime.h"
#include "toolkit/ToolkitExport.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace toolkit
{
class ViewController;

/** What the UI library sees of its host: the window, its content area, the runtime and the
    plug-in registry. Main thread only. */
class TOOLKIT_API AppHost
{
public:
    virtual ~AppHost() = default;

    virtual QWidget& window() = 0;
    virtual QWidget& contentArea() = 0;
    virtual Runtime& runtime() = 0;
    virtual PluginRegistry& plugins() = 0;

    /** Shows the window; until the UI calls this, the window stays hidden. */
    virtual void showWindow() = 0;
};

/** The entry point that the UI library exports under this name. Returns 0 on success. */
using AppEntryPoint = int (*) (AppHost*);
inline constexpr const char* appEntryPointName = "mixwell_app_main";

/** Starts the UI in the given host; the default one loads the UI library from disk. */
using AppLoader = std::function<bool (AppHost&)>;

/** Loads libApp.so (beside the program, or the file named by MIXWELL_APP_LIBRARY) and calls
    its entry point. Reports a failure on stderr and returns false. */
TOOLKIT_API bool loadUiLibrary (AppHost& host);

/** The window's content: owns the UI runtime and the plug-in registry, and starts the UI
    library on the first turn of the event loop after it was made, so that the shell can
    register its plug-ins first. A failed start ends the event loop with status 1. */
class TOOLKIT_API ViewController : public QWidget, private AppHost
{
public:
    explicit ViewController (AppLoader loader = loadUiLibrary, QWidget* parent = nullptr);
    ~ViewController() override;

    PluginRegistry& registry() { return pluginRegistry; }
    Runtime& uiRuntime() { return runtimeInstance; }
    AppHost& host() { return *this; }

    /** Whether the UI has asked for the window to be shown. */
    bool uiShowedWindow() const { return showRequested; }

private:
    QWidget& window() override;
    QWidget& contentArea() override { return *this; }
    Runtime& runtime() override { return runtimeInstance; }
    PluginRegistry& plugins() override { return pluginRegistry; }
    void showWindow() override;

    Runtime runtimeInstance;
    PluginRegistry pluginRegistry;
    bool showRequested = false;
};

/** The window manager's hook that keeps the main window hidden at launch: called after every
    ordering of the window, it hides the window again until the UI has shown it. */
TOOLKIT_API void keepHiddenAtLaunch (QWidget& window, const ViewController* content);
} // namespace toolkit
