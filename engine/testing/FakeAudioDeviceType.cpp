/*
 * Imitates sound hardware for a juce::AudioDeviceManager: a device type lists and creates devices,
 * and a device that opens runs a thread of its own that calls the audio callback. Control goes
 * from createDevice through open and start to the thread's loop in run, and back through stop,
 * which close and the destructor also reach. The running flag is what the controlling thread and
 * the device thread use to end that loop.
 */
#include "engine/testing/FakeAudioDeviceType.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace kelvo::testing
{
namespace
{
// Listed first by getDeviceNames, so the default index 0 picks the device that opens.
constexpr const char* openingDeviceName = "Fake A";
constexpr const char* refusingDeviceName = "Fake B";

/** An output device whose thread calls the callback once per block, paced like a sound card. */
class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& name, const juce::String& typeName)
        : juce::AudioIODevice (name, typeName)
    {
    }

    // Ends the thread before the members go: destroying a std::thread that is still joinable
    // terminates the program.
    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double sampleRate, int) override
    {
        close();
        // The refusing device can be created and fails just here; JUCE takes a non-empty string
        // from open as the error.
        if (getName() != openingDeviceName)
            return lastError = getName() + " cannot be opened";

        // A rate that is not listed falls back instead of failing: a request for 96000 opens at
        // 44100.
        rate = getAvailableSampleRates().contains (sampleRate) ? sampleRate : 44100.0;
        activeOutputs = outputChannels;
        // Drops the channels beyond the two that exist. With bits 0 to 3 requested, the highest
        // bit is 3, so four bits from bit 2 on are cleared and bits 0 and 1 stay. An empty request
        // has highest bit -1 and clears nothing.
        activeOutputs.setRange (2, activeOutputs.getHighestBit() + 1, false);
        opened = true;
        lastError = {};
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // A joinable thread means the device already runs, so a second start is ignored and the
        // first callback stays.
        if (! opened || newCallback == nullptr || thread.joinable())
            return;

        callback = newCallback;
        callback->audioDeviceAboutToStart (this);
        // Set before the thread exists, or run could find it false and return without a single
        // block.
        running = true;
        thread = std::thread ([this] { run(); });
    }

    void stop() override
    {
        // Makes repeated stops harmless, as open, close and the destructor all come through here
        // whether or not the device ever started.
        if (! thread.joinable())
            return;

        running = false;
        // Joining first guarantees that no block is being rendered when audioDeviceStopped is
        // called. It also means that stop must come from another thread than the device's own.
        thread.join();
        callback->audioDeviceStopped();
        callback = nullptr;
    }

    bool isPlaying() override { return running; }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    static constexpr int blockSize = 512;

    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto blockDuration = std::chrono::duration<double> (blockSize / rate);
        auto due = std::chrono::steady_clock::now();

        while (running)
        {
            buffer.clear();
            callback->audioDeviceIOCallbackWithContext (nullptr, 0, buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                                        blockSize, {});
            // The due time advances in fixed steps (512 / 44100 s is about 11.6 ms) from the
            // loop's start, so time spent in the callback does not add up to drift. After a late
            // block the sleep returns at once until the pace is regained.
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (due);
        }
    }

    juce::String lastError;
    double rate = 44100.0;
    juce::BigInteger activeOutputs;
    bool opened = false;
    std::atomic<bool> running { false };
    juce::AudioIODeviceCallback* callback = nullptr;
    std::thread thread;
};
} // namespace

FakeAudioDeviceType::FakeAudioDeviceType (bool withDevices_)
    : juce::AudioIODeviceType (withDevices_ ? fakeTypeName : emptyTypeName), withDevices (withDevices_)
{
}

void FakeAudioDeviceType::install (juce::AudioDeviceManager& deviceManager, const juce::String& typeName)
{
    // Both types are added before the selection, which looks the name up among the types the
    // manager has.
    deviceManager.addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (true));
    deviceManager.addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (false));
    deviceManager.setCurrentAudioDeviceType (typeName, true);
}

juce::StringArray FakeAudioDeviceType::getDeviceNames (bool wantInputNames) const
{
    if (wantInputNames || ! withDevices)
        return {};
    return { openingDeviceName, refusingDeviceName };
}

int FakeAudioDeviceType::getDefaultDeviceIndex (bool forInput) const
{
    return forInput || ! withDevices ? -1 : 0;
}

int FakeAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    return device == nullptr || asInput ? -1 : getDeviceNames (false).indexOf (device->getName());
}

juce::AudioIODevice* FakeAudioDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String&)
{
    // The type without devices has an empty list, so it creates nothing for any name. The caller
    // owns the returned device.
    if (! getDeviceNames (false).contains (outputDeviceName))
        return nullptr;
    return new FakeAudioDevice (outputDeviceName, getTypeName());
}
} // namespace kelvo::testing
