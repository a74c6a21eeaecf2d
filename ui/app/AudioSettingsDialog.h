#pragma once

#include "ui/kit/Notifier.h"

#include <QWidget>

#include <functional>

class QCheckBox;

namespace bridge
{
class DeviceManagerService;
class UiPreferences;
}

namespace kit
{
class AppButton;
class DialogFrame;
class DialogHost;
class LabelledDropDown;
class MenuHost;
}

namespace app
{
/** The engine's output device and its sample rate, read afresh at every rebuild (the device
    manager's reports rebuild it): "OUTPUT DEVICE" selects the first device of the current name,
    "SAMPLE RATE" (only while the device offers rates) the first rate equal to the current one,
    each none otherwise; a choice goes straight to the engine. "Show audio CPU meter" is stored
    at once; "OK" closes. GUI thread; the preferences, the host and the service outlive it. */
class AudioSettingsDialog : public QWidget
{
public:
    static constexpr const char* title = "Audio settings";
    static constexpr const char* noDevice = "No output device";

    AudioSettingsDialog (bridge::UiPreferences& preferences, kit::MenuHost& menus, bridge::DeviceManagerService* devices,
                         std::function<void()> close, QWidget* parent = nullptr);
    ~AudioSettingsDialog() override;

    /** Reads the device manager again. */
    void rebuild();

    kit::LabelledDropDown& deviceChooser() const noexcept { return *device; }
    /** Null while the device offers no rate. */
    kit::LabelledDropDown* rateChooser() const noexcept { return rate; }
    QCheckBox& cpuMeterBox() const noexcept { return *meter; }
    kit::AppButton& okButton() const noexcept { return *ok; }

private:
    bridge::UiPreferences& preferences;
    kit::MenuHost& menus;
    std::function<void()> closeDialog;
    QWidget* choosers = nullptr;
    kit::LabelledDropDown* device = nullptr;
    kit::LabelledDropDown* rate = nullptr;
    QCheckBox* meter = nullptr;
    kit::AppButton* ok = nullptr;
    kit::Listening devicesChanged;
    kit::Listening meterChanged;
};

/** Opens the audio settings on `host` as a notice (a click outside closes it). */
kit::DialogFrame* openAudioSettings (kit::DialogHost& host, bridge::UiPreferences& preferences, kit::MenuHost& menus,
                                     bridge::DeviceManagerService* devices);

/** "SELECT AUDIO DEVICE", in red, while the engine has no output device open ("No output
    device"), else nothing; a click runs `open`. It reads the engine again at each of the
    device manager's reports. GUI thread. */
class SelectAudioDeviceButton : public QWidget
{
public:
    static constexpr const char* label = "SELECT AUDIO DEVICE";

    SelectAudioDeviceButton (bridge::DeviceManagerService* devices, std::function<void()> open, QWidget* parent = nullptr);
    ~SelectAudioDeviceButton() override;

    /** Reads the current device again. */
    void refresh();
    bool shows() const noexcept { return showing; }
    kit::AppButton& button() const noexcept { return *shown; }

    QSize sizeHint() const override;

private:
    kit::AppButton* shown = nullptr;
    kit::Listening devicesChanged;
    bool showing = false;
};
} // namespace app
