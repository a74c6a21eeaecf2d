/*
 * Runs the audio settings dialog and the missing-device warning against a scripted engine, a
 * recording menu host and a real preference store in a temporary folder. The fixture scripts three
 * devices, two of them with the same name; tests add sample rates or change the current device
 * before they build the widget that reads them. Choices made through the menu host are then
 * checked in the engine's call log, and the CPU meter switch in the store. The engine is one
 * instance shared by the tests, so its script is reset after each.
 */
#include "ui/app/AudioSettingsDialog.h"

#include "toolkit/PreferenceStore.h"
#include "ui/bridge/DeviceManagerService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/LabelledDropDown.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using app::AudioSettingsDialog;
using uitest::FakeEngine;

class AudioSettingsTest : public ::testing::Test
{
protected:
    AudioSettingsTest()
    {
        folder = fs::temp_directory_path() / ("mixwell-audio-settings-" + std::to_string (::getpid()));
        fs::create_directories (folder);
        store = toolkit::PreferenceStore::load (folder / "ui_preferences.json");
        preferences = std::make_unique<bridge::UiPreferences> (*store);
        auto& fake = FakeEngine::instance();
        // The count and the indexed names belong together: names #0 to #2 match a count of 3. The
        // current device's name is the repeated one, so the selection has two candidates.
        fake.setInt ("deviceManager_numDevices", 3);
        fake.setText ("deviceManager_deviceName#0", "Device 1");
        fake.setText ("deviceManager_deviceName#1", "Device 2");
        fake.setText ("deviceManager_deviceName#2", "Device 2");
        fake.setText ("deviceManager_currentDeviceName", "Device 2");
    }
    ~AudioSettingsTest() override
    {
        // The preferences were built on the store and go first; the store is closed before its
        // folder is deleted.
        preferences.reset();
        store.reset();
        fs::remove_all (folder);
        FakeEngine::instance().reset();
    }

    // Call this before building a dialog. For { 44100, 48000 } it sets a count of 2 and the rates
    // at index 0 and 1. It does not remove rates set by an earlier call; the count is what limits
    // the list.
    void scriptRates (std::vector<double> rates, double current)
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("deviceManager_currentDeviceNumAvailableSampleRates", static_cast<std::int64_t> (rates.size()));
        for (std::size_t i = 0; i < rates.size(); ++i)
            fake.setRealFor ("deviceManager_currentDeviceAvailableSampleRate", i, rates[i]);
        fake.setReal ("deviceManager_sampleRate", current);
    }

    void pick (kit::LabelledDropDown& dropDown, const QString& label)
    {
        dropDown.openChoices();
        // Menus are addressed by their position among those shown, so size - 1 is the one just
        // opened. A failed ASSERT_TRUE leaves only this helper, and the calling test goes on,
        // already marked as failed.
        ASSERT_TRUE (menus.choose (static_cast<int> (menus.shown().size()) - 1, label)) << label.toStdString();
        uitest::UiTestApp::processEvents();
    }

    std::vector<QString> choicesOf (kit::LabelledDropDown& dropDown)
    {
        dropDown.openChoices();
        std::vector<QString> labels;
        for (const auto& row : menus.last().menu.rows())
            if (row.kind == kit::MenuEntry::Kind::entry)
                labels.push_back (row.label);
        // The labels are copied out first, then the menu is closed without a choice, so that
        // reading the list leaves the selection alone and no menu stays open for the next pick.
        menus.close (static_cast<int> (menus.shown().size()) - 1);
        return labels;
    }

    fs::path folder;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;
    uitest::FakeMenuHost menus;
    int closings = 0;
};

// The devices and rates as the engine lists them, the current ones selected (the first of a
// repeated name; none for a rate not offered); a choice goes to the engine.
TEST_F (AudioSettingsTest, ListsTheDevicesAndRatesAndHandsAChoiceToTheEngine)
{
    scriptRates ({ 44100.0, 48000.0 }, 96000.0);
    {
        // The scope destroys the dialog before the count of outstanding engine texts is checked
        // below.
        AudioSettingsDialog dialog (*preferences, menus, nullptr, [this] { ++closings; });
        EXPECT_EQ (choicesOf (dialog.deviceChooser()), (std::vector<QString> { "Device 1", "Device 2", "Device 2" }));
        // "Device 2" stands at index 1 and 2, and the name alone cannot tell them apart, so the
        // first is expected.
        EXPECT_EQ (dialog.deviceChooser().selected(), 1);
        ASSERT_NE (dialog.rateChooser(), nullptr);
        EXPECT_EQ (choicesOf (*dialog.rateChooser()), (std::vector<QString> { "44100.0", "48000.0" }));
        // 96000 is the engine's current rate but is not among the two offered, so nothing may be
        // selected.
        EXPECT_EQ (dialog.rateChooser()->selected(), std::nullopt);

        pick (dialog.deviceChooser(), "Device 1");
        EXPECT_EQ (FakeEngine::instance().lastTextArgument ("deviceManager_setDevice"), "Device 1");
        pick (*dialog.rateChooser(), "48000.0");
        // A count of 1 also shows that neither building the dialog nor picking a device set a rate
        // by itself.
        EXPECT_EQ (FakeEngine::instance().callCount ("deviceManager_setSampleRate"), 1);
        const auto calls = FakeEngine::instance().calls();
        // The label "48000.0" has to arrive as the number 48000, which the call log prints without
        // decimals.
        EXPECT_NE (std::find (calls.begin(), calls.end(), "deviceManager_setSampleRate(48000)"), calls.end());

        const QPointF at = dialog.okButton().rect().center();
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
        {
            QMouseEvent event (type, at, dialog.okButton().mapToGlobal (at), Qt::LeftButton,
                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent (&dialog.okButton(), &event);
        }
        EXPECT_EQ (closings, 1);
    }
    EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0) << "every name the engine gave is freed";

    // A device without rates has no rate section.
    scriptRates ({}, 0.0);
    AudioSettingsDialog plain (*preferences, menus, nullptr, {});
    EXPECT_EQ (plain.rateChooser(), nullptr);
}

TEST_F (AudioSettingsTest, TheCpuMeterSwitchIsStoredAtOnce)
{
    AudioSettingsDialog dialog (*preferences, menus, nullptr, {});
    EXPECT_EQ (dialog.cpuMeterBox().text(), "Show audio CPU meter");
    EXPECT_FALSE (dialog.cpuMeterBox().isChecked());
    // This direction goes from the box to the store; the write below goes the other way, from the
    // preference to a box that is already open. No events are processed in between, so both must
    // act at once.
    dialog.cpuMeterBox().click();
    EXPECT_EQ (store->getBool ("showAudioCPUMeter"), true);
    preferences->showAudioCPUMeter().write (false);
    EXPECT_FALSE (dialog.cpuMeterBox().isChecked());
}

// The warning shows only while the engine has no output device, and follows its reports; it
// opens the settings, titled "Audio settings".
TEST_F (AudioSettingsTest, TheDeviceWarningShowsOnlyWithoutAnOutputDevice)
{
    bridge::DeviceManagerService devices;
    QWidget window;
    window.resize (800, 600);
    kit::DialogHost host (window);
    auto& fake = FakeEngine::instance();
    // The fake's text is set before the warning is built, so that the warning finds no device from
    // the beginning.
    fake.setText ("deviceManager_currentDeviceName", "No output device");
    kit::DialogFrame* opened = nullptr;
    // The lambda hands the opened frame out through a reference to the local variable, which stays
    // null until the button's action has run.
    app::SelectAudioDeviceButton warning (&devices, [&] { opened = app::openAudioSettings (host, *preferences, menus, &devices); });
    EXPECT_TRUE (warning.shows());
    EXPECT_EQ (warning.button().options().label, "SELECT AUDIO DEVICE");
    warning.button().options().onClick ({});
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->options().title, "Audio settings");
    // The frame holds the whole content, its bottom row too.
    window.show();
    // Showing the window and handling its events lets the layouts settle; the positions measured
    // below depend on that.
    uitest::UiTestApp::processEvents();
    auto* content = dynamic_cast<AudioSettingsDialog*> (opened->content());
    ASSERT_NE (content, nullptr);
    for (QWidget* bottom : { static_cast<QWidget*> (&content->okButton()), static_cast<QWidget*> (&content->cpuMeterBox()) })
    {
        // mapTo() turns the widget's own origin into frame coordinates, so it can be compared with
        // the frame's rect(), which starts at 0, 0. In a frame 300 high, a button at y 270 with
        // height 32 would end at row 301 and fail.
        const QRect inFrame (bottom->mapTo (opened, QPoint (0, 0)), bottom->size());
        EXPECT_TRUE (opened->rect().contains (inFrame)) << inFrame.y() << " + " << inFrame.height() << " in " << opened->height();
        EXPECT_TRUE (bottom->isVisible());
    }

    fake.setText ("deviceManager_currentDeviceName", "Device 2");
    // Changing the fake's text tells no one, so the report is sent by hand, as the warning follows
    // these notifications.
    devices.devicesChanged.notify();
    EXPECT_FALSE (warning.shows());
    // A hidden warning must also ask for no space, or its layout would keep a gap for it.
    EXPECT_EQ (warning.sizeHint(), QSize (0, 0));
    opened->close();
}
} // namespace
