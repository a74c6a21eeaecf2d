#pragma once

#include <QWidget>

namespace bridge
{
class AudioEngineBridge;
class UiPreferences;
}

namespace app
{
/** The home area until the home screen exists: the application background, nothing on it. It
    holds what the home screen will be built with. GUI thread. */
class HomePlaceholder : public QWidget
{
public:
    HomePlaceholder (bridge::AudioEngineBridge* bridge, bridge::UiPreferences& preferences, QWidget* parent = nullptr);

    bridge::AudioEngineBridge* engineBridge() const noexcept { return bridge; }
    bridge::UiPreferences& preferences() const noexcept { return uiPreferences; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    bridge::AudioEngineBridge* bridge;
    bridge::UiPreferences& uiPreferences;
};
} // namespace app
