#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_audio_device.h"

#include "engine/core/Log.h"

#include <cmath>

namespace
{
using namespace kelvo;

/** The output device names of the current device type; none without device types. */
juce::StringArray outputDeviceNames (juce::AudioDeviceManager& deviceManager)
{
    auto* type = deviceManager.getCurrentDeviceTypeObject();
    return type == nullptr ? juce::StringArray() : type->getDeviceNames (false);
}

/** Applies a changed setup as the user's choice. The device manager closes the open device
    before it learns that the new one cannot open, so a refusal reopens the setup that was
    in use and writes the reason as an error line. */
void applySetup (juce::AudioDeviceManager& deviceManager, const juce::AudioDeviceManager::AudioDeviceSetup& previous,
                 const juce::AudioDeviceManager::AudioDeviceSetup& changed)
{
    const auto error = deviceManager.setAudioDeviceSetup (changed, true);
    if (error.isEmpty())
        return;

    core::logError (error);
    deviceManager.setAudioDeviceSetup (previous, true);
}
} // namespace

int32_t deviceManager_numDevices()
{
    auto* engine = capi::currentEngine();
    return engine == nullptr ? 0 : static_cast<int32_t> (outputDeviceNames (engine->deviceManager).size());
}

const char* deviceManager_deviceName (int32_t index)
{
    auto* engine = capi::currentEngine();
    const auto names = engine == nullptr ? juce::StringArray() : outputDeviceNames (engine->deviceManager);
    // StringArray's operator[] gives the empty text outside the list, negative indexes included.
    return capi::ownedTextCopy (names[static_cast<int> (index)]);
}

const char* deviceManager_currentDeviceName()
{
    auto* engine = capi::currentEngine();
    auto* device = engine == nullptr ? nullptr : engine->deviceManager.getCurrentAudioDevice();
    return capi::ownedTextCopy (device == nullptr ? juce::String ("No output device") : device->getName());
}

void deviceManager_setDevice (const char* name)
{
    auto* engine = capi::currentEngine();
    if (engine == nullptr)
        return;

    // Only a device of the list is tried: an empty name would close the output, another
    // unknown one would lose the open device before it is found missing.
    const auto wanted = capi::textFromCaller (name);
    if (! wanted.has_value() || wanted->isEmpty() || ! outputDeviceNames (engine->deviceManager).contains (*wanted))
        return;

    const auto previous = engine->deviceManager.getAudioDeviceSetup();
    auto changed = previous;
    changed.outputDeviceName = *wanted;
    applySetup (engine->deviceManager, previous, changed);
}

double deviceManager_sampleRate()
{
    auto* engine = capi::currentEngine();
    auto* device = engine == nullptr ? nullptr : engine->deviceManager.getCurrentAudioDevice();
    return device == nullptr ? 0.0 : device->getCurrentSampleRate();
}

int32_t deviceManager_currentDeviceNumAvailableSampleRates()
{
    auto* engine = capi::currentEngine();
    auto* device = engine == nullptr ? nullptr : engine->deviceManager.getCurrentAudioDevice();
    return device == nullptr ? 0 : static_cast<int32_t> (device->getAvailableSampleRates().size());
}

double deviceManager_currentDeviceAvailableSampleRate (int32_t index)
{
    auto* engine = capi::currentEngine();
    auto* device = engine == nullptr ? nullptr : engine->deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return 0.0;
    const auto rates = device->getAvailableSampleRates();
    return index >= 0 && index < rates.size() ? rates[static_cast<int> (index)] : 0.0;
}

void deviceManager_setSampleRate (double sampleRate)
{
    auto* engine = capi::currentEngine();
    if (engine == nullptr || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return;

    const auto previous = engine->deviceManager.getAudioDeviceSetup();
    auto changed = previous;
    changed.sampleRate = sampleRate;
    applySetup (engine->deviceManager, previous, changed);
}
