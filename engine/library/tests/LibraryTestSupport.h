#pragma once

#include "engine/core/Log.h"
#include "engine/library/AnnotatedAudioFile.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::musical::librarytests
{
/** Writes a small mono 8-bit WAV file of the given length (at 200 Hz, so that a quarter of an
    hour stays small) with an ID3 tag holding artist and title. */
bool writeTaggedWav (const juce::File& file, double seconds, const juce::String& artist = "Artist",
                     const juce::String& title = "Title");

/** A song at a location, shared as the library shares its songs. */
std::shared_ptr<AnnotatedAudioFile> songAt (const juce::File& file);

/** An analysed song (one-region grid at the tempo, loudness and phrases present). */
std::shared_ptr<AnnotatedAudioFile> analysedSongAt (const juce::File& file, double tempoBpm = 120.0);

/** Collects the error lines (as the error sink writes them) and the trace lines written while
    it lives, from any thread. */
class LogLines
{
public:
    LogLines();

    std::vector<juce::String> errors() const;
    int tracesContaining (const juce::String& text) const;
    /** The threads that wrote the trace lines holding `text`, in order. */
    std::vector<std::thread::id> threadsOfTracesContaining (const juce::String& text) const;

private:
    mutable std::mutex mutex;
    struct TraceLine
    {
        juce::String text;
        std::thread::id thread;
    };
    std::vector<juce::String> errorLines;
    std::vector<TraceLine> traceLines;
    core::ScopedLogCapture capture;
};
} // namespace kelvo::musical::librarytests
