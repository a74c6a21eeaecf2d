/*
 * Runs StemSeparation and the inference backend on real ONNX models that are written in memory, so
 * that no trained network is needed. Proto encodes protocol-buffer fields, the functions after it
 * build tensors, nodes and attributes from them, and timeIdentityModel joins these into a graph
 * whose result is known in advance. The fixture writes such bytes to a temporary folder, fixes the
 * shift offset and collects log lines for the tests to compare. One test separates a sine and
 * compares the drums with it; the others check how unusable models and a foreign tensor are
 * refused.
 */
#include "engine/core/Log.h"
#include "engine/mir/StemInferenceBackend.h"
#include "engine/mir/StemSeparation.h"
#include "engine/mir/detail/demucs_model.h"
#include "engine/testing/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>

using namespace kelvo;
using namespace kelvo::mir;

/* The runtime keeps a few small allocations of its own past exit; they are not this code's to
   free, and a leak check would fail every binary that loads it. */
extern "C" __attribute__ ((visibility ("default"))) const char* __lsan_default_suppressions();
// LeakSanitizer looks this function up by name, hence the C linkage and the default visibility,
// which keeps the symbol exported in a build that hides symbols.
extern "C" __attribute__ ((visibility ("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libonnxruntime.so\n";
}

/* These run the real inference runtime, on small models written here in its file format: the
   separation network's contract with a graph that passes the waveform through as the drums. */
namespace
{
/** Protocol-buffer wire format, enough to write a model: varints and length-delimited fields. */
class Proto
{
public:
    // Wire type 0 is a varint and wire type 2 a length followed by that many bytes. Each call
    // appends and returns the object, so the calls of a chain stand in the order of the bytes.
    Proto& number (int field, uint64_t value)
    {
        key (field, 0);
        varint (value);
        return *this;
    }

    Proto& text (int field, const std::string& value)
    {
        key (field, 2);
        varint (value.size());
        bytes += value;
        return *this;
    }

    // An embedded message is encoded just like a string. Its bytes are copied here, so it has to
    // be complete before it is added; later changes to it do not reach the parent.
    Proto& message (int field, const Proto& value) { return text (field, value.bytes); }

    std::string bytes;

private:
    // The key is a varint too: field 1 as text gives the single byte 0x0a, while field 20 as a
    // number gives 160 and takes two, 0xa0 0x01.
    void key (int field, int wireType) { varint ((uint64_t) (field << 3 | wireType)); }

    // Seven bits go out at a time, lowest first, and the top bit says that more follow: 343980
    // becomes 0xac 0xff 0x14. The loop tests at its end so that 0 still writes one byte.
    void varint (uint64_t value)
    {
        do
        {
            auto byte = static_cast<char> (value & 0x7f);
            value >>= 7;
            if (value != 0)
                byte = static_cast<char> (byte | 0x80);
            bytes += byte;
        } while (value != 0);
    }
};

constexpr int floatElements = 1;

Proto tensorValue (const std::string& name, const std::vector<int64_t>& shape)
{
    Proto dims;
    for (const auto dimension : shape)
        dims.message (1, Proto().number (1, (uint64_t) dimension));
    // Held by value: the chain returns a reference to a temporary that is gone after this
    // statement, so the result must be copied.
    const auto tensorType = Proto().number (1, floatElements).message (2, dims);
    return Proto().text (1, name).message (2, Proto().message (1, tensorType));
}

Proto node (const std::string& op, const std::vector<std::string>& inputs, const std::string& output, const Proto& attribute = {})
{
    // The inputs are one repeated field, and their order is the order of the operands. The node's
    // name is derived from its output, which is unique within a graph.
    Proto result;
    for (const auto& input : inputs)
        result.text (1, input);
    result.text (2, output).text (3, output + "_node").text (4, op);
    if (! attribute.bytes.empty())
        result.message (5, attribute);
    return result;
}

// Unsqueeze takes its axes as an attribute only up to opset 12; from 13 on they are an input. The
// opset of 11 in the model depends on this form.
Proto axesAttribute (int64_t axis)
{
    constexpr int intsType = 7;
    return Proto().text (1, "axes").number (8, (uint64_t) axis).number (20, intsType);
}

Proto axisAttribute (int64_t axis)
{
    constexpr int intType = 2;
    return Proto().text (1, "axis").number (3, (uint64_t) axis).number (20, intType);
}

/** A model with the network's inputs and outputs for `sources` sources (opset 11): the waveform
    estimate of source 0 is the waveform input, everything else is zero. */
std::string timeIdentityModel (int sources)
{
    Proto graph;
    // A tensor minus itself gives zeros of the right shape without storing any constant in the
    // model.
    graph.message (1, node ("Sub", { "mix", "mix" }, "silent_mix"));
    graph.message (1, node ("Sub", { "spec", "spec" }, "silent_spec"));
    // The new axis 1 is the one for the sources: { 1, 2, 343980 } becomes { 1, 1, 2, 343980 }, and
    // Concat then stacks along it. Nodes must come after those whose outputs they use, so the
    // order of these calls matters.
    graph.message (1, node ("Unsqueeze", { "mix" }, "mix_source", axesAttribute (1)));
    graph.message (1, node ("Unsqueeze", { "silent_mix" }, "silent_mix_source", axesAttribute (1)));
    graph.message (1, node ("Unsqueeze", { "silent_spec" }, "silent_spec_source", axesAttribute (1)));
    // The first entry is source 0, so the loop adds silence only from source 1 on. One silent
    // tensor can serve as several inputs of the same Concat.
    std::vector<std::string> waveformSources { "mix_source" }, spectrogramSources;
    for (int s = 0; s < sources; ++s)
    {
        spectrogramSources.push_back ("silent_spec_source");
        if (s > 0)
            waveformSources.push_back ("silent_mix_source");
    }
    graph.message (1, node ("Concat", spectrogramSources, "spec_out", axisAttribute (1)));
    graph.message (1, node ("Concat", waveformSources, "wave_out", axisAttribute (1)));
    graph.text (2, "separation");
    // The shapes are fixed, and the tensors that the last test creates for this model must match
    // them.
    graph.message (11, tensorValue ("mix", { 1, 2, 343980 }));
    graph.message (11, tensorValue ("spec", { 1, 4, 2048, 336 }));
    graph.message (12, tensorValue ("spec_out", { 1, sources, 4, 2048, 336 }));
    graph.message (12, tensorValue ("wave_out", { 1, sources, 2, 343980 }));

    return Proto()
        .number (1, 7)
        .text (2, "tests")
        .message (7, graph)
        .message (8, Proto().text (1, "").number (2, 11))
        .bytes;
}

class OnnxStemInference : public ::testing::Test
{
protected:
    // A skip here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        if (StemInferenceBackend::current() == nullptr)
            GTEST_SKIP() << "built without ONNX Runtime";
#if defined(__SANITIZE_THREAD__)
        // Its own threads are not instrumented: every run would be reported as racing.
        GTEST_SKIP() << "ONNX Runtime is not built for ThreadSanitizer";
#endif
        // With a fixed offset each run cuts the audio the same way. TearDown takes it back, so
        // that later tests in the same binary are not affected.
        detail::setShiftOffsetForTesting (22049);
    }

    void TearDown() override { detail::setShiftOffsetForTesting (std::nullopt); }

    juce::File writeModel (const std::string& bytes, const juce::String& name = "htdemucs.ort")
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    std::vector<juce::String> lines (core::ScopedLogCapture::Kind kind)
    {
        // The capture's callback appends under the same mutex, as lines may come from worker
        // threads.
        std::scoped_lock lock (linesMutex);
        std::vector<juce::String> matching;
        for (const auto& [lineKind, line] : logged)
            if (lineKind == kind)
                matching.push_back (line);
        return matching;
    }

    /** Runs a separation that must fail on its model and returns its error's text. */
    std::string failedSeparation (const juce::File& model)
    {
        StemSeparation separation (model);
        LoadedAudioFileBuffer audio;
        audio.sampleRate = 44100.0;
        audio.buffer.setSize (2, 1000);
        // setSize leaves the samples undefined, so the silence has to be written.
        audio.buffer.clear();
        try
        {
            separation.runSeparation (audio, output, "Song", {}, {});
            // A non-fatal failure, because FAIL cannot be used in a function that returns a value.
            ADD_FAILURE() << "separated";
        }
        catch (const std::exception& error)
        {
            EXPECT_FALSE (output.exists());
            EXPECT_TRUE (separation.getStemFiles().empty());
            return error.what();
        }
        return {};
    }

    kelvo::testing::TempFolder folder;
    // Uses `folder`, so it has to be declared after it.
    juce::File output = folder.file ("stems/Song.mp3");
    std::mutex linesMutex;
    std::vector<std::pair<core::ScopedLogCapture::Kind, juce::String>> logged;
    // Declared last on purpose of lifetime: its callback uses the mutex and the list, which
    // therefore exist before it and are destroyed after it.
    core::ScopedLogCapture capture { [this] (core::ScopedLogCapture::Kind kind, const juce::String& line) {
        std::scoped_lock lock (linesMutex);
        logged.emplace_back (kind, line);
    } };
};

TEST_F (OnnxStemInference, TimeIdentityModelSeparatesLikeTheFake)
{
    // Three segments, so that both workers run the one session at once.
    const auto model = writeModel (timeIdentityModel (4));
    const int length = 600000;
    LoadedAudioFileBuffer audio;
    audio.sampleRate = 44100.0;
    audio.buffer.setSize (2, length);
    // The channels differ in frequency, 0.006 and 0.009 radians per sample, so swapped channels
    // would show in the comparison.
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < length; ++t)
            audio.buffer.setSample (c, t, static_cast<float> (0.5 * std::sin (0.003 * (c + 2) * t)));

    std::vector<float> progress;
    StemSeparation separation (model);
    ASSERT_TRUE (separation.runSeparation (audio, output, "Song", [&] (float value) { progress.push_back (value); }, {}));
    EXPECT_EQ (progress.size(), 3u);
    EXPECT_NEAR (progress.back(), 1.0f, 1e-6f);
    EXPECT_EQ (lines (core::ScopedLogCapture::Kind::output).size(), 2u + 3u + 3u);

    ASSERT_EQ (separation.getStemFiles().size(), 4u);
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and `true` has it deleted if no reader can be
    // made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (separation.getStemFiles()[0].file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, length);
    juce::AudioBuffer<float> drums (2, length);
    reader->read (&drums, 0, length, 0, true, true);
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < length; ++t)
            worst = std::max (worst, std::abs (drums.getSample (c, t) - audio.buffer.getSample (c, t)));
    // The model returns its input as source 0, so the drums must equal the sine up to rounding and
    // the joining of segments; at a peak of 0.5 the limit is one part in 5000.
    EXPECT_LT (worst, 1e-4f);
}

TEST_F (OnnxStemInference, ThreeSourcesAreRefused)
{
    EXPECT_EQ (failedSeparation (writeModel (timeIdentityModel (3))), "Failed to load model.");
    // No fallback line was logged: a model that loads but has the wrong number of sources is not
    // tried again.
    EXPECT_TRUE (lines (core::ScopedLogCapture::Kind::debug).empty());
}

TEST_F (OnnxStemInference, BytesThatAreNoModelAreRetriedOnceThenReported)
{
    std::mt19937 random (3);
    std::string noise (4096, '\0');
    for (auto& byte : noise)
        byte = static_cast<char> (random());
    const auto error = failedSeparation (writeModel (noise));

    EXPECT_FALSE (error.empty());
    // Comparing the whole list proves that there was exactly one retry, and that the logged error
    // is the one finally reported.
    EXPECT_EQ (lines (core::ScopedLogCapture::Kind::debug),
               std::vector<juce::String> { "DirectML model load failed, falling back to CPU: " + juce::String (error) });
}

TEST_F (OnnxStemInference, AModelFileThatCannotBeReadIsNamed)
{
    const auto emptyPath = juce::File();
    const auto missing = folder.file ("missing.ort");
    const auto aFolder = folder.file ("demucs");
    ASSERT_TRUE (aFolder.createDirectory());
    // A kernel attribute file claims a page but holds a few bytes: a short read.
    const juce::File shortRead ("/sys/devices/system/cpu/online");

    for (const auto& model : { emptyPath, missing, aFolder, shortRead })
    {
        // Passed over where the system has no such file or gives its true size, since the read
        // would then not be short.
        if (model == shortRead && (! shortRead.existsAsFile() || shortRead.loadFileAsString().length() == shortRead.getSize()))
            continue;
        EXPECT_EQ (failedSeparation (model), "Failed to open model file: " + model.getFullPathName().toStdString());
    }
    // The lines add up over the loop, so this covers each path: the failure comes before any
    // attempt to load.
    EXPECT_TRUE (lines (core::ScopedLogCapture::Kind::debug).empty());
}
TEST_F (OnnxStemInference, ATensorTheSessionDidNotMakeIsRefusedAndTheOthersKeepTheirMemory)
{
    const auto model = timeIdentityModel (4);
    auto session = StemInferenceBackend::current()->createSession (model.data(), model.size(), {});
    const std::vector<int64_t> waveShape { 1, 2, 343980 }, spectrogramShape { 1, 4, 2048, 336 };
    auto made = session->createTensor (waveShape);
    // The base class's heap tensor: one the runtime cannot take.
    auto foreign = session->StemInferenceSession::createTensor (spectrogramShape);
    auto wave = session->createTensor ({ 1, 4, 2, 343980 });
    auto spectrogram = session->createTensor ({ 1, 4, 4, 2048, 336 });

    // The foreign tensor is the second one, found after the first was looked at.
    EXPECT_THROW (session->run ({ "mix", "spec" }, { made.get(), foreign.get() }, { "spec_out", "wave_out" },
                                { spectrogram.get(), wave.get() }),
                  StemInferenceError);

    // The runtime still holds the tensor it made: it is written and released once.
    made->data()[0] = 0.5f;
    // Released here while the session still exists. Had the refused run freed or kept the tensor,
    // the write above or this release would touch freed memory, which the address sanitizer
    // reports.
    made.reset();
}
} // namespace
