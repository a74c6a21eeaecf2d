/*
 * Lets the user choose the output device and sample rate through the engine's C functions, and
 * offers a warning button for when no device is open. rebuild() throws both drop-downs away and
 * reads the engine anew; it runs from the constructor, after a choice and on the device manager's
 * reports, so no device state is kept between runs. openAudioSettings() puts the dialog in a frame
 * and hands it to the host. The button follows the same reports separately, through refresh().
 */
#include "ui/app/AudioSettingsDialog.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/DeviceManagerService.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/LabelledDropDown.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace app
{
namespace
{
    const QColor warningRed (0xE7, 0x35, 0x50);

    QString currentDeviceName()
    {
        return bridge::EngineText (MIXWELL_ENGINE (deviceManager_currentDeviceName)()).text();
    }
} // namespace

AudioSettingsDialog::AudioSettingsDialog (bridge::UiPreferences& given, kit::MenuHost& menuHost, bridge::DeviceManagerService* devices,
                                          std::function<void()> close, QWidget* parent)
    : QWidget (parent), preferences (given), menus (menuHost), closeDialog (std::move (close))
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (16);
    // The drop-downs get a container of their own, so rebuild() can replace them without
    // disturbing the check box and the OK button below.
    choosers = new QWidget (this);
    auto* chooserColumn = new QVBoxLayout (choosers);
    chooserColumn->setContentsMargins (0, 0, 0, 0);
    chooserColumn->setSpacing (12);
    column->addWidget (choosers);
    column->addStretch (1);

    auto* bottom = new QHBoxLayout;
    meter = new QCheckBox (QStringLiteral ("Show audio CPU meter"), this);
    meter->setFont (kit::Fonts::roboto (13.0));
    meter->setChecked (preferences.showAudioCPUMeter().read());
    connect (meter, &QCheckBox::toggled, this, [this] (bool on) { preferences.showAudioCPUMeter().write (on); });
    // The two-way link settles by itself: setChecked() emits toggled only when the state changes,
    // so the echo of a value just written causes no second write.
    meterChanged = preferences.showAudioCPUMeter().listen ([this] { meter->setChecked (preferences.showAudioCPUMeter().read()); });
    bottom->addWidget (meter);
    bottom->addStretch (1);
    kit::AppButton::Options okOptions;
    okOptions.label = QStringLiteral ("OK");
    okOptions.style = kit::AppButton::Style::raised;
    okOptions.size = QSize (96, 32);
    okOptions.onClick = [this] (QPoint) {
        if (closeDialog)
            closeDialog();
    };
    ok = new kit::AppButton (std::move (okOptions), this);
    bottom->addWidget (ok);
    column->addLayout (bottom);

    // Without a service the dialog still works, but it then reads the engine only at construction
    // and after its own choices.
    if (devices != nullptr)
        devicesChanged = devices->devicesChanged.listen ([this] { rebuild(); });
    rebuild();
    setMinimumSize (360, 200);
}

AudioSettingsDialog::~AudioSettingsDialog() = default;

void AudioSettingsDialog::rebuild()
{
    auto* column = static_cast<QVBoxLayout*> (choosers->layout());
    // Rebuilt after a choice made inside one of these drop-downs: they go once it returned.
    for (auto* old : { static_cast<QWidget*> (device), static_cast<QWidget*> (rate) })
        if (old != nullptr)
        {
            // deleteLater() frees the widget only when control is back in the event loop. Until
            // then a hidden widget takes no room in the layout, so the old and new drop-downs do
            // not appear together.
            old->hide();
            old->deleteLater();
        }
    // rate is assigned again only if the device offers rates; without this reset rateChooser()
    // would return a widget that is about to be deleted.
    device = rate = nullptr;

    QStringList names;
    const int count = MIXWELL_ENGINE (deviceManager_numDevices)();
    for (int i = 0; i < count; ++i)
        names << bridge::EngineText (MIXWELL_ENGINE (deviceManager_deviceName) (i)).text();
    // indexOf() gives the first match, or -1 when the name is not listed. With the names "A", "B",
    // "B" and the current name "B" the result is 1; -1 becomes an empty selection below.
    const int current = static_cast<int> (names.indexOf (currentDeviceName()));
    // Turns null when the dialog is destroyed, so a choice callback that outlives it, or ends it
    // through the engine call, skips the rebuild.
    QPointer<AudioSettingsDialog> self (this);
    device = new kit::LabelledDropDown (menus, QStringLiteral ("OUTPUT DEVICE"), names, current < 0 ? std::nullopt : std::optional<int> (current),
                                        [self, names] (int index) {
                                            // The index refers to the names copied when this
                                            // drop-down was built, which are the rows the user
                                            // saw, even if the engine's list has changed since.
                                            if (index < 0 || index >= names.size())
                                                return;
                                            // The local keeps the UTF-8 bytes alive for as long as
                                            // the engine call uses the pointer.
                                            const QByteArray name = names[index].toUtf8();
                                            MIXWELL_ENGINE (deviceManager_setDevice) (name.constData());
                                            if (self != nullptr)
                                                self->rebuild();
                                        },
                                        choosers);
    column->addWidget (device);

    // These rates belong to the current device, which is why choosing another device has to
    // rebuild this list too.
    std::vector<double> rates;
    const int rateCount = MIXWELL_ENGINE (deviceManager_currentDeviceNumAvailableSampleRates)();
    for (int i = 0; i < rateCount; ++i)
        rates.push_back (MIXWELL_ENGINE (deviceManager_currentDeviceAvailableSampleRate) (i));
    if (! rates.empty())
    {
        QStringList labels;
        std::optional<int> selected;
        const double now = MIXWELL_ENGINE (deviceManager_sampleRate)();
        for (std::size_t i = 0; i < rates.size(); ++i)
        {
            // One decimal place: 44100 is shown as "44100.0".
            labels << QString::number (rates[i], 'f', 1);
            // The comparison is exact, with no tolerance: a current rate that differs slightly
            // from the listed ones leaves nothing selected.
            if (! selected && rates[i] == now)
                selected = static_cast<int> (i);
        }
        rate = new kit::LabelledDropDown (menus, QStringLiteral ("SAMPLE RATE"), labels, selected,
                                          [self, rates] (int index) {
                                              if (index < 0 || index >= static_cast<int> (rates.size()))
                                                  return;
                                              MIXWELL_ENGINE (deviceManager_setSampleRate) (rates[static_cast<std::size_t> (index)]);
                                              if (self != nullptr)
                                                  self->rebuild();
                                          },
                                          choosers);
        column->addWidget (rate);
    }
}

kit::DialogFrame* openAudioSettings (kit::DialogHost& host, bridge::UiPreferences& preferences, kit::MenuHost& menus,
                                     bridge::DeviceManagerService* devices)
{
    // The content needs its close action before the frame around it exists. The shared holder is
    // filled in once the frame is made, and its QPointer turns null when the frame is deleted, so
    // a late close does nothing.
    auto frame = std::make_shared<QPointer<kit::DialogFrame>>();
    auto* content = new AudioSettingsDialog (preferences, menus, devices, [frame] {
        if (*frame != nullptr)
            (*frame)->close();
    });
    kit::DialogFrame::Options options;
    options.title = QString::fromLatin1 (AudioSettingsDialog::title);
    options.minimumSize = QSize (420, 380);
    *frame = new kit::DialogFrame (content, std::move (options));
    return host.open (*frame);
}

SelectAudioDeviceButton::SelectAudioDeviceButton (bridge::DeviceManagerService* devices, std::function<void()> open, QWidget* parent)
    : QWidget (parent)
{
    kit::AppButton::Options options;
    options.label = QString::fromLatin1 (label);
    options.style = kit::AppButton::Style::bordered;
    // Starts from the bordered style's own colours, so those not replaced here stay as the style
    // has them.
    kit::AppButton::Colours colours = kit::AppButton::styleColours (kit::AppButton::Style::bordered);
    colours.label = warningRed;
    colours.border = warningRed;
    colours.hoverLabel = warningRed;
    options.colours = colours;
    options.onClick = [open = std::move (open)] (QPoint) {
        if (open)
            open();
    };
    shown = new kit::AppButton (std::move (options), this);
    // A small margin around the border.
    shown->move (4, 4);
    if (devices != nullptr)
        devicesChanged = devices->devicesChanged.listen ([this] { refresh(); });
    refresh();
}

SelectAudioDeviceButton::~SelectAudioDeviceButton() = default;

// Hides the inner button and also shrinks this widget to nothing, so that a layout keeps no gap
// for it.
void SelectAudioDeviceButton::refresh()
{
    showing = currentDeviceName() == QLatin1String (AudioSettingsDialog::noDevice);
    shown->setVisible (showing);
    // The extra 8 pixels are the 4-pixel offset of the inner button, counted on both sides: a hint
    // of 150 by 32 gives 158 by 40.
    setFixedSize (showing ? shown->sizeHint() + QSize (8, 8) : QSize (0, 0));
}

QSize SelectAudioDeviceButton::sizeHint() const
{
    // Uses the flag and not the inner button's isVisible(), which is also false while a parent is
    // hidden.
    return showing ? shown->sizeHint() + QSize (8, 8) : QSize (0, 0);
}
} // namespace app
