/*
 * Stress-tests the artwork loader against a scripted fake engine. Pictures and hooks are set up
 * before the first request, the requests go out while events are processed now and then, and once
 * the answers are in, the counters and the engine's call log are compared with the number of
 * requests.
 */
#include "ui/bridge/ArtworkLoader.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using bridge::ArtworkLoader;
using bridge::Handle;
using uitest::FakeEngine;

// Many views asking at once for the artwork of a few songs: the worker loads while the GUI
// thread copies and releases the answers already back, so loads and unloads of one song
// overlap. Every load must be released exactly once, on the GUI thread, and every answer must
// carry its own song's bytes.
TEST (ArtworkLoaderStress, TwoThousandRequestsOverFiftySongs)
{
    constexpr int songCount = 50;
    constexpr int requestCount = 2000;
    auto& fake = FakeEngine::instance();
    fake.reset();

    std::array<std::array<unsigned char, 4>, songCount> pictures {};
    for (int s = 0; s < songCount; ++s)
    {
        // The third byte is the song's index, which the completion compares to detect a mixed-up
        // answer.
        pictures[static_cast<std::size_t> (s)] = { 0x89, 'P', static_cast<unsigned char> (s), 0x0A };
        // Addresses lie 0x10 apart, so song 3 is 0x10030. The request loop must compute the same
        // address for this record to be found.
        fake.setRecord ("songInfo_loadArtwork", ArtworkData { pictures[static_cast<std::size_t> (s)].data(), 4 },
                        0x10000u + static_cast<unsigned> (s) * 0x10u);
    }

    const auto guiThread = std::this_thread::get_id();
    // Atomic because the hooks run on whichever thread makes the engine call.
    std::atomic<int> loadsOffGui { 0 };
    std::atomic<int> unloadsOffGui { 0 };
    fake.onCall ("songInfo_loadArtwork", [&] {
        if (std::this_thread::get_id() != guiThread)
            ++loadsOffGui;
    });
    fake.onCall ("songInfo_unloadArtwork", [&] {
        if (std::this_thread::get_id() != guiThread)
            ++unloadsOffGui;
    });

    ArtworkLoader loader;
    int answered = 0;
    int wrongBytes = 0;
    for (int i = 0; i < requestCount; ++i)
    {
        // Cycling through the songs gives each of them 2000 / 50 = 40 requests.
        const int s = i % songCount;
        const auto song = Handle<SongHandle> (reinterpret_cast<SongHandle> (0x10000u + static_cast<unsigned> (s) * 0x10u));
        // The index is captured by value, since the completion may run after this iteration has
        // ended.
        loader.loadSongArtwork (song, [&, s] (ArtworkLoader::Result result) {
            ++answered;
            if (! result || result->size() != 4 || static_cast<unsigned char> ((*result)[2]) != s)
                ++wrongBytes;
        });
        // Runs at 0, 100 and so on up to 1900, so answers are handled while later requests are
        // still to be made.
        if (i % 100 == 0)
            uitest::UiTestApp::processEvents();
    }
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return answered == requestCount; }, std::chrono::seconds (60)));

    EXPECT_EQ (wrongBytes, 0);
    EXPECT_EQ (loadsOffGui.load(), requestCount);
    EXPECT_EQ (unloadsOffGui.load(), 0);
    EXPECT_EQ (fake.callCount ("songInfo_loadArtwork"), requestCount);
    EXPECT_EQ (fake.callCount ("songInfo_unloadArtwork"), requestCount);

    // The key is the call's text from the parenthesis on, so a load and an unload of one song
    // share an entry: one adds, the other subtracts.
    std::map<std::string, int> perSong;
    for (const auto& call : fake.calls())
        if (call.starts_with ("songInfo_loadArtwork("))
            ++perSong[call.substr (call.find ('('))];
        else if (call.starts_with ("songInfo_unloadArtwork("))
            --perSong[call.substr (call.find ('('))];
    for (const auto& [song, balance] : perSong)
        EXPECT_EQ (balance, 0) << song;
    // A song missing from the log would have no balance to check, so the number of entries is
    // compared too.
    EXPECT_EQ (perSong.size(), static_cast<std::size_t> (songCount));
    fake.reset();
}
} // namespace
