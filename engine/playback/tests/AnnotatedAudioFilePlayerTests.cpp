/*
 * Drives the song player from a single thread that acts as both message thread and audio thread:
 * tests assign a written file, change the transport, render blocks of 512 frames and look at the
 * samples. Each block is first filled with a mix level of 0.25 while songs hold a constant 0.5, so
 * one sample tells whether the song replaced the mix or the player left the block alone.
 * Assignment is counted as soon as the call returns, but play status arrives through the message
 * queue, so those tests pump messages before they count.
 */
#include "engine/playback/AnnotatedAudioFilePlayer.h"
#include "engine/core/Log.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/testing/ClipPlayerFixtures.h"
#include "engine/testing/MessagePump.h"

#include <gtest/gtest.h>

namespace kelvo::musical
{
namespace
{
    namespace fixtures = testing::audiofixtures;

    // Counts callbacks and nothing else; tests set a counter back to zero when they care only
    // about what follows.
    struct CountingListener final : AnnotatedAudioFilePlayer::Listener
    {
        int assigned = 0;
        int playStatus = 0;
        void assignedAudioFileChanged (AnnotatedAudioFilePlayer&) override { ++assigned; }
        void playStatusChanged (AnnotatedAudioFilePlayer&) override { ++playStatus; }
    };
} // namespace

// Destruction runs in reverse order of declaration, so the player goes before the fixture whose
// pool it was given. The listener is removed in the destructor body, while it and the player both
// still exist.
class SongPlayerTest : public ::testing::Test
{
protected:
    SongPlayerTest() { player.addListener (&listener); }
    ~SongPlayerTest() override { player.removeListener (&listener); }

    // Each sample of both channels has the same value, which makes the expected output independent
    // of the position in the song. A repeated name writes to the same path but returns a new
    // object, which the player sees as another song.
    std::shared_ptr<AnnotatedAudioFile> writeSong (const juce::String& name, double seconds, float level = 0.5f)
    {
        const auto file = fixture.folder.file (name);
        EXPECT_TRUE (fixtures::writeWithJuce (file, [level] (int, juce::int64) { return level; }, 44100.0, 2,
                                              (int) (seconds * 44100.0)));
        return std::make_shared<AnnotatedAudioFile> (juce::URL (file));
    }

    /** One device block through the song player, over a block that the mix wrote. */
    juce::AudioBuffer<float> renderBlock (float mixLevel = 0.25f)
    {
        juce::AudioBuffer<float> out (2, 512);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (out.getWritePointer (c), mixLevel, 512);
        juce::dsp::AudioBlock<float> block (out);
        // Called directly on the test's thread, so the block is complete on return and no device
        // is involved.
        player.renderIfPlaying (block);
        return out;
    }

    testing::ClipPlayerFixture fixture;
    AnnotatedAudioFilePlayer player;
    CountingListener listener;
};

TEST_F (SongPlayerTest, AssigningTheSameSongTwiceSendsNothing)
{
    const auto song = writeSong ("a.wav", 1.0);
    player.assignAudioFile (song, fixture.pool);
    EXPECT_EQ (listener.assigned, 1);
    EXPECT_EQ (player.getAudioFile(), song);

    // The same shared pointer again: the count stays at 1, so a listener can't rely on a callback
    // for each call.
    player.assignAudioFile (song, fixture.pool);
    EXPECT_EQ (listener.assigned, 1);
}

TEST_F (SongPlayerTest, PlaysReplacingTheMixAndClearingFallsSilentButKeepsPlaying)
{
    player.assignAudioFile (writeSong ("a.wav", 2.0), fixture.pool);
    EXPECT_EQ (renderBlock().getSample (0, 0), 0.25f) << "stopped: the mix's samples stay";

    player.play();
    EXPECT_TRUE (player.isPlaying());
    const auto playing = renderBlock();
    // First frame of the left channel and last frame of the right: the song fills the whole block
    // at 0.5. Were it added to the mix, the value would be 0.75.
    EXPECT_EQ (playing.getSample (0, 0), 0.5f);
    EXPECT_EQ (playing.getSample (1, 511), 0.5f);

    // Clearing counts as a change of song, hence the second callback.
    player.assignAudioFile (nullptr, fixture.pool);
    EXPECT_EQ (listener.assigned, 2);
    EXPECT_EQ (player.getAudioFile(), nullptr);
    EXPECT_TRUE (player.isPlaying()) << "the playing flag survives a clear";
    EXPECT_EQ (renderBlock().getSample (0, 0), 0.25f) << "no clip: nothing rendered for the song player";
    EXPECT_EQ (player.playheadPositionInSeconds(), 0.0);
}

TEST_F (SongPlayerTest, UnplayableFilesAreRefusedWithTheirMessage)
{
    const auto deleted = writeSong ("gone.wav", 1.0);
    // The file goes after its song object was made, so the refusal has to come from a check at
    // assignment.
    ASSERT_TRUE (deleted->getLocalFile().deleteFile());
    // The path ends in .wav but becomes a directory, so a test for mere existence would let it
    // through.
    const auto folder = std::make_shared<AnnotatedAudioFile> (juce::URL (fixture.folder.file ("folder.wav")));
    ASSERT_TRUE (folder->getLocalFile().createDirectory());
    const auto junkFile = fixture.folder.file ("junk.wav");
    ASSERT_TRUE (fixtures::writeBytes (junkFile, fixtures::randomBytes (4000, 3)));
    const auto junk = std::make_shared<AnnotatedAudioFile> (juce::URL (junkFile));

    struct Case
    {
        std::shared_ptr<AnnotatedAudioFile> song;
        juce::String message;
    };
    // The texts are compared exactly, including the trailing space, because the song's URL is
    // appended straight after them.
    const Case cases[] = {
        { deleted, "AnnotatedAudioFilePlayer: attempting to play an file that is not accessible " },
        { folder, "AnnotatedAudioFilePlayer: attempting to play an file that is not accessible " },
        { junk, "AnnotatedAudioFilePlayer: cannot create valid FileCache for: " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.song->getURL().toString (true));
        // A playable song goes in first, so that the refusal has something to clear. Without it a
        // null audio file would prove nothing and there would be no change to report.
        player.assignAudioFile (writeSong ("good.wav", 1.0), fixture.pool);
        listener.assigned = 0;

        juce::StringArray errors;
        // Installed after the good song was assigned, so the errors collected belong to the
        // refused one.
        core::ScopedLogCapture capture ([&] (auto kind, const juce::String& message) {
            if (kind == core::ScopedLogCapture::Kind::error)
                errors.add (core::errorLine (message));
        });
        player.assignAudioFile (c.song, fixture.pool);

        // Must stop the test here, since the next line indexes the last entry.
        ASSERT_FALSE (errors.isEmpty());
        // Only the last error is compared; others may be logged before it.
        EXPECT_EQ (errors[errors.size() - 1], ":: Engine: ERROR: " + c.message + c.song->getURL().toString (true));
        EXPECT_EQ (player.getAudioFile(), nullptr);
        EXPECT_EQ (listener.assigned, 1);
    }
}

TEST_F (SongPlayerTest, SongEndStopsAndTellsOnce)
{
    player.assignAudioFile (writeSong ("short.wav", 0.05), fixture.pool); // 2205 samples
    player.play();
    // The callback for play() is queued, so it is waited for and then zeroed. Otherwise it could
    // be mistaken for the one sent at the song's end.
    ASSERT_TRUE (testing::pumpUntil ([&] { return listener.playStatus > 0; }));
    listener.playStatus = 0;

    // Eight blocks are 4096 frames. The song's 2205 frames run out in the fifth block, which
    // covers frames 2048 to 2559, and the remaining three check that the end is not reported
    // again.
    for (int i = 0; i < 8; ++i)
        renderBlock();
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (listener.playStatus, 0) << "told on the message thread, not from the audio thread";

    EXPECT_TRUE (testing::pumpUntil ([&] { return listener.playStatus > 0; }));
    // Delivers what is still queued: a wrong second call would be counted.
    testing::pumpPendingMessages();
    EXPECT_EQ (listener.playStatus, 1);
}

TEST_F (SongPlayerTest, HeldPlayerLockSkipsOneBlock)
{
    player.assignAudioFile (writeSong ("a.wav", 2.0), fixture.pool);
    player.play();
    {
        AnnotatedAudioFilePlayer::ScopedPlayerLock lock (player);
        // Rendering gives up when the lock is held instead of waiting for it, so the mix's 0.25
        // comes back unchanged.
        EXPECT_EQ (renderBlock().getSample (0, 0), 0.25f);
    }
    EXPECT_EQ (player.getClipPlayer().getReadPosition(), 0.0) << "the skipped block did not advance the song";
    // With the lock released the same call renders again; one missed block has no lasting effect.
    EXPECT_EQ (renderBlock().getSample (0, 0), 0.5f);
}

TEST_F (SongPlayerTest, SeeksByFractionAndRewinds)
{
    player.seekToFraction (0.5); // no song: nothing
    EXPECT_EQ (player.playheadPositionInSeconds(), 0.0);

    player.assignAudioFile (writeSong ("ten.wav", 10.0), fixture.pool);
    player.seekToFraction (0.5);
    EXPECT_DOUBLE_EQ (player.playheadPositionInSeconds(), 5.0);

    player.play();
    renderBlock();
    // One block moves the playhead by 512 / 44100, about 0.0116 seconds, on from the 5.0 that the
    // seek set.
    EXPECT_NEAR (player.playheadPositionInSeconds(), 5.0 + 512 / 44100.0, 1e-9);

    player.rewind();
    EXPECT_DOUBLE_EQ (player.playheadPositionInSeconds(), 0.0);
    EXPECT_TRUE (player.isPlaying()) << "a playing song keeps playing from the start";
}

TEST_F (SongPlayerTest, PlayAndStopNeedASongAndTellTheirListeners)
{
    // Without a song play() is ignored and not remembered: assigning one later doesn't start it,
    // so play() is called again below.
    player.play();
    EXPECT_FALSE (player.isPlaying());

    player.assignAudioFile (writeSong ("a.wav", 1.0), fixture.pool);
    // Three changes with no message pumped in between. The state is up to date at once, while the
    // listener hears of it a single time, later.
    player.play();
    player.stop();
    player.play();
    EXPECT_TRUE (player.isPlaying());
    EXPECT_TRUE (testing::pumpUntil ([&] { return listener.playStatus > 0; }));
    // Delivers what is still queued: a wrong second call would be counted.
    testing::pumpPendingMessages();
    EXPECT_EQ (listener.playStatus, 1) << "several changes before the message thread runs give one call";
}
} // namespace kelvo::musical
