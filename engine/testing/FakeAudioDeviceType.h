#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace kelvo::testing
{
/** Device types for tests of the engine's device handling, with no sound card involved.

    "Fake" offers two output devices: "Fake A" (two outputs, 44100 or 48000 Hz, 512-sample
    blocks), whose own thread drives the callback at the pace of real time while it runs, and
    "Fake B", which never opens. "Fake Empty" offers no device at all. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* fakeTypeName = "Fake";
    static constexpr const char* emptyTypeName = "Fake Empty";

    /** "Fake" (`withDevices`) or "Fake Empty". */
    explicit FakeAudioDeviceType (bool withDevices);

    /** Adds both types to the device manager and makes `typeName` the current one, which
        opens its default device ("Fake A") when it has one. Message thread. */
    static void install (juce::AudioDeviceManager& deviceManager, const juce::String& typeName);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    const bool withDevices;
};
} // namespace kelvo::testing
