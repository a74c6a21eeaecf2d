/*
 * Splits one song into stems and writes each as a WAV file. The audio becomes a two-row signal,
 * the network is loaded for the one inference and dropped before the writing, and a recipe table
 * then says for each stem which source to write, or that it is the mix less the others. Writing
 * goes in blocks through a stream that remembers failures, so an error that shows only while the
 * file is being closed still turns the result to false. A stem is listed only after its file has
 * been written and flushed without an error.
 */
#include "engine/mir/StemSeparation.h"

#include "engine/core/Log.h"
#include "engine/mir/detail/demucs_model.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>

namespace kelvo::mir
{
namespace
{
    constexpr int streamBufferSize = 32768;
    // Bounds the residual's scratch memory and how much is tried after a write fails. A stem of
    // 100000 frames goes out as 65536 and then 34464.
    constexpr int framesPerWrite = 65536;

    StemSessionOptions separationOptions()
    {
        StemSessionOptions options;
        options.sequentialExecution = true;
        options.intraOpThreads = 0;
        options.interOpThreads = 1;
        options.graphOptimizationLevel = 99;
        return options;
    }

    /** Passes everything on to a stream it does not own and remembers any write or seek that
        failed: the WAV writer ignores the results of its closing header update. */
    class CheckedStream final : public juce::OutputStream
    {
    public:
        // The flag belongs to the caller because the WAV writer deletes this object, and the
        // caller reads the flag after that.
        CheckedStream (juce::OutputStream& destination, bool& failedFlag) : out (destination), failed (failedFlag) {}

        bool write (const void* data, size_t numBytes) override { return check (out.write (data, numBytes)); }
        bool setPosition (juce::int64 position) override { return check (out.setPosition (position)); }
        juce::int64 getPosition() override { return out.getPosition(); }
        void flush() override { out.flush(); }

    private:
        // The flag is only ever set here, so a later success cannot hide an earlier failure.
        bool check (bool ok)
        {
            if (! ok)
                failed = true;
            return ok;
        }

        juce::OutputStream& out;
        bool& failed;
    };

    /** The file's stream, emptied first: a file stream appends to what a file holds. */
    std::unique_ptr<juce::OutputStream> openEmptyFile (const juce::File& file)
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file, streamBufferSize);
        // Truncation cuts at the current position, so the move to 0 has to come first.
        if (! stream->openedOk() || ! stream->setPosition (0) || stream->truncate().failed())
            return nullptr;
        return stream;
    }

    /** One stem's two channels: a model source as it is, or the input's residual. */
    struct StemRecipe
    {
        StemSeparation::Type type;
        int source; // the model's source; -1 for the residual
    };

    // Model sources: 0 drums, 1 bass, 2 other, 3 vocals. The model's own "other" is not used.
    constexpr std::array<StemRecipe, 4> stemRecipes { { { StemSeparation::Type::drums, 0 },
                                                        { StemSeparation::Type::bass, 1 },
                                                        { StemSeparation::Type::vocals, 3 },
                                                        { StemSeparation::Type::other, -1 } } };
} // namespace

StemSeparation::StemSeparation (juce::File model, core::OutputStreamOpener opener)
    : modelFile (std::move (model)), openStream (std::move (opener))
{
}

StemSeparation::Type StemSeparation::typeFromString (const std::string& text)
{
    if (text == "bass")
        return Type::bass;
    if (text == "drums")
        return Type::drums;
    if (text == "vocals")
        return Type::vocals;
    return Type::other;
}

std::string StemSeparation::typeToString (Type type)
{
    switch (type)
    {
        case Type::bass: return "bass";
        case Type::drums: return "drums";
        case Type::vocals: return "vocals";
        // Leaving the switch instead of returning here gives a value outside the enum the text
        // "other" as well.
        case Type::other: break;
    }
    return "other";
}

bool StemSeparation::runSeparation (const LoadedAudioFileBuffer& audio, const juce::File& outputFolder, const std::string& baseName,
                                    std::function<void (float)> progress, std::function<bool()> shouldAbort)
{
    // Cleared before anything can fail, so a run that throws or is aborted does not leave the
    // previous run's files listed.
    stemFiles.clear();

    const int frames = audio.buffer.getNumSamples();
    const int channels = audio.buffer.getNumChannels();
    // Without channels the signal has no columns; the inference accepts that and the stems come
    // out with no samples.
    detail::StereoSignal input = detail::StereoSignal::Zero (2, channels > 0 ? frames : 0);
    if (channels > 0)
    {
        std::copy_n (audio.buffer.getReadPointer (0), frames, input.row (0).data());
        std::copy_n (audio.buffer.getReadPointer (channels == 2 ? 1 : 0), frames, input.row (1).data());
    }
    const auto length = static_cast<int> (input.cols());

    core::logOutput ("Running Demucs.onnx inference for: ");
    // Runs on the inference's worker threads, one call at a time, and logs even when the caller
    // gave no progress function.
    auto reportProgress = [progress] (float fraction, const std::string& text) {
        if (progress)
            progress (fraction);
        std::ostringstream line;
        // A fraction of 0.25 is logged as "(25.000%) " followed by the text.
        line << std::fixed << std::setprecision (3) << "(" << std::setw (3) << fraction * 100.0f << "%) " << text;
        core::logOutput (line.str());
    };

    detail::demucs_model model;
    {
        auto options = separationOptions();
        // Only the runtime's own error earns a second attempt, made with the same option values. A
        // file that cannot be read or a model of the wrong layout throws a plain
        // std::runtime_error, which passes straight through, as does a second refusal.
        try
        {
            model = detail::load_model_internal (modelFile, options);
        }
        catch (const StemInferenceError& error)
        {
            core::logDebug (juce::String ("DirectML model load failed, falling back to CPU: ") + error.what());
            auto freshOptions = separationOptions();
            model = detail::load_model_internal (modelFile, freshOptions);
        }
    }

    const auto separated = detail::demucs_inference_parallel (model, input, reportProgress, shouldAbort);
    // The network is not needed for writing, so its session is let go before the files are made.
    model = {};
    // An aborted inference returns normally with a partly filled result. This second poll is what
    // discards it, so shouldAbort must keep answering true once it has done so.
    if (shouldAbort && shouldAbort())
        return false;

    outputFolder.createDirectory();

    // One buffer for each channel, since both rows must stay valid together during a write.
    std::vector<float> residual[2];
    for (const auto& recipe : stemRecipes)
    {
        const auto file = outputFolder.getChildFile (baseName + "_" + typeToString (recipe.type) + ".wav");
        auto stream = openStream ? openStream (file) : openEmptyFile (file);
        if (stream == nullptr)
            return false;

        // Declared outside the block below because destroying the writer rewrites the header, and
        // that can still set it.
        bool failed = false;
        {
            auto checked = std::make_unique<CheckedStream> (*stream, failed);
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (checked.get(), audio.sampleRate, 2, 24, {}, 0));
            if (writer == nullptr)
                return false;
            // Released only after the null check: a failed createWriterFor leaves the stream with
            // its caller, a successful one takes it over.
            checked.release(); // the writer owns it now

            for (int start = 0; start < length && ! failed; start += framesPerWrite)
            {
                const int count = std::min (framesPerWrite, length - start);
                std::array<const float*, 2> rows {};
                for (int c = 0; c < 2; ++c)
                {
                    if (recipe.source >= 0)
                    {
                        // Points straight into the separated rows, so nothing is copied for a
                        // model source.
                        rows[(size_t) c] = separated.row (recipe.source, c) + start;
                        continue;
                    }
                    auto& samples = residual[c];
                    samples.resize ((size_t) count);
                    const float* mix = input.row (c).data() + start;
                    const float* drums = separated.row (0, c) + start;
                    const float* bass = separated.row (1, c) + start;
                    const float* vocals = separated.row (3, c) + start;
                    // With a mix of 0.5, drums 0.1, bass 0.2 and vocals 0.05 the residual is 0.15,
                    // so the four stems add up to the input again, apart from rounding.
                    for (int t = 0; t < count; ++t)
                        samples[(size_t) t] = mix[t] - (drums[t] + bass[t] + vocals[t]);
                    rows[(size_t) c] = samples.data();
                }
                if (! writer->writeFromFloatArrays (rows.data(), 2, count))
                    failed = true;
            }
        }

        // The writer has rewritten the header; a full disk shows only once the buffer is out.
        stream->flush();
        // Only a file stream has a status to ask. For a stream of another kind from the opener,
        // the flag set through CheckedStream decides alone.
        if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
            failed = failed || fileStream->getStatus().failed();
        // Closes the file before it is listed.
        stream.reset();
        if (failed)
            return false;

        stemFiles.push_back ({ file, recipe.type });
    }
    return true;
}
} // namespace kelvo::mir
