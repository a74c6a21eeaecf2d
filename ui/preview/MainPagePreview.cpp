// The "main-page" scene: the whole window over the fixture library, with two mixes open in tabs
// (the library tab current), the audio CPU meter switched on and a tutorial tip in the chip.
// The "audio-settings" scene: the main page with the audio settings open over it.

#include "toolkit/FrameClock.h"
#include "toolkit/PreferenceStore.h"
#include "ui/app/MainPage.h"
#include "ui/app/TabBar.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/TutorialsButton.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PeakHoldMeter.h"
#include "ui/library/MixTabs.h"
#include "ui/preview/PreviewScenes.h"

#include <QVBoxLayout>

#include <memory>

namespace preview
{
namespace
{
    struct Scene
    {
        app::MainPage* page = nullptr;
        kit::DialogHost* dialogs = nullptr;
    };

    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;

    /** The started main page filling the scene's window, over the default preferences. */
    Scene mainPageScene (SceneContext& context, const QString& title)
    {
        auto* engine = bridge::AudioEngineBridge::existing();
        if (engine == nullptr || fixtureSongs().empty())
            return {};
        store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
        preferences = std::make_unique<bridge::UiPreferences> (*store);

        auto* widget = sceneWidget (context.host, title);
        auto* column = new QVBoxLayout (widget);
        column->setContentsMargins (0, 0, 0, 0);
        auto* dialogs = new kit::DialogHost (*widget);
        auto* page = new app::MainPage ({ *engine, *preferences, *dialogs, nullptr, toolkit::FrameClock::shared() }, {}, widget);
        column->addWidget (page);
        dialogs->raise();
        page->start();
        return { page, dialogs };
    }
} // namespace

bool buildMainPageScene (SceneContext& context)
{
    const auto scene = mainPageScene (context, "ui_preview main-page");
    auto* page = scene.page;
    if (page == nullptr)
        return false;
    preferences->tutorialVideoQueue().suggest (bridge::tutorialVideos().front());
    preferences->showAudioCPUMeter().write (true);
    for (const char* name : { "Friday Warm-up", "Late Set" })
    {
        const bridge::Handle<ProjectHandle> project (MIXWELL_ENGINE (mixProjectLibrary_createNewProject) (name));
        if (! project.isNull() && ! bridge::Handle<MixHandle> (MIXWELL_ENGINE (mixProject_loadMix) (project)).isNull())
            page->tabs()->openProject (project);
    }
    page->tabs()->selectTab (0);

    context.ready ([page] {
        return page->tabBar()->tabCount() == 3 && page->cpuMeter() != nullptr && page->tutorialsChip().showsTip();
    });
    return true;
}

bool buildAudioSettingsScene (SceneContext& context)
{
    const auto scene = mainPageScene (context, "ui_preview audio-settings");
    if (scene.page == nullptr)
        return false;
    scene.page->openAudioSettings();
    context.ready ([dialogs = scene.dialogs] { return dialogs->topDialog() != nullptr; });
    return true;
}
} // namespace preview
