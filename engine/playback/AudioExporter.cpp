#include "engine/playback/AudioExporter.h"

#include "engine/audio/StreamFileRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/DataFolders.h"
#include "engine/core/Utf8Text.h"
#include "engine/mix/Mix.h"
#include "engine/playback/Player.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <atomic>
#include <cstdlib>

namespace kelvo::mix
{
namespace
{
    constexpr int chunkSamples = 8192;
    constexpr int renderBlockSamples = 128;
    // A render step that finds the player not started yet (nothing that the export does
    // leaves it so) looks again this much later.
    constexpr int notPlayingRetryMs = 100;
    // The longest the render step waits for the writer to free room before it tries again.
    constexpr int writerFullMs = 50;
    constexpr double roomFollowsSignalMs = 5.0;
    constexpr int leaveThread = -1;
} // namespace

const juce::dsp::ProcessSpec AudioExporter::renderSpec { audio::StreamFileRecorder::sampleRate, chunkSamples, 2 };

//==============================================================================
/** The export's worker: each call of `useTimeSlice` is one step on the export thread (abort,
    load or render a chunk). `stateLock` guards the requests and the settings against the
    message thread; a step holds it while it aborts or loads and releases it while it renders,
    so an abort asked for during rendering is taken at the next step.

    Pacing: a render step hands its chunk over and asks for the next step at once; only when
    the writer's buffer is full does it wait, on the writer's signal that it wrote a block out
    and for at most 50 ms, so the export runs as fast as the slower of renderer and writer. */
class AudioExporter::RenderThread final : public juce::TimeSliceClient
{
public:
    struct Settings
    {
        juce::File file;
        juce::String formatName;
        int bitDepth = 0;
        int qualityIndex = 0;
    };

    RenderThread (AudioExporter& owner, ExportThread& thread) : exporter (owner), exportThread (&thread)
    {
        exportThread->attach (*this);
    }

    ~RenderThread() override
    {
        // Always leave the export thread, whatever state the export is in: a step that is
        // running is waited out.
        if (exportThread != nullptr)
        {
            exportThread->removeTimeSliceClient (this);
            exportThread->detach (*this);
        }
        // An export under way leaves no part of its file behind (a finished one is kept).
        recorder.discard();
        dropPlayer();
    }

    void begin (const Settings& newSettings)
    {
        {
            const std::scoped_lock lock (stateLock);
            settings = newSettings;
            loadRequested = true;
            abortRequested = false;
            writePending = false;
        }
        if (exportThread != nullptr)
        {
            // A step that is ending the last export may be about to take the client off the
            // thread; taking it off first (which waits for that step) keeps the new export.
            exportThread->removeTimeSliceClient (this);
            {
                // After that step: the last export's result must not be read as this one's.
                const std::scoped_lock lock (stateLock);
                progress = 0.0f;
                finished = false;
            }
            // The first step, the load, runs as soon as the export thread is free.
            exportThread->addTimeSliceClient (this, 0);
        }
    }

    /** False when there is no export thread to stop on. */
    bool abort()
    {
        if (exportThread == nullptr)
            return false;

        const std::scoped_lock lock (stateLock);
        loadRequested = false;
        writePending = false;
        abortRequested = true;
        return true;
    }

    /** The export thread is going: leave it now, and end a running export as an abort. */
    void leaveDyingThread()
    {
        exportThread->removeTimeSliceClient (this);
        exportThread = nullptr;

        const std::scoped_lock lock (stateLock);
        if (player != nullptr || loadRequested)
        {
            stopWithoutFile();
            core::trace ("::MixAudioExporter: Aborted");
        }
        loadRequested = false;
        abortRequested = false;
    }

    int useTimeSlice() override
    {
        std::unique_lock lock (stateLock);

        if (abortRequested)
        {
            stopWithoutFile();
            abortRequested = false;
            core::trace ("::MixAudioExporter: Aborted");
            return leaveThread;
        }

        if (loadRequested)
            return load();

        const auto chunkStillPending = writePending;
        lock.unlock();

        const auto step = render (chunkStillPending);

        lock.lock();
        switch (step)
        {
            case RenderStep::handedOver: writePending = false; return nextStepAtOnce();
            case RenderStep::writerFull: writePending = true; return nextStepAtOnce();
            case RenderStep::notPlaying: ++delayedRenderSteps; return notPlayingRetryMs;
            case RenderStep::ended: break;
        }

        writePending = false;
        // An export begun while this one ended is loaded at the next step.
        return loadRequested ? 0 : leaveThread;
    }

    std::atomic<float> progress { 0.0f };
    std::atomic<bool> finished { false };
    std::vector<float> suspiciousZeroTimestamps;
    std::atomic<int> renderWorkers { defaultRenderWorkers() };

    void setWriterSeam (std::function<void()> seam)
    {
        const std::scoped_lock lock (stateLock);
        afterWriterWritesBlock = std::move (seam);
    }

    // The longest a render step waits for the writer; tests raise it to tell a lost signal
    // from a busy machine.
    std::atomic<int> writerWaitLimitMs { writerFullMs };

    // The last export's pacing, counted by its render steps (see AudioExporter::Pacing).
    std::atomic<int> chunksHandedOver { 0 };
    std::atomic<int> chunksFoundWriterFull { 0 };
    std::atomic<int> writerWaitsTimedOut { 0 };
    std::atomic<int> delayedRenderSteps { 0 };

private:
    /** One less than the cores this process may run on, at most 3: workers beyond the cores
        would only wait for each other. */
    static int defaultRenderWorkers() noexcept
    {
        return std::clamp (ClipSequencePlayer::availableCores(), 1, 4) - 1;
    }

    /** A step that returns 0 is called again at once, but the export thread idles for a
        millisecond after each round of its clients unless it is woken: at hundreds of times
        real time that idling would outlast the rendering. Called during a step, while the
        thread is known to be alive. */
    int nextStepAtOnce()
    {
        if (exportThread != nullptr)
            exportThread->notify();
        return 0;
    }

    int load()
    {
        loadRequested = false;
        writePending = false;
        core::trace ("::MixAudioExporter: Beginning to Load Mix");

        const auto& mix = exporter.mix;
        units::Beats lastClipEnd {}, lastBlockEnd {};
        auto hasClips = false;
        {
            const juce::ScopedReadLock mixLock (mix.lock);
            hasClips = ! mix.clipSequence.getClips().empty();
            for (const auto& clip : mix.clipSequence.getClips())
                lastClipEnd = std::max (lastClipEnd, clip->getRangeOnMixForRendering().getEnd());
            for (const auto& block : mix.effectBlocks.getBlocks())
                lastBlockEnd = std::max (lastBlockEnd, block->getRangeOnMixForRendering().getEnd());
        }

        if (! hasClips)
        {
            stopWithoutFile();
            core::trace ("::MixAudioExporter: Aborted");
            return leaveThread;
        }

        lengthInBeats = std::max (lastClipEnd, lastBlockEnd).count() + 1.0;

        // A mix that lasts longer than any export (a tempo or a range from a damaged file)
        // would fill the disk at tens of megabytes a second before it ended.
        if (const auto seconds = mix.timeline.readTempoMap()->secondsAt (units::Beats { lengthInBeats }).count();
            ! (seconds <= AudioExporter::longestExportSeconds))
        {
            core::logError ("Export refused: the mix lasts " + juce::String (seconds, 0) + " s, longer than the longest export ("
                            + juce::String (AudioExporter::longestExportSeconds, 0) + " s): " + settings.file.getFullPathName());
            stopWithoutFile();
            core::trace ("::MixAudioExporter: Failed");
            return leaveThread;
        }

        suspiciousZeroTimestamps.clear();
        finished = false;
        progress = 0.0f;
        chunksHandedOver = 0;
        chunksFoundWriterFull = 0;
        writerWaitsTimedOut = 0;
        delayedRenderSteps = 0;
        // The last export's writer may still be writing out on the writer thread, which reads
        // the seam: it goes first (as the open would make it go).
        recorder.discard();
        recorder.afterWriterWritesBlock = afterWriterWritesBlock;

        // A writer that cannot be made ends the export here, rather than rendering into
        // nowhere for ever.
        if (! recorder.open (settings.file, settings.formatName, settings.bitDepth, settings.qualityIndex,
                             settings.formatName == "mp3" ? findLameEncoder() : juce::File()))
        {
            stopWithoutFile();
            core::trace ("::MixAudioExporter: Failed");
            return leaveThread;
        }

        dropPlayer();
        player = std::make_unique<Player> (true);
        player->setAutoStop (false);
        player->prepare (renderSpec);
        player->getSequencePlayer().setRenderWorkers (renderWorkers.load());
        player->masterLimiter.setSettings (MasterLimiter::playbackSettings);
        player->assignMix (&mix);
        player->play();
        // The player is loaded and started: the first chunk renders at once.
        return nextStepAtOnce();
    }

    enum class RenderStep
    {
        handedOver,   // the chunk went to the writer
        writerFull,   // the chunk waits for room in the writer
        notPlaying,   // the player has not started yet
        ended         // the export completed or failed; the player is gone
    };

    /** Renders and hands over the next chunk, or ends the export. Touches no request flag:
        it runs without `stateLock`. */
    RenderStep render (bool chunkStillPending)
    {
        if (player == nullptr)
            return RenderStep::ended;

        // A full disk: what follows would be lost too, and the file is not the mix.
        if (recorder.writeFailed())
        {
            recorder.discard();
            dropPlayer();
            publishEnd (false);
            reportWriteFailure();
            return RenderStep::ended;
        }

        const auto beatsBefore = player->playheadPositionInBeats().count();

        // A chunk still waiting for the writer is part of the file: the end comes after it.
        if (beatsBefore >= lengthInBeats && ! chunkStillPending)
        {
            const auto complete = recorder.finish();
            dropPlayer();
            publishEnd (complete);
            if (complete)
                core::trace ("::MixAudioExporter: Completed");
            else if (recorder.writeFailed())
                reportWriteFailure();
            else
            {
                core::logError ("Audio Recorder: The exported file is empty: " + recorder.getOutputFile().getFullPathName());
                core::trace ("::MixAudioExporter: Failed");
            }
            return RenderStep::ended;
        }

        if (! player->isPlaying())
            return RenderStep::notPlaying;

        if (! chunkStillPending)
        {
            renderBuffer.clear();
            juce::dsp::AudioBlock<float> chunk (renderBuffer.getArrayOfWritePointers(), 2, 0, chunkSamples);
            player->processInBlocks (chunk, renderBlockSamples);

            const auto beatsAfter = player->playheadPositionInBeats().count();

            // A playhead that no longer moves would fill the disk with chunks for ever.
            if (! (beatsAfter > beatsBefore))
            {
                recorder.discard();
                dropPlayer();
                publishEnd (false);
                core::logError ("Export stopped: the mix's playhead did not advance at beat " + juce::String (beatsBefore));
                core::trace ("::MixAudioExporter: Failed");
                return RenderStep::ended;
            }

            progress = static_cast<float> (beatsAfter / lengthInBeats);
        }

        return handOver();
    }

    /** Offers the chunk to the writer; when its buffer is full, waits for the writer's signal
        that it wrote a block out and offers it again, for at most `writerWaitLimitMs` in all. */
    RenderStep handOver()
    {
        if (recorder.write (renderBuffer, chunkSamples))
        {
            ++chunksHandedOver;
            return RenderStep::handedOver;
        }

        ++chunksFoundWriterFull;
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (writerWaitLimitMs.load());

        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline || ! recorder.waitForRoom (static_cast<int> (deadline - now)))
        {
            ++writerWaitsTimedOut;
            return RenderStep::writerFull;
        }

        // The writer signals a block just before it gives the block's room back: the room
        // follows within moments. A writer preempted in between gives it back later without a
        // further signal, so the room is looked for until the deadline, not waited for again.
        const auto signalled = juce::Time::getMillisecondCounterHiRes();
        for (;;)
        {
            if (recorder.write (renderBuffer, chunkSamples))
            {
                ++chunksHandedOver;
                return RenderStep::handedOver;
            }
            if (juce::Time::getMillisecondCounter() >= deadline)
            {
                ++writerWaitsTimedOut;
                return RenderStep::writerFull;
            }
            if (juce::Time::getMillisecondCounterHiRes() - signalled < roomFollowsSignalMs)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    /** The end of an abort, a failure at load or a load of a mix without clips: no file is
        left. Under `stateLock`. */
    void stopWithoutFile()
    {
        recorder.discard();
        dropPlayer();
        publishEnd (false);
        loadRequested = false;
        writePending = false;
    }

    void reportWriteFailure()
    {
        core::logError ("Export stopped: could not write " + recorder.getOutputFile().getFullPathName()
                        + " (the disk may be full); the partial file was removed");
        core::trace ("::MixAudioExporter: Failed");
    }

    /** Finished first: a poller that sees the negative progress reads the final result. */
    void publishEnd (bool complete)
    {
        finished = complete;
        progress = -1.0f;
    }

    void dropPlayer()
    {
        if (player != nullptr)
            player->assignMix (nullptr);
        player.reset();
    }

    AudioExporter& exporter;
    ExportThread* exportThread;
    audio::StreamFileRecorder recorder;
    std::unique_ptr<Player> player;
    std::recursive_mutex stateLock;
    Settings settings;
    juce::AudioBuffer<float> renderBuffer { 2, chunkSamples };
    double lengthInBeats = 0.0;
    bool writePending = false;
    bool abortRequested = false;
    bool loadRequested = false;
    std::function<void()> afterWriterWritesBlock;
};

//==============================================================================
AudioExporter::AudioExporter (Mix& mixToExport, ExportThread& exportThread)
    : mix (mixToExport), renderThread (std::make_unique<RenderThread> (*this, exportThread))
{
}

AudioExporter::~AudioExporter() = default;

juce::String AudioExporter::beginExport (const juce::String& fileName, const juce::File& folder,
                                         const juce::String& formatName, int bitDepth, int qualityIndex)
{
    // Only the name's last part counts: "../x" stays inside the folder.
    const auto legalName = juce::File::createLegalFileName (fileName);
    const auto file = folder.getNonexistentChildFile (legalName, "." + formatName, true);
    outputPath = file.getFullPathName();

    core::logDebug ("Export mix to file: " + outputPath);
    core::logDebug ("Format: " + formatName + ", bit depth: " + juce::String (bitDepth) + " , qualityIndex: " + juce::String (qualityIndex));

    renderThread->begin ({ file, formatName, bitDepth, qualityIndex });
    return outputPath;
}

void AudioExporter::abortExport()
{
    if (! renderThread->abort())
        core::trace ("::MixAudioExporter: Tried to abort but already stopped");
}

float AudioExporter::progress() const noexcept
{
    return renderThread->progress.load();
}

bool AudioExporter::isFinished() const noexcept
{
    return renderThread->finished.load();
}

void AudioExporter::setRenderWorkers (int numWorkers) noexcept
{
    renderThread->renderWorkers = std::max (0, numWorkers);
}

int AudioExporter::getRenderWorkers() const noexcept
{
    return renderThread->renderWorkers.load();
}

void AudioExporter::setWriterSeam (std::function<void()> afterWriterWritesBlock)
{
    renderThread->setWriterSeam (std::move (afterWriterWritesBlock));
}

void AudioExporter::setWriterWaitLimit (int milliseconds) noexcept
{
    renderThread->writerWaitLimitMs = std::max (1, milliseconds);
}

AudioExporter::Pacing AudioExporter::getPacing() const noexcept
{
    return { renderThread->chunksHandedOver.load(), renderThread->chunksFoundWriterFull.load(),
             renderThread->writerWaitsTimedOut.load(), renderThread->delayedRenderSteps.load() };
}

const std::vector<float>& AudioExporter::getSuspiciousZeroTimestamps() const noexcept
{
    return renderThread->suspiciousZeroTimestamps;
}

juce::File AudioExporter::findLameEncoder()
{
    const auto shipped = factoryAssetsRootDirectory().getChildFile ("lame").getChildFile ("lame");
    if (shipped.existsAsFile())
        return shipped;

    if (const auto path = core::textFromUtf8 (std::getenv ("PATH")))
        for (const auto& folder : juce::StringArray::fromTokens (*path, ":", {}))
            if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder))
                if (const auto candidate = juce::File (folder).getChildFile ("lame"); candidate.existsAsFile())
                    return candidate;

    return {};
}

//==============================================================================
ExportThread::ExportThread() : juce::TimeSliceThread ("mix exporting thread")
{
}

ExportThread::~ExportThread()
{
    std::vector<AudioExporter::RenderThread*> attached;
    {
        const std::scoped_lock lock (clientsMutex);
        attached.swap (clients);
    }
    for (auto* client : attached)
        client->leaveDyingThread();

    stopThread (5000);
}

void ExportThread::attach (AudioExporter::RenderThread& client)
{
    const std::scoped_lock lock (clientsMutex);
    clients.push_back (&client);
}

void ExportThread::detach (AudioExporter::RenderThread& client)
{
    const std::scoped_lock lock (clientsMutex);
    clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
}
void AudioExporterDeleter::operator() (AudioExporter* exporter) const noexcept
{
    delete exporter;
}
} // namespace kelvo::mix
