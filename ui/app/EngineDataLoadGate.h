#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace app
{
class LoadingScreen;

/** Shows "Preparing music library" while the engine loads its data, then the home screen.

    The load is posted to the GUI thread's event queue once the loading screen has been painted
    (a task posted earlier could run before the first paint, leaving the window blank during a
    long load); it runs once, as one blocking call, with no nested event loop, and what was
    posted meanwhile runs after it. A gate whose screen is never painted (a window that is not
    exposed) starts the load after a second. GUI thread. */
class EngineDataLoadGate : public QWidget
{
public:
    using Load = std::function<void()>;
    using BuildHome = std::function<std::unique_ptr<QWidget>()>;
    /** Told the name of each screen when it is first painted: the loading message, then "home". */
    using PaintObserver = std::function<void (const QString&)>;

    EngineDataLoadGate (Load load, BuildHome buildHome, PaintObserver observer = {}, QWidget* parent = nullptr);
    ~EngineDataLoadGate() override;

    static constexpr const char* loadingMessage = "Preparing music library";

    bool loaded() const noexcept { return loadFinished; }
    /** The home screen, once the load has finished. */
    QWidget* home() const noexcept { return homeScreen; }

private:
    void startLoad();
    void showHome();

    Load load;
    BuildHome buildHome;
    PaintObserver observer;
    LoadingScreen* loading;
    QWidget* homeScreen = nullptr;
    QTimer unexposedFallback;
    bool loadPosted = false;
    bool loadFinished = false;
};
} // namespace app
