/*
 * Builds what the library tests share: a real tagged audio file on disk, song objects with or
 * without analysis results, and a log collector. The file writer works in two passes, first the
 * plain PCM bytes and then the tag through TagLib, so the stream has to be closed in between. The
 * collector gets its lines from a capture callback on whichever thread logs, and callback and
 * getters share one mutex.
 */
#include "LibraryTestSupport.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace kelvo::musical::librarytests
{
namespace
{
    void writeLittleEndian (juce::OutputStream& out, uint32_t value, int bytes)
    {
        // RIFF stores numbers with the lowest byte first: 1000 in four bytes goes out as e8 03 00
        // 00.
        for (int i = 0; i < bytes; ++i)
            out.writeByte (static_cast<char> ((value >> (8 * i)) & 0xff));
    }
} // namespace

bool writeTaggedWav (const juce::File& file, double seconds, const juce::String& artist, const juce::String& title)
{
    constexpr uint32_t sampleRate = 200;
    const auto frames = static_cast<uint32_t> (seconds * sampleRate);

    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        if (! out.openedOk())
            return false;

        out.write ("RIFF", 4);
        writeLittleEndian (out, 36 + frames, 4);
        out.write ("WAVEfmt ", 8);
        writeLittleEndian (out, 16, 4);         // chunk size
        writeLittleEndian (out, 1, 2);          // PCM
        writeLittleEndian (out, 1, 2);          // mono
        writeLittleEndian (out, sampleRate, 4);
        writeLittleEndian (out, sampleRate, 4); // bytes per second
        writeLittleEndian (out, 1, 2);          // block align
        writeLittleEndian (out, 8, 2);          // bits per sample
        out.write ("data", 4);
        writeLittleEndian (out, frames, 4);
        // Unsigned 8-bit samples rest at 128, so this is silence; 5 seconds make 1000 bytes.
        for (uint32_t i = 0; i < frames; ++i)
            out.writeByte (static_cast<char> (128));
        // RIFF chunks are padded to an even length; the data size written above leaves the pad
        // byte out.
        if (frames % 2 != 0)
            out.writeByte (0);
    }

    TagLib::FileRef ref (file.getFullPathName().toRawUTF8());
    if (ref.isNull() || ref.tag() == nullptr)
        return false;
    ref.tag()->setArtist (TagLib::String (artist.toRawUTF8(), TagLib::String::UTF8));
    ref.tag()->setTitle (TagLib::String (title.toRawUTF8(), TagLib::String::UTF8));
    return ref.save();
}

std::shared_ptr<AnnotatedAudioFile> songAt (const juce::File& file)
{
    return std::make_shared<AnnotatedAudioFile> (juce::URL (file));
}

std::shared_ptr<AnnotatedAudioFile> analysedSongAt (const juce::File& file, double tempoBpm)
{
    auto song = songAt (file);
    song->setBeatMap (BeatMap (units::Tempo { tempoBpm }, units::Seconds { 0.0 }, units::Seconds { 180.0 }));
    song->setLoudness (LoudnessSummary { -8.0f, -6.0f, -1.0f });
    song->setPhrases (PhraseSequence {});
    return song;
}

// The capture is the last member, so the mutex and both lists exist before the first callback and
// outlive the last one. Kinds other than error and trace are dropped.
LogLines::LogLines()
    : capture ([this] (core::ScopedLogCapture::Kind kind, const juce::String& text) {
          const std::scoped_lock hold (mutex);
          if (kind == core::ScopedLogCapture::Kind::error)
              errorLines.push_back (core::errorLine (text));
          else if (kind == core::ScopedLogCapture::Kind::trace)
              traceLines.push_back ({ text, std::this_thread::get_id() });
      })
{
}

std::vector<juce::String> LogLines::errors() const
{
    const std::scoped_lock hold (mutex);
    return errorLines;
}

int LogLines::tracesContaining (const juce::String& text) const
{
    const std::scoped_lock hold (mutex);
    return static_cast<int> (std::count_if (traceLines.begin(), traceLines.end(), [&] (const auto& line) { return line.text.contains (text); }));
}

// A thread appears once per matching line, so the last element is the thread of the latest match.
std::vector<std::thread::id> LogLines::threadsOfTracesContaining (const juce::String& text) const
{
    const std::scoped_lock hold (mutex);
    std::vector<std::thread::id> threads;
    for (const auto& line : traceLines)
        if (line.text.contains (text))
            threads.push_back (line.thread);
    return threads;
}
} // namespace kelvo::musical::librarytests
