/*
 * Shows the loading screen until its first paint, then posts the blocking load and swaps in the
 * home screen once it returns. Both the first paint and a one-second timer lead to startLoad(),
 * and whichever comes first starts the load. showHome() runs in the same posted call, directly
 * after the load, and the observer hears of the home screen through a one-shot paint filter.
 */
#include "ui/app/EngineDataLoadGate.h"

#include "ui/app/LoadingScreen.h"

#include <QEvent>
#include <QVBoxLayout>

namespace app
{
namespace
{
    // Reports a widget's first paint: the home screen is another subsystem's widget.
    class FirstPaintWatcher : public QObject
    {
    public:
        // Child of the watched widget, so it goes when that widget does.
        FirstPaintWatcher (QWidget& watched, std::function<void()> onPainted) : QObject (&watched), onPainted (std::move (onPainted))
        {
            watched.installEventFilter (this);
        }

        bool eventFilter (QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && onPainted)
            {
                // After the widget's own paint handler has drawn.
                static_cast<QWidget*> (watched)->removeEventFilter (this);
                // With the watcher as context, the call is dropped if the widget goes first.
                QMetaObject::invokeMethod (this, [this] { std::exchange (onPainted, {})(); }, Qt::QueuedConnection);
            }
            return false;
        }

    private:
        std::function<void()> onPainted;
    };
} // namespace

EngineDataLoadGate::EngineDataLoadGate (Load loadData, BuildHome build, PaintObserver paintObserver, QWidget* parent)
    : QWidget (parent),
      load (std::move (loadData)),
      buildHome (std::move (build)),
      observer (std::move (paintObserver)),
      loading (new LoadingScreen (loadingMessage, this))
{
    auto* layout = new QVBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->addWidget (loading);

    loading->onFirstPaint ([this] {
        if (observer)
            observer (loading->message());
        startLoad();
    });
    unexposedFallback.setSingleShot (true);
    unexposedFallback.setInterval (1000);
    QObject::connect (&unexposedFallback, &QTimer::timeout, this, [this] { startLoad(); });
    unexposedFallback.start();
}

EngineDataLoadGate::~EngineDataLoadGate() = default;

void EngineDataLoadGate::startLoad()
{
    // The flag is set before anything is posted, so the later of the two triggers returns here.
    if (std::exchange (loadPosted, true))
        return;
    unexposedFallback.stop();
    QMetaObject::invokeMethod (
        this,
        [this] {
            if (load)
                load();
            // Set before the home screen is built: during buildHome(), loaded() is true while
            // home() is still null.
            loadFinished = true;
            showHome();
        },
        Qt::QueuedConnection);
}

void EngineDataLoadGate::showHome()
{
    auto built = buildHome ? buildHome() : std::make_unique<QWidget>();
    // Ownership passes from the unique_ptr to the Qt parent set next.
    homeScreen = built.release();
    homeScreen->setParent (this);
    if (observer)
        new FirstPaintWatcher (*homeScreen, [this] { observer ("home"); });
    // The layout hands back the item that held the loading screen; it is ours to delete.
    delete layout()->replaceWidget (loading, homeScreen);
    loading->hide();
    loading->deleteLater();
    loading = nullptr;
    homeScreen->show();
}
} // namespace app
