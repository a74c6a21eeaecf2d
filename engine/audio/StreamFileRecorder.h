#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kelvo::audio
{
/** The file-writing half of an export: one audio file at a time, written by a threaded writer
    on its own thread ("Audio Recorder Thread") so that the renderer never waits for the disk.

    Threads: `open`, `write`, `waitForRoom`, `finish` and `discard` run on the exporting
    thread; the writer thread drains the buffer and signals each block it has written. `writerLock` covers every change of the active writer and every
    hand-over of samples. */
class StreamFileRecorder
{
public:
    StreamFileRecorder();
    /** Stops the writer thread after the threaded writer has written out what it holds. */
    ~StreamFileRecorder();

    StreamFileRecorder (const StreamFileRecorder&) = delete;
    StreamFileRecorder& operator= (const StreamFileRecorder&) = delete;

    /** Closes any earlier writer, then opens `file` for stereo samples at 44100 Hz in the format
        named exactly "wav", "mp3", "flac" or "aiff", at `bitDepth` bits with the format's
        quality option `qualityIndex`. An existing file there is replaced. MP3 needs the
        encoder program `lameEncoder` (checked here). Returns whether a writer is ready; when
        not, the reason has been logged and nothing is left on disk. */
    bool open (const juce::File& file, const juce::String& formatName, int bitDepth, int qualityIndex,
                     const juce::File& lameEncoder);

    /** Hands the first `numSamples` frames of both channels to the writer when its buffer has
        room for all of them; false (nothing taken) when it has not, or there is no writer. */
    bool write (const juce::AudioBuffer<float>& buffer, int numSamples);

    /** Waits until the writer thread has written out a block, which frees room in the buffer,
        or `timeoutMs` has passed; true when a block was written. A block written since the
        last wait counts, so a refused `write` followed by this wait never misses the writer;
        the room may also be taken again by then, so try `write` once more and wait again
        while it refuses. Exporting thread. */
    bool waitForRoom (int timeoutMs);

    /** Test seam: called on the writer thread after each block it writes, before the room is
        signalled (a slow disk). Set before `open`. */
    std::function<void()> afterWriterWritesBlock;

    /** Writes out what the writer still holds and closes the file. True when there was a
        writer, every byte reached the file and it is not empty (the MP3 encoder runs here, and
        fails only by leaving nothing behind); otherwise the file is deleted. */
    bool finish();

    /** Whether a write to the file failed since the last `open` (a full disk, a file grown
        beyond what the system allows): the file is incomplete, and so is every byte after.
        JUCE's writers ignore their stream's failures, so the stream remembers them. Any
        thread. */
    bool writeFailed() const noexcept { return streamFailed.load(); }

    /** Closes any writer and deletes the file it was writing. Files this recorder did not open
        are never touched. */
    void discard();

    /** Whether a writer is ready for samples. */
    bool hasWriter() const noexcept { return activeWriter.load() != nullptr; }

    /** The file of the last `open`, whether or not it succeeded. */
    const juce::File& getOutputFile() const noexcept { return outputFile; }

    /** The format of an exact format name, or null for any other name. */
    static std::unique_ptr<juce::AudioFormat> makeFormat (const juce::String& formatName, const juce::File& lameEncoder);

    static constexpr double sampleRate = 44100.0;
    static constexpr int bufferedSamples = 32768;

private:
    /** Told by the threaded writer of every block it has written. */
    class RoomSignal final : public juce::AudioFormatWriter::ThreadedWriter::IncomingDataReceiver
    {
    public:
        explicit RoomSignal (StreamFileRecorder& owner) : recorder (owner) {}
        void reset (int, double, juce::int64) override {}
        void addBlock (juce::int64, const juce::AudioBuffer<float>&, int, int) override;

    private:
        StreamFileRecorder& recorder;
    };

    void closeWriter();

    juce::File outputFile;
    std::unique_ptr<juce::AudioFormat> format;
    juce::TimeSliceThread writerThread { "Audio Recorder Thread" };
    // Before the writer: its last blocks are signalled while it is destroyed.
    juce::WaitableEvent roomFreed;
    RoomSignal roomSignal { *this };
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> threadedWriter;
    std::recursive_mutex writerLock;
    std::atomic<juce::AudioFormatWriter::ThreadedWriter*> activeWriter { nullptr };
    /** Set while `outputFile` is a file this recorder made and has not finished. */
    bool writingOwnFile = false;
    /** Set by the file's stream (on the writer thread) when a write or flush fails. */
    std::atomic<bool> streamFailed { false };
};
} // namespace kelvo::audio
