#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace kit
{
// Fetchers read a waveform's peaks for a painter. Positions and steps are in the source's own
// unit: beats for a clip, seconds for a song; the painter never converts them.

/** Reads `count` frames from `start` on, `step` apart, into a view valid until the next read
    (frames the source cannot give read as 0; a short view counts as zeros past its end). */
using WaveformBlockFetcher = std::function<std::span<const float> (double start, double step, int count)>;
/** One column's peak over the window [from, to]. */
using WaveformColumnFetcher = std::function<float (double from, double to)>;
/** Each stem's peak over the window [from, to], in the order bass, drums, vocals, other. */
using StemColumnFetcher = std::function<std::array<float, 4> (double from, double to)>;

/** What part of a source a waveform painter draws and where its peaks come from. The first
    fetcher present, in the order of the members, decides the waveform's kind. A plain value;
    its fetchers run on the thread that paints (GUI thread). */
struct WaveformRequest
{
    /** The first position drawn, at the rectangle's left edge. */
    double start = 0.0;
    /** How much of the source is drawn; nothing is drawn unless it is above 0. */
    double length = 0.0;
    /** Replaces `start` when set. */
    std::optional<double> startOverride;
    /** How much of the source one pixel column covers; nothing is drawn unless it is a positive, finite number. */
    double perColumn = 0.0;

    WaveformBlockFetcher multibandBlock;   // 3 floats a frame: low, mid, high, each 0…1
    WaveformBlockFetcher monoBlock;        // 2 floats a frame: minimum, maximum
    WaveformColumnFetcher monoColumn;
    WaveformBlockFetcher stemBlock;        // 8 floats a frame: minimum, maximum of each stem
    StemColumnFetcher stemColumn;
};
} // namespace kit
