// Runs under ThreadSanitizer (SongPlayer.tsan): the audio thread renders the song player while
// the message thread assigns songs, seeks, plays, stops and reads the playhead.
#include "engine/playback/AnnotatedAudioFilePlayer.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/testing/ClipPlayerFixtures.h"
#include "engine/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvo::musical
{
namespace
{
    namespace fixtures = testing::audiofixtures;
}

// The audio thread renders without pause while the test's own thread acts as the message thread.
// Nothing but the player, the two atomics and the finite flag passes between them.
TEST (SongPlayerStress, RenderThreadAndMessageThreadShareThePlayer)
{
    testing::ClipPlayerFixture fixture;
    std::vector<std::shared_ptr<AnnotatedAudioFile>> songs;
    for (int i = 0; i < 3; ++i)
    {
        const auto file = fixture.folder.file ("song" + juce::String (i) + ".wav");
        // Half a second is 22050 frames, about 86 blocks of 256, so a playing song can run out in
        // the middle of the test and its end is exercised too.
        ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::sine (220.0 * (i + 1), 44100.0), 44100.0, 2, 44100 / 2));
        songs.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL (file)));
    }
    // A file at another rate, so that resamplers are built and dropped too.
    const auto other = fixture.folder.file ("song48.wav");
    ASSERT_TRUE (fixtures::writeWithJuce (other, fixtures::sine (330.0, 48000.0), 48000.0, 1, 48000 / 2));
    songs.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL (other)));

    AnnotatedAudioFilePlayer player;
    std::atomic<bool> running { true };
    std::atomic<long> blocks { 0 };
    // A plain bool is enough: the audio thread alone touches it while running, and join() orders
    // its last write before the check below.
    bool finite = true;

    std::thread audio ([&] {
        juce::AudioBuffer<float> out (2, 256);
        while (running.load())
        {
            // A stopped player leaves the block as it found it, so without the clear an earlier
            // block would be measured again.
            out.clear();
            juce::dsp::AudioBlock<float> block (out);
            player.renderIfPlaying (block);
            // One bad block latches the flag, because a false value is carried through each later
            // block.
            finite = finite && std::isfinite (out.getMagnitude (0, 256));
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    // The fixed seed repeats the order of operations from run to run; how they interleave with the
    // rendering still varies.
    juce::Random random (11);
    const auto until = juce::Time::getMillisecondCounter() + 2000;
    double playhead = 0.0;
    while (juce::Time::getMillisecondCounter() < until)
    {
        switch (random.nextInt (7))
        {
            case 0: player.assignAudioFile (songs[(size_t) random.nextInt ((int) songs.size())], fixture.pool); break;
            case 1: player.assignAudioFile (nullptr, fixture.pool); break;
            case 2: player.seekToFraction (random.nextDouble()); break;
            case 3: player.play(); break;
            case 4: player.stop(); break;
            case 5: player.rewind(); break;
            // An infinite or NaN reading stays non-finite through later additions, so one check of
            // the sum at the end covers the readings.
            default: playhead += player.playheadPositionInSeconds(); break;
        }
        testing::pumpMessages (0);
    }

    // This has to come before the join, which would otherwise wait forever on the render loop.
    running = false;
    audio.join();
    // Guards against an empty pass in which the audio thread hardly ran.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (finite);
    EXPECT_TRUE (std::isfinite (playhead));
}
} // namespace kelvo::musical
