/*
 * Checks the functions that supply waveform painters with peak frames and phrases, using handles
 * that are plain numbers and a fake engine that logs its calls. A source is asked once for a
 * fetcher bound to a handle, and the fetcher is then called with start, step and count. The tests
 * compare both the frames returned and the engine function that was reached. Phrases take a
 * separate path, from a summary with a count and a song to the engine's phrase records.
 */
#include "ui/bridge/WaveformSources.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using uitest::FakeEngine;

namespace
{
// Makes a handle out of a number. It can be passed on, compared and printed, but there is no
// object behind it.
template <typename Handle>
Handle fakeHandle (std::uintptr_t address)
{
    return reinterpret_cast<Handle> (address);
}

// Prints a pointer through a stream, as its textual form depends on the standard library and
// should not be written out in an expected call.
std::string text (const void* pointer)
{
    std::ostringstream out;
    out << pointer;
    return out.str();
}

bool logged (const std::string& call)
{
    // Held in a local so that begin and end belong to the same list.
    const auto calls = FakeEngine::instance().calls();
    return std::find (calls.begin(), calls.end(), call) != calls.end();
}
} // namespace

// Each fetcher reads the engine's function of its kind with the painter's start, step and count,
// into the sources' own buffer.
TEST (WaveformSources, FetchersReadTheEnginesFillFunctions)
{
    FakeEngine::instance().reset();
    const std::vector<float> frames { 0.25f, 0.5f, 0.75f };
    FakeEngine::instance().setRecordBytes ("songAudioThumbnail_fillMultibandPeakFrame", frames.data(), frames.size() * sizeof (float));
    bridge::WaveformSources sources;
    const auto thumbnail = fakeHandle<SongThumbnailHandle> (0x6100);
    const auto clip = fakeHandle<MixClipHandle> (0x6200);

    const auto song = sources.songMultiband (bridge::Handle<SongThumbnailHandle> (thumbnail)) (2.0, 0.5, 4);
    // Four frames of three bands make 12 floats. The size is asserted because the next line
    // indexes into the result.
    ASSERT_EQ (song.size(), 12u);
    EXPECT_FLOAT_EQ (song[1], 0.5f);
    EXPECT_TRUE (logged ("songAudioThumbnail_fillMultibandPeakFrame(" + text (thumbnail) + ", 2, 0.5, 4)"));

    struct Case
    {
        kit::ClipWaveformKind kind;
        const char* function;
        std::size_t floats;
    };
    // The kinds differ in floats per frame: 8 for stems, 2 for mono and 3 for three bands, each
    // times the 5 frames asked for below.
    for (const Case& c : { Case { kit::ClipWaveformKind::stems, "mixClip_fillStemAudioThumbnailPeakFrameBeats", 8 * 5 },
                           Case { kit::ClipWaveformKind::mono, "mixClip_fillAudioThumbnailPeakFrameBeats", 2 * 5 },
                           Case { kit::ClipWaveformKind::threeBand, "mixClip_fillMultibandAudioThumbnailPeakFrameBeats", 3 * 5 } })
    {
        const auto request = sources.clipRequest (bridge::Handle<MixClipHandle> (clip), c.kind);
        // A request carries its fetcher in the member for its kind, so the first one set is taken.
        // It is a reference into request, which has to stay alive while the fetcher is used.
        const auto& fetcher = request.stemBlock ? request.stemBlock : request.monoBlock ? request.monoBlock : request.multibandBlock;
        ASSERT_TRUE (fetcher);
        EXPECT_EQ (fetcher (8.0, 0.25, 5).size(), c.floats) << c.function;
        EXPECT_EQ (FakeEngine::instance().callCount (c.function), 1) << c.function;
    }
    EXPECT_TRUE (sources.songMultiband (bridge::Handle<SongThumbnailHandle> (thumbnail)) (0.0, 1.0, 0).empty());
}

// Phrases come from the engine's records, cut to the range asked.
TEST (WaveformSources, PhrasesOfARange)
{
    FakeEngine::instance().reset();
    const auto song = fakeHandle<SongHandle> (0x6300);
    FakeEngine::instance().setRecord ("songMusicalAnatomy_phrase", PhraseInfo { 0.0, 30.0, 0 }, 0);
    FakeEngine::instance().setRecord ("songMusicalAnatomy_phrase", PhraseInfo { 30.0, 60.0, 2 }, 1);
    const bridge::PhraseSummary summary { 2, bridge::Handle<SongHandle> (song) };

    // The times come back counted from the range's start at 20. The boundary at 30 therefore
    // becomes 10, as the end of the first phrase and the start of the second.
    const auto phrases = bridge::WaveformSources::phrasesOf (summary, 20.0, 20.0, 60.0);
    ASSERT_EQ (phrases.size(), 2u);
    // The engine's energy number 2 is read as high.
    EXPECT_EQ (phrases[1].energy, kit::PhraseEnergy::high);
    EXPECT_DOUBLE_EQ (phrases[0].end, 10.0);
    EXPECT_DOUBLE_EQ (phrases[1].start, 10.0);
    EXPECT_TRUE (bridge::WaveformSources::phrasesOf ({ 0, bridge::Handle<SongHandle> (song) }, 0.0, 60.0, 60.0).empty());
    // Still 2 after the second summary: a phrase count of 0 asks the engine for no records.
    EXPECT_EQ (FakeEngine::instance().callCount ("songMusicalAnatomy_phrase"), 2);
}
