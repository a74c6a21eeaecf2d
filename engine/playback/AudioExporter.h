#pragma once

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvo::mix
{
class ExportThread;
class Mix;

/** Renders a whole mix, as fast as the file writer takes the samples, into a WAV, MP3, FLAC or
    AIFF file: stereo at 44100 Hz, through a private offline mix player, so the file holds
    exactly what playback would play, master gain, automatic gain and limiter included.

    The mix owns at most one exporter; its render thread runs as a client of the engine's
    export thread in steps (load, render, abort). The controls run on the message thread;
    `progress` and `isFinished` may be polled from any thread. A negative progress means the
    export has stopped; `isFinished` then tells a complete file from an abort or a failure,
    which leaves no file behind: a mix longer than longestExportSeconds is refused, and a write
    that fails (a full disk) stops the export with an error line and removes its partial
    file. */
class AudioExporter
{
public:
    class RenderThread;

    /** Stereo, 44100 Hz, blocks of up to 8192 samples. */
    static const juce::dsp::ProcessSpec renderSpec;

    /** The longest mix an export renders: twelve hours (at 44100 Hz, 32-bit stereo WAV, about
        15 GB). A longer one is refused when the export loads it, with an error line and
        progress −1, and no file is made. */
    static constexpr double longestExportSeconds = 12.0 * 60.0 * 60.0;

    /** `mix` owns the exporter; `exportThread` must be running and outlive it or tell it when
        it goes (the export thread detaches its clients when it dies). */
    AudioExporter (Mix& mix, ExportThread& exportThread);
    /** Takes the render thread off the export thread, waiting out a running step, and closes
        the file writer. */
    ~AudioExporter();

    AudioExporter (const AudioExporter&) = delete;
    AudioExporter& operator= (const AudioExporter&) = delete;

    /** Starts an export into `folder`: the file is `fileName` with the format name as its
        extension, or the first free sibling "name(2)", "name(3)" … when it exists. The name
        is made a legal file name first, so it never leads outside the folder. Returns the
        full path that will be written. */
    juce::String beginExport (const juce::String& fileName, const juce::File& folder, const juce::String& formatName,
                              int bitDepth, int qualityIndex);

    /** The export stops at its next step: the file it was writing is deleted. An export that
        has already stopped keeps its progress and result. */
    void abortExport();

    /** 0 before the first export, then the fraction rendered; −1 once an export has stopped. */
    float progress() const noexcept;
    /** The last export completed and its file is whole. */
    bool isFinished() const noexcept;

    /** The path of the last `beginExport`; empty before. Message thread. */
    const juce::String& getOutputPath() const noexcept { return outputPath; }

    /** The layers of a block whose songs differ render on this many worker threads beside
        the export thread (0: all on the export thread); the file is the same to the bit.
        Taken at the next load. Defaults to one less than the cores the process may use, at
        most 3. Any thread. */
    void setRenderWorkers (int numWorkers) noexcept;
    int getRenderWorkers() const noexcept;

    /** How the last export's chunks went to the writer: `foundWriterFull` chunks were refused
        at first and waited for the writer to write a block out, `waitsTimedOut` of those waits
        saw no block within the 50 ms; `delayedSteps` render steps asked the export thread for
        a pause. Read it once the export has stopped (tests, diagnostics). Any thread. */
    struct Pacing
    {
        int chunksHandedOver = 0;
        int foundWriterFull = 0;
        int waitsTimedOut = 0;
        int delayedSteps = 0;
    };
    Pacing getPacing() const noexcept;

    /** Test seam: runs on the writer's thread after each block it writes (a slow disk). Taken
        at the next load; set it while no export runs. Message thread. */
    void setWriterSeam (std::function<void()> afterWriterWritesBlock);
    /** Test seam: the longest a render step waits for a full writer (50 ms unless set), so
        that a test on a loaded machine counts only waits the writer's signal failed to end.
        Any thread. */
    void setWriterWaitLimit (int milliseconds) noexcept;

    /** Kept for the interface; nothing here adds to it. */
    const std::vector<float>& getSuspiciousZeroTimestamps() const noexcept;

    /** Where the MP3 encoder is looked for: the shipped assets' "lame/lame", else `lame` on
        the search path (an empty file when neither exists). */
    static juce::File findLameEncoder();

    Mix& mix;

private:
    friend class ExportThread;

    std::unique_ptr<RenderThread> renderThread;
    juce::String outputPath;
};

/** The engine's one export thread ("mix exporting thread"), shared by every mix's exporter.
    When it is destroyed it first takes every exporter's render thread off itself and stops
    their exports as an abort does (their partial files deleted), so exporters that outlive
    it are left idle instead of calling a dead thread. Message thread. */
class ExportThread : public juce::TimeSliceThread
{
public:
    ExportThread();
    ~ExportThread() override;

    ExportThread (const ExportThread&) = delete;
    ExportThread& operator= (const ExportThread&) = delete;

private:
    friend class AudioExporter;

    void attach (AudioExporter::RenderThread& client);
    void detach (AudioExporter::RenderThread& client);

    std::mutex clientsMutex;
    std::vector<AudioExporter::RenderThread*> clients;
};
} // namespace kelvo::mix
