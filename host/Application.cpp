#include "host/Application.h"

#include "engine/capi/kelvo_engine_lifecycle.h"
#include "host/JuceMessagePump.h"
#include "host/QtDesktopServices.h"
#include "toolkit/Worker.h"

#include <juce_events/juce_events.h>

#include <QSocketNotifier>

#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mixwell::host
{
namespace
{
    // A termination request (SIGTERM, SIGINT) ends the event loop like closing the window, so
    // that the engine stops in order. The handler only writes to a socket; Qt reads it.
    int terminationSockets[2] = { -1, -1 };

    void onTerminationSignal (int)
    {
        const char byte = 1;
        [[maybe_unused]] auto written = ::write (terminationSockets[0], &byte, 1);
    }

    std::unique_ptr<QSocketNotifier> quitOnTerminationSignals (QObject* context)
    {
        if (terminationSockets[0] < 0 && ::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationSockets) != 0)
            return {};

        auto notifier = std::make_unique<QSocketNotifier> (terminationSockets[1], QSocketNotifier::Read);
        QObject::connect (notifier.get(), &QSocketNotifier::activated, context, [] {
            char byte;
            [[maybe_unused]] auto read = ::read (terminationSockets[1], &byte, 1);
            QCoreApplication::quit();
        });

        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction (SIGTERM, &action, nullptr);
        ::sigaction (SIGINT, &action, nullptr);
        return notifier;
    }
} // namespace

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
    std::setlocale (LC_NUMERIC, "C");   // Qt took the user's locale: numbers in files and logs keep a '.'
    QApplication::setApplicationName ("Mixwell");
    QApplication::setQuitOnLastWindowClosed (true);
    QObject::connect (&qtApplication, &QCoreApplication::aboutToQuit, [this] { applicationWillTerminate(); });
    kelvo::capi::installDesktopServices (std::make_unique<QtDesktopServices>());
    window = std::make_unique<MainWindow> (std::move (loader));
}

Application::~Application()
{
    applicationWillTerminate();
    window.reset();   // the toolkit's teardown: the view controller and its runtime
    kelvo::capi::installDesktopServices (nullptr);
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
    // The UI's workers call into the engine: each ends its running message and is joined first.
    toolkit::stopAllWorkers();
    if (engineStop)
        engineStop();
}

int runApplication (int argc, char** argv)
{
    Application application (argc, argv, [] { kelvo_stopAudioEngine(); });
    auto terminationNotifier = quitOnTerminationSignals (&application.mainWindow());
    return application.run();
}
} // namespace mixwell::host
