/*
 * Shows a first screen until a preference store arrives, then builds the preferences, the
 * connectivity model and the main screen in that order and swaps the main screen into the layout.
 * Both constructors end in the same wait on a completion object; the one that takes a pending
 * store also feeds that completion. refresh() and the quit handler can run before the store is
 * there, so they check for null.
 */
#include "ui/app/ApplicationRoot.h"

#include "toolkit/PreferenceStore.h"
#include "ui/app/InitialisingApp.h"
#include "ui/app/LoadingScreen.h"
#include "ui/app/MainApp.h"
#include "ui/app/PreferenceStoreCompletion.h"
#include "ui/bridge/ConnectivityModel.h"
#include "ui/bridge/UiPreferences.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace app
{
ApplicationRoot::ApplicationRoot (std::unique_ptr<toolkit::PendingPreferenceStore> pendingStore, Screens rootScreens, QWidget* parent)
    : ApplicationRoot (std::make_shared<PreferenceStoreCompletion>(), std::move (rootScreens), parent)
{
    pending = std::move (pendingStore);
    // The delegated constructor has already registered its callback, so a store delivered at once
    // still reaches storeOpened(). The lambda holds the completion and not this, so a late opening
    // does not touch a destroyed root.
    pending->whenOpened ([completion = completion] (std::shared_ptr<toolkit::PreferenceStore> opened) { completion->complete (std::move (opened)); });
}

ApplicationRoot::ApplicationRoot (std::shared_ptr<PreferenceStoreCompletion> storeCompletion, Screens rootScreens, QWidget* parent)
    : QWidget (parent),
      completion (std::move (storeCompletion)),
      screens (std::move (rootScreens)),
      initialising (new InitialisingApp (this))
{
    auto* layout = new QVBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->addWidget (initialising);
    if (screens.painted)
        initialising->screen().onFirstPaint ([this] { screens.painted (InitialisingApp::message); });
    window()->setWindowTitle ({});

    completion->whenCompleted ([this, alive = std::weak_ptr<int> (lifetime)] (std::shared_ptr<toolkit::PreferenceStore> opened) {
        if (! alive.expired())
            storeOpened (std::move (opened));
    });
    QObject::connect (QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (store != nullptr)
            store->flush();
    });
}

// Left to QWidget's destructor, the child screens would be deleted only after this class's
// members, uiPreferences among them. Either pointer may be null here, which delete accepts.
ApplicationRoot::~ApplicationRoot()
{
    // The screens hold references to the preferences: they go first.
    delete main;
    delete initialising;
}

void ApplicationRoot::storeOpened (std::shared_ptr<toolkit::PreferenceStore> opened)
{
    store = std::move (opened);
    // Refers to the store, which is declared earlier in the class and therefore destroyed later.
    uiPreferences = std::make_unique<bridge::UiPreferences> (*store);
    connectivityModel = screens.makeConnectivity ? screens.makeConnectivity() : std::make_unique<bridge::ConnectivityModel>();
    auto buildHome = [this]() -> std::unique_ptr<QWidget> {
        return screens.buildHome ? screens.buildHome (*uiPreferences) : std::make_unique<QWidget>();
    };
    main = new MainApp (*uiPreferences, screens.loadEngineData, std::move (buildHome), screens.painted, this);
    // The layout hands back the item that held the first screen; it is ours to delete.
    delete layout()->replaceWidget (initialising, main);
    // The pointer becomes null before the delete, so the destructor does not delete the first
    // screen a second time.
    delete std::exchange (initialising, nullptr);
    main->show();
    main->setFocus();
}

void ApplicationRoot::refresh()
{
    if (main != nullptr)
        main->refresh();
    else
        window()->setWindowTitle ({});
}
} // namespace app
