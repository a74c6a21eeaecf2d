/*
 * Drives the C functions for the audio device against fake device types and checks what a caller
 * reads back, for good and for bad input. A test first calls install, which puts a fake type into
 * the engine's device manager and zeroes a file-wide counter. Changes then go in through
 * deviceManager_setDevice and deviceManager_setSampleRate. Their broadcasts come back in two hops,
 * the message queue and then the fake runtime, so updatesHeard empties both before it reads the
 * counter.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_audio_device.h"
#include "engine/capi/kelvo_change_forwarders.h"

#include "engine/core/Log.h"
#include "engine/testing/FakeAudioDeviceType.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::testing
{
namespace
{
// File-wide because the C callback takes no argument through which it could reach the fixture. The
// count therefore survives from one test to the next until install resets it.
int deviceUpdates = 0;
void countDeviceUpdate() { ++deviceUpdates; }

class AudioDeviceInterface : public FakeRuntimeEngineTest
{
protected:
    ScopedSongTestFolders folders;

    void install (const char* typeName)
    {
        FakeAudioDeviceType::install (engine().deviceManager, typeName);
        deviceUpdates = 0;
    }

    /** Device updates heard by the callback once every broadcast so far was delivered. */
    int updatesHeard()
    {
        // The order matters: pumping delivers the device manager's change message, and its
        // listener then posts the UI callback that drain runs. Drained first, that callback would
        // stay queued and be missed.
        EXPECT_TRUE (pumpPendingMessages());
        runtime.drain();
        return deviceUpdates;
    }

    void TearDown() override
    {
        // engine() is reached through the base fixture, so the device is closed before the base is
        // torn down.
        engine().deviceManager.closeAudioDevice();
        FakeRuntimeEngineTest::TearDown();
    }
};

TEST_F (AudioDeviceInterface, TypeWithoutDevicesReadsAsNoDevice)
{
    install (FakeAudioDeviceType::emptyTypeName);

    EXPECT_EQ (deviceManager_numDevices(), 0);
    EXPECT_EQ (takeText (deviceManager_deviceName (0)), "");
    // Unlike a name asked for by index, which is empty when there is none, the current name has a
    // text of its own for "no device".
    EXPECT_EQ (takeText (deviceManager_currentDeviceName()), "No output device");
    EXPECT_EQ (deviceManager_sampleRate(), 0.0);
    EXPECT_EQ (deviceManager_currentDeviceNumAvailableSampleRates(), 0);
    EXPECT_EQ (deviceManager_currentDeviceAvailableSampleRate (0), 0.0);
    EXPECT_EQ (deviceManager_currentDeviceAvailableSampleRate (99), 0.0);
}

TEST_F (AudioDeviceInterface, ListsTheCurrentTypesOutputsAndRates)
{
    install (FakeAudioDeviceType::fakeTypeName);

    ASSERT_EQ (deviceManager_numDevices(), 2);
    EXPECT_EQ (takeText (deviceManager_deviceName (0)), "Fake A");
    EXPECT_EQ (takeText (deviceManager_deviceName (1)), "Fake B");
    // With two devices the valid indexes are 0 and 1, so 2 and -1 are the nearest ones outside on
    // either side.
    EXPECT_EQ (takeText (deviceManager_deviceName (2)), "");
    EXPECT_EQ (takeText (deviceManager_deviceName (-1)), "");
    EXPECT_EQ (takeText (deviceManager_currentDeviceName()), "Fake A");

    ASSERT_EQ (deviceManager_currentDeviceNumAvailableSampleRates(), 2);
    EXPECT_EQ (deviceManager_currentDeviceAvailableSampleRate (0), 44100.0);
    EXPECT_EQ (deviceManager_currentDeviceAvailableSampleRate (1), 48000.0);
    EXPECT_EQ (deviceManager_currentDeviceAvailableSampleRate (2), 0.0);
    EXPECT_EQ (deviceManager_currentDeviceAvailableSampleRate (-1), 0.0);
    EXPECT_EQ (deviceManager_currentDeviceAvailableSampleRate (99), 0.0);
}

TEST_F (AudioDeviceInterface, ChosenRateReadsBackAndARefusedDeviceKeepsTheSetup)
{
    install (FakeAudioDeviceType::fakeTypeName);
    deviceManager_setSampleRate (48000.0);
    EXPECT_EQ (deviceManager_sampleRate(), 48000.0);

    std::vector<juce::String> errors;
    {
        // The capture lives only for the inner block, so errors holds just the lines logged while
        // the device is being changed.
        const core::ScopedLogCapture capture ([&] (core::ScopedLogCapture::Kind kind, const juce::String& line) {
            if (kind == core::ScopedLogCapture::Kind::error)
                errors.push_back (line);
        });
        // "Fake B" is a listed device, so this takes the path of a known device that does not
        // open, not that of an unknown name.
        deviceManager_setDevice ("Fake B");
    }

    EXPECT_EQ (takeText (deviceManager_currentDeviceName()), "Fake A");
    EXPECT_EQ (deviceManager_sampleRate(), 48000.0);
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_TRUE (errors[0].contains ("Fake B")) << errors[0];
    EXPECT_TRUE (engine().deviceManager.getCurrentAudioDevice()->isPlaying()) << "the reopened device runs again";
}

TEST_F (AudioDeviceInterface, InvalidChoicesChangeAndBroadcastNothing)
{
    install (FakeAudioDeviceType::fakeTypeName);
    deviceManager_setSampleRate (48000.0);
    deviceManager_assignUpdateCallback (&countDeviceUpdate);
    // Flushes the broadcasts of the install and of the first rate change, so that they are not
    // counted against the rows below.
    const auto before = updatesHeard();
    // The pointer is kept because a device that was closed and opened again could show the same
    // name and rate.
    auto* const device = engine().deviceManager.getCurrentAudioDevice();

    const struct
    {
        const char* name;
        std::function<void()> change;
    } rows[] = {
        { "empty name", [] { deviceManager_setDevice (""); } },
        { "NULL name", [] { deviceManager_setDevice (nullptr); } },
        { "unknown name", [] { deviceManager_setDevice ("Nope"); } },
        { "NaN rate", [] { deviceManager_setSampleRate (std::numeric_limits<double>::quiet_NaN()); } },
        { "infinite rate", [] { deviceManager_setSampleRate (std::numeric_limits<double>::infinity()); } },
        { "zero rate", [] { deviceManager_setSampleRate (0.0); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        row.change();
        EXPECT_EQ (engine().deviceManager.getCurrentAudioDevice(), device) << "the open device was kept";
        EXPECT_EQ (takeText (deviceManager_currentDeviceName()), "Fake A");
        EXPECT_EQ (deviceManager_sampleRate(), 48000.0);
        // Compared with the one baseline taken before the loop, so a single broadcast from a row
        // fails that row and those after it.
        EXPECT_EQ (updatesHeard(), before);
    }

    // The counter-check: without an accepted change that is heard, the unchanged counts above
    // would also pass with a callback that was never connected.
    deviceManager_setSampleRate (44100.0);
    EXPECT_EQ (deviceManager_sampleRate(), 44100.0);
    EXPECT_GT (updatesHeard(), before) << "an accepted change is broadcast";
}
} // namespace
} // namespace kelvo::testing
