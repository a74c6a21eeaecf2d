#include "host/Application.h"

#include "engine/capi/kelvo_engine_lifecycle.h"
#include "host/JuceMessagePump.h"

#include <juce_events/juce_events.h>

namespace mixwell::host
{
struct Application::JuceScope
{
    JuceScope() { juce::MessageManager::getInstance(); }
    ~JuceScope()
    {
        pump.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    std::unique_ptr<JuceMessagePump> pump = std::make_unique<JuceMessagePump>();
};

Application::Application (int& argc, char** argv, EngineStop stopEngine, toolkit::AppLoader loader)
    : qtApplication (argc, argv),
      juce (std::make_unique<JuceScope>()),
      engineStop (std::move (stopEngine))
{
    QApplication::setApplicationName ("Mixwell");
    QApplication::setQuitOnLastWindowClosed (true);
    QObject::connect (&qtApplication, &QCoreApplication::aboutToQuit, [this] { applicationWillTerminate(); });
    window = std::make_unique<MainWindow> (std::move (loader));
}

Application::~Application()
{
    applicationWillTerminate();
    window.reset();   // the toolkit's teardown: the view controller and its runtime
    juce.reset();
}

int Application::run()
{
    return QApplication::exec();
}

void Application::applicationWillTerminate()
{
    if (std::exchange (terminated, true))
        return;
    if (engineStop)
        engineStop();
}

int runApplication (int argc, char** argv)
{
    Application application (argc, argv, [] { kelvo_stopAudioEngine(); });
    return application.run();
}
} // namespace mixwell::host
