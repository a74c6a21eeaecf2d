// The "audio-settings" scene: the main page with the audio settings open over it, listing the
// engine's output devices and the rates of the current one.

#include "toolkit/FrameClock.h"
#include "toolkit/PreferenceStore.h"
#include "ui/app/AudioSettingsDialog.h"
#include "ui/app/MainPage.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/DialogHost.h"
#include "ui/preview/PreviewScenes.h"

#include <QVBoxLayout>

#include <memory>

namespace preview
{
bool buildAudioSettingsScene (SceneContext& context)
{
    auto* engine = bridge::AudioEngineBridge::existing();
    if (engine == nullptr)
        return false;

    static std::shared_ptr<toolkit::PreferenceStore> store;
    static std::unique_ptr<bridge::UiPreferences> preferences;
    store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
    preferences = std::make_unique<bridge::UiPreferences> (*store);

    auto* widget = sceneWidget (context.host, "ui_preview audio-settings");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    auto* dialogs = new kit::DialogHost (*widget);
    auto* page = new app::MainPage ({ *engine, *preferences, *dialogs, nullptr, toolkit::FrameClock::shared() }, {}, widget);
    column->addWidget (page);
    dialogs->raise();
    page->start();
    page->openAudioSettings();

    context.ready ([dialogs] { return dialogs->topDialog() != nullptr; });
    return true;
}
} // namespace preview
