#pragma once

#include "host/MainWindow.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace mixwell::host
{
/** The application: Qt's application object, JUCE's message thread on the same thread, and
    the main window. Closing the last window quits; on termination the engine is stopped
    before the toolkit tears down. Main thread. */
class Application
{
public:
    using EngineStop = std::function<void()>;

    Application (int& argc, char** argv, EngineStop stopEngine, toolkit::AppLoader loader = toolkit::loadUiLibrary);
    ~Application();

    /** Runs the event loop; returns the process's exit status. */
    int run();

    MainWindow& mainWindow() { return *window; }

private:
    void applicationWillTerminate();

    struct JuceScope;
    QApplication qtApplication;
    std::unique_ptr<JuceScope> juce;
    EngineStop engineStop;
    std::unique_ptr<MainWindow> window;
    bool terminated = false;
};

/** The program's entry: builds the application with the engine's real stop and runs it. */
int runApplication (int argc, char** argv);
} // namespace mixwell::host
