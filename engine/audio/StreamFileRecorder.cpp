/*
 * Records stereo audio into a file, with the encoding and disk work done on a background thread.
 * open() checks the request, builds a chain of file stream, format writer and threaded writer, and
 * publishes the last through activeWriter; write() then queues blocks, and waitForRoom() lets a
 * caller pause until a block has been written out. finish() closes the chain and keeps the file
 * only if it is complete, while discard() closes it and deletes the file. writerLock keeps write()
 * and closing apart, and writingOwnFile marks a file that this recorder created and may delete.
 */
#include "engine/audio/StreamFileRecorder.h"

#include "engine/core/Log.h"

#include <unistd.h>

namespace kelvo::audio
{
namespace
{
    constexpr int streamBufferBytes = 32768;

    bool isExecutableFile (const juce::File& file)
    {
        // The file test comes first because a directory can also pass the X_OK check.
        return file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0;
    }

    /** The file stream the writer writes through, telling the recorder of any write or flush
        that did not reach the file. */
    class FailureNoticingStream final : public juce::OutputStream
    {
    public:
        // Takes over the file stream but only refers to the flag, which must outlive this object.
        FailureNoticingStream (std::unique_ptr<juce::FileOutputStream> fileStream, std::atomic<bool>& failureFlag)
            : file (std::move (fileStream)), failed (failureFlag)
        {
        }

        ~FailureNoticingStream() override
        {
            // The file stream buffers its output, so the last bytes may fail only here. Flushing
            // before the file is destroyed lets that failure still reach the flag.
            file->flush();
            check (true);
        }

        bool write (const void* data, size_t numBytes) override { return check (file->write (data, numBytes)); }
        void flush() override
        {
            file->flush();
            check (true);
        }
        juce::int64 getPosition() override { return file->getPosition(); }
        bool setPosition (juce::int64 position) override { return check (file->setPosition (position)); }

    private:
        bool check (bool succeeded)
        {
            // The flag is only ever set here, so one failure marks the whole recording until
            // open() clears it. The return value stays that of the single call.
            if (! succeeded || file->getStatus().failed())
                failed = true;
            return succeeded;
        }

        std::unique_ptr<juce::FileOutputStream> file;
        std::atomic<bool>& failed;
    };
} // namespace

StreamFileRecorder::StreamFileRecorder() = default;

StreamFileRecorder::~StreamFileRecorder()
{
    // The threaded writer runs on writerThread, so it has to be closed before the thread is
    // stopped.
    closeWriter();
    writerThread.stopThread (5000);
}

std::unique_ptr<juce::AudioFormat> StreamFileRecorder::makeFormat (const juce::String& formatName, const juce::File& lameEncoder)
{
    if (formatName == "wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (formatName == "mp3")
        return std::make_unique<juce::LAMEEncoderAudioFormat> (lameEncoder);
    if (formatName == "flac")
        return std::make_unique<juce::FlacAudioFormat>();
    if (formatName == "aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    return {};
}

void StreamFileRecorder::closeWriter()
{
    // write() holds the same lock while it uses the pointer, so the writer cannot be destroyed
    // under it. A second call finds nothing left to close.
    const std::scoped_lock lock (writerLock);
    activeWriter = nullptr;
    threadedWriter.reset();   // writes out what it still holds and closes the stream
}

bool StreamFileRecorder::open (const juce::File& file, const juce::String& formatName, int bitDepth, int qualityIndex,
                               const juce::File& lameEncoder)
{
    // A file left unfinished by an export that was started over is not a result.
    discard();
    // Set only after discard(), which still needs the previous path to delete the unfinished file.
    outputFile = file;

    format = makeFormat (formatName, lameEncoder);
    if (format == nullptr)
    {
        core::logError ("Audio Recorder: Unsupported format: " + formatName);
        return false;
    }

    // The MP3 writer runs the encoder only when the file is closed, and fails silently there.
    if (formatName == "mp3" && ! isExecutableFile (lameEncoder))
    {
        core::logError ("Audio Recorder: MP3 encoder not found: " + lameEncoder.getFullPathName());
        return false;
    }

    if (! format->getPossibleBitDepths().contains (bitDepth))
    {
        core::logDebug ("Unsupported bit depth for format " + formatName + " : " + juce::String (bitDepth));
        return false;
    }

    const auto qualities = format->getQualityOptions();
    // The casts let one comparison refuse negative indices too: -1 becomes 4294967295. A format
    // without quality options takes any index.
    if (! qualities.isEmpty() && static_cast<unsigned> (qualityIndex) >= static_cast<unsigned> (qualities.size()))
    {
        core::logDebug ("Unsupported quality option for format " + formatName + " : " + juce::String (qualityIndex));
        return false;
    }

    // FileOutputStream appends to an existing file, so the old one has to go first. This comes
    // after the checks above, so a refused request leaves it untouched.
    if (outputFile.existsAsFile())
        outputFile.deleteFile();

    auto fileStream = std::make_unique<juce::FileOutputStream> (outputFile, streamBufferBytes);
    if (! fileStream->openedOk())
    {
        core::logError ("Audio Recorder:  Can't create file output stream at: " + outputFile.getFullPathName());
        return false;
    }
    // Set once the file is open: from here on, discard() may delete it.
    writingOwnFile = true;
    streamFailed = false;
    auto stream = std::make_unique<FailureNoticingStream> (std::move (fileStream), streamFailed);

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, 2,
                                                                              bitDepth, {}, qualityIndex));
    if (writer == nullptr)
    {
        // A failed createWriterFor() leaves the stream with the caller. It is closed here before
        // discard() deletes the file.
        stream.reset();
        discard();
        core::logError ("Audio Recorder: Can't create a " + formatName + " writer at: " + outputFile.getFullPathName());
        return false;
    }
    stream.release();   // the writer owns it now

    writerThread.startThread();
    const std::scoped_lock lock (writerLock);
    threadedWriter = std::make_unique<juce::AudioFormatWriter::ThreadedWriter> (writer.release(), writerThread, bufferedSamples);
    // The receiver is set before the writer is published, so no queued block can be written
    // without its signal.
    threadedWriter->setDataReceiver (&roomSignal);
    activeWriter = threadedWriter.get();
    return true;
}

void StreamFileRecorder::RoomSignal::addBlock (juce::int64, const juce::AudioBuffer<float>&, int, int)
{
    if (recorder.afterWriterWritesBlock)
        recorder.afterWriterWritesBlock();
    // Signalled after the hook has run, so a thread woken by waitForRoom() finds the hook's work
    // done.
    recorder.roomFreed.signal();
}

// True means that a block has left the queue, not that the next one fits, so the caller has to try
// write() again.
bool StreamFileRecorder::waitForRoom (int timeoutMs)
{
    return roomFreed.wait (timeoutMs);
}

// False means either that no writer is open or that the queue has no room for the whole block;
// nothing is queued then. The buffer needs two channels, as the writer was created for two.
bool StreamFileRecorder::write (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    const std::scoped_lock lock (writerLock);
    auto* writer = activeWriter.load();
    return writer != nullptr && writer->write (buffer.getArrayOfReadPointers(), numSamples);
}

bool StreamFileRecorder::finish()
{
    // Asked before closing, which removes the writer. writeFailed() is read after closing, because
    // the final flush can still fail.
    const auto hadWriter = hasWriter();
    closeWriter();
    const auto complete = hadWriter && ! writeFailed() && outputFile.existsAsFile() && outputFile.getSize() > 0;
    if (! complete)
        discard();
    // Cleared after discard(), which needs it to delete an incomplete file. A second finish()
    // returns false but leaves the finished file in place.
    writingOwnFile = false;
    return complete;
}

void StreamFileRecorder::discard()
{
    closeWriter();
    if (writingOwnFile && outputFile.existsAsFile())
        outputFile.deleteFile();
    writingOwnFile = false;
}
} // namespace kelvo::audio
