/*
 * Checks the application's start and quit: plug-in registration, a window hidden until the UI
 * shows it, and the order in which workers, engine and toolkit runtime end. Each test passes two
 * lambdas, one called when the engine is to stop and one that plays the UI library and returns
 * whether it started. The tests about stopping keep the Application in an inner block, so its
 * destructor has run before the final expectations.
 */
#include "host/Application.h"
#include "host/RegisterGeneratedPlugins.h"
#include "toolkit/Worker.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <variant>

using mixwell::host::Application;

namespace
{
// Qt's application object takes the argument count by reference and needs it and the strings for
// its whole life, so they are globals.
char programName[] = "Mixwell";
char* arguments[] = { programName, nullptr };
int argumentCount = 1;

// The finalizer of a runtime object runs when the toolkit tears its runtime down.
void recordTeardown (void*, void* peer)
{
    // The peer is the test's event list, given when the handle was made; it must outlive the
    // Application.
    static_cast<std::vector<std::string>*> (peer)->push_back ("toolkit teardown");
}
// Walks the runtime's table of named functions to the entry with a null name, which marks its end.
// Names are compared as text, since equal strings need not share an address.
UiRuntimeNewFinalizableHandleFn finalizableHandleMaker (toolkit::Runtime& runtime)
{
    auto* table = static_cast<const UiRuntimeApiTable*> (runtime.nativeApiTable());
    for (auto* entry = table->entries; entry->name != nullptr; ++entry)
        if (std::string (entry->name) == UI_RUNTIME_NEW_FINALIZABLE_HANDLE)
            return reinterpret_cast<UiRuntimeNewFinalizableHandleFn> (entry->function);
    return nullptr;
}
} // namespace

TEST (Application, RegistersThePluginsInOrderUnderTheirNames)
{
    Application app (argumentCount, arguments, [] {}, [] (toolkit::AppHost&) { return true; });
    // Nothing here calls run(), so the plug-ins must already be registered once the constructor
    // returns.
    const auto names = app.mainWindow().viewController().registry().registeredPluginNames();

    EXPECT_EQ (names, mixwell::host::generatedPluginNames());
    ASSERT_EQ (names.size(), 23);
    EXPECT_EQ (names[8], "KelvoAudioEnginePlugin");
    // A name alone could come from an empty registration; the handler shows that the engine
    // plug-in really set up its channel.
    EXPECT_TRUE (app.mainWindow().viewController().registry().messenger().hasHandler ("kelvo_audio_engine_plugin"));
}

TEST (Application, TheWindowStaysHiddenUntilTheUiShowsIt)
{
    // Starts as true, so the test also fails if the loader never runs.
    bool visibleBeforeShow = true;
    QRect frameAtStart;
    Application app (argumentCount, arguments, [] {}, [&] (toolkit::AppHost& host) {
        host.window().show();   // an ordering of the window before the UI asked for it
        visibleBeforeShow = host.window().isVisible();
        frameAtStart = host.window().geometry();
        host.showWindow();
        // Status 7 differs from the 0 of a normal close and the 1 of a failed start, so it can
        // only come from this call.
        QTimer::singleShot (0, [] { QCoreApplication::exit (7); });
        return true;
    });

    // The loader runs from run(), so nothing has asked for the window yet.
    EXPECT_FALSE (app.mainWindow().isVisible());
    EXPECT_EQ (app.run(), 7);
    EXPECT_FALSE (visibleBeforeShow);
    EXPECT_TRUE (app.mainWindow().isVisible());
    EXPECT_EQ (frameAtStart.size(), QSize (1440, 900));
}

TEST (Application, ClosingTheLastWindowStopsTheEngineOnceBeforeTheToolkitTearsDown)
{
    // Declared outside the block because the finalizer still appends to it while the Application
    // is being destroyed.
    std::vector<std::string> events;
    int exitStatus = -1;
    {
        Application app (argumentCount, arguments, [&] { events.push_back ("engine stop"); },
                         [&] (toolkit::AppHost& host) {
                             auto closure = std::make_shared<toolkit::Closure> ([] {});
                             // The local pointer ends with this lambda. The runtime keeps the
                             // closure, so that the finalizer fires at the runtime's teardown and
                             // not here.
                             host.runtime().retain (closure);
                             finalizableHandleMaker (host.runtime()) (closure->handle(), &events, 8, recordTeardown);
                             host.showWindow();
                             QTimer::singleShot (10, [&host] { host.window().close(); });
                             return true;
                         });
        exitStatus = app.run();
        events.push_back ("event loop ended");
    }

    EXPECT_EQ (exitStatus, 0);
    // Comparing the whole list checks the order and also that each event happened exactly once.
    EXPECT_EQ (events, (std::vector<std::string> { "engine stop", "event loop ended", "toolkit teardown" }));
}

namespace
{
struct LongCheck
{
    static constexpr std::string_view typeName = "LongCheck";
};
using CheckWorker = toolkit::Worker<LongCheck, LongCheck>;
} // namespace

TEST (Application, AtQuitTheUiWorkersAreJoinedBeforeTheEngineStops)
{
    // The UI's workers call the engine: one still in a message at quit must have ended first.
    std::atomic<bool> inMessage { false };
    std::unique_ptr<CheckWorker> worker;
    // Starts as true, so an engine stop that never comes fails the test as well.
    bool workerRanAtEngineStop = true;
    {
        Application app (argumentCount, arguments, [&] { workerRanAtEngineStop = worker->isRunning(); },
                         [&] (toolkit::AppHost& host) {
                             CheckWorker::Handlers handlers;
                             handlers.onMessage = [&] (const LongCheck&, CheckWorker::Outbox& outbox) {
                                 inMessage = true;
                                 // Stays inside the message until told to stop, so the worker can
                                 // end only if quitting asks it to.
                                 while (! outbox.stopping())
                                     std::this_thread::sleep_for (std::chrono::milliseconds (1));
                                 return true;
                             };
                             handlers.onAnswer = [] (const LongCheck&) { return true; };
                             worker = std::make_unique<CheckWorker> ("engine-caller", std::move (handlers));
                             worker->send (LongCheck {});
                             host.showWindow();
                             QTimer::singleShot (10, [&host, &inMessage] {
                                 // Closing before the worker has entered its message would let the
                                 // test pass without a busy worker to join.
                                 while (! inMessage)
                                     std::this_thread::sleep_for (std::chrono::milliseconds (1));
                                 host.window().close();
                             });
                             return true;
                         });
        app.run();
    }
    EXPECT_FALSE (workerRanAtEngineStop);
    worker.reset();
}

TEST (Application, AFailedUiStartEndsTheEventLoopWithAnError)
{
    int stops = 0;
    {
        Application app (argumentCount, arguments, [&] { ++stops; }, [] (toolkit::AppHost&) { return false; });
        EXPECT_EQ (app.run(), 1);
    }
    // Counted after the destructor, so a second stop during teardown would show as 2.
    EXPECT_EQ (stops, 1);
}
