/*
 * Turns reads at arbitrary positions into forward decoding through FFmpeg. The decoder pulls bytes
 * from the JUCE stream through two callbacks, decodes one frame at a time and converts it to
 * planar floats in a pending buffer, from which readSamples() copies. The pending counters and the
 * count of decoded frames together give the current position; a request beyond it decodes and
 * discards, and one before it reopens everything from the start. The decoder only refers to the
 * stream, which the reader owns, so it has to be destroyed before the reader's base class deletes
 * the stream.
 */
#include "engine/audio/detail/FFmpegAudioReader.h"
#include "engine/audio/detail/ReadRange.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <mutex>

namespace kelvo::audio::detail
{
void silenceFFmpegLog()
{
    // The log level is global to the process, so setting it once serves every reader.
    static std::once_flag once;
    std::call_once (once, [] { av_log_set_level (AV_LOG_QUIET); });
}

/** FFmpeg's demuxer and decoder over a JUCE stream, delivering planar floats in order. */
struct FFmpegAudioReader::Decoder
{
    // Sizes the fixed pointer array in convertFrame(); open() refuses streams with more channels,
    // so the array holds them all.
    static constexpr int maxChannels = 64;

    Decoder (juce::InputStream& s, const char* demuxer)
        : stream (s), origin (s.getPosition()), demuxerName (demuxer)
    {
    }

    ~Decoder() { close(); }

    // The object owns raw FFmpeg pointers, and its address is registered with the I/O context, so
    // a copy would free them twice.
    Decoder (const Decoder&) = delete;
    Decoder& operator= (const Decoder&) = delete;

    /** Opens the container and the decoder and decodes the first frame. */
    bool open()
    {
        // open() is also the way to rewind, so it first drops whatever an earlier call left. An
        // early return below may leave some members set; the next open() or the destructor
        // releases them.
        close();
        if (! stream.setPosition (origin))
            return false;

        constexpr int ioBufferSize = 32768;
        // FFmpeg may free or replace this buffer itself, so it has to come from its own allocator.
        auto* ioBuffer = static_cast<unsigned char*> (av_malloc (ioBufferSize));
        if (ioBuffer == nullptr)
            return false;
        io = avio_alloc_context (ioBuffer, ioBufferSize, 0, this, &Decoder::readCallback, nullptr,
                                 &Decoder::seekCallback);
        if (io == nullptr)
        {
            // The buffer has no owner yet at this point. Once the context exists, close() frees it
            // through io->buffer.
            av_free (ioBuffer);
            return false;
        }

        container = avformat_alloc_context();
        if (container == nullptr)
            return false;
        container->pb = io;
        // Tells FFmpeg that the I/O context is ours, so closing the container does not free it.
        container->flags |= AVFMT_FLAG_CUSTOM_IO;

        const AVInputFormat* inputFormat = nullptr;
        if (demuxerName != nullptr && (inputFormat = av_find_input_format (demuxerName)) == nullptr)
            return false;

        // On failure avformat_open_input frees the context (but not our I/O context).
        if (avformat_open_input (&container, "", inputFormat, nullptr) < 0)
            return false;
        if (avformat_find_stream_info (container, nullptr) < 0)
            return false;

        for (unsigned int i = 0; i < container->nb_streams; ++i)
        {
            if (container->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            {
                streamIndex = (int) i;
                break;
            }
        }
        if (streamIndex < 0)
            return false;

        auto* audioStream = container->streams[streamIndex];
        const auto* codec = avcodec_find_decoder (audioStream->codecpar->codec_id);
        if (codec == nullptr)
            return false;
        codecContext = avcodec_alloc_context3 (codec);
        if (codecContext == nullptr
            || avcodec_parameters_to_context (codecContext, audioStream->codecpar) < 0)
            return false;
        // Gives the decoder the unit in which the packets' timestamps are counted.
        codecContext->pkt_timebase = audioStream->time_base;
        if (avcodec_open2 (codecContext, codec, nullptr) < 0)
            return false;

        // Taken after avcodec_open2, because opening the decoder may set or correct these values.
        sampleRate = codecContext->sample_rate;
        numChannels = codecContext->ch_layout.nb_channels;
        if (sampleRate <= 0 || numChannels <= 0 || numChannels > maxChannels)
            return false;

        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (packet == nullptr || frame == nullptr)
            return false;

        framesDecoded = 0;
        pendingStart = pendingCount = 0;
        draining = finished = false;
        // Decoding one frame now makes an undecodable stream fail here, not in a later read. The
        // frame stays pending, so position() is 0 and no samples are lost.
        return decodeNextFrame();
    }

    void close()
    {
        // FFmpeg's free functions accept null and reset the pointers they are given, so close()
        // may run on a half-opened decoder or twice. The container goes before the I/O context it
        // reads through.
        swr_free (&converter);
        av_frame_free (&frame);
        av_packet_free (&packet);
        avcodec_free_context (&codecContext);
        avformat_close_input (&container);
        if (io != nullptr)
        {
            // Freed through the context and not through the pointer open() allocated, since FFmpeg
            // may have swapped the buffer; avio_context_free leaves the buffer alone.
            av_freep (&io->buffer);
            avio_context_free (&io);
        }
        streamIndex = -1;
        converterFormat = -1;
    }

    /** The stream's length in frames as the container states it, or −1 when it states none
        or only an estimate from the bit rate (the frames are then counted). */
    juce::int64 statedLength() const
    {
        const auto* audioStream = container->streams[streamIndex];
        if (container->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
            return -1;
        // Converts from the stream's time base to sample frames: a duration of 2000 in units of
        // 1/1000 s at 44100 Hz gives 88200.
        if (audioStream->duration != AV_NOPTS_VALUE && audioStream->duration > 0)
            return av_rescale_q (audioStream->duration, audioStream->time_base, AVRational { 1, sampleRate });
        return -1;
    }

    /** Decodes the whole stream from the start and counts its frames. */
    juce::int64 countFrames()
    {
        if (! open())
        {
            // A failed open() may leave a codec context without a packet or frame; the flag makes
            // decodeNextFrame() return before it touches them.
            finished = true;
            return 0;
        }
        while (decodeNextFrame())
            ;
        // Includes the frame that open() decoded itself. The value is saved before the second
        // open(), which resets the counter and leaves the decoder at the start, ready for reading.
        const auto count = framesDecoded;
        if (! open())
            finished = true;
        return count;
    }

    /** Decodes the next frame into the pending buffer (which it replaces); false at the end. */
    bool decodeNextFrame()
    {
        // Cleared before any return, so a caller that gets false finds nothing pending.
        pendingStart = pendingCount = 0;
        if (finished || codecContext == nullptr)
            return false;

        // A damaged file may fail packet after packet; give up after this many in a row.
        int failuresLeft = 64;
        while (failuresLeft > 0)
        {
            // One packet may yield several frames, so the decoder is emptied first and fed only
            // when it answers EAGAIN. Each success returns, which gives the next call a fresh
            // allowance of failures.
            const int received = avcodec_receive_frame (codecContext, frame);
            if (received == 0)
            {
                const bool converted = convertFrame();
                av_frame_unref (frame);
                if (converted)
                    return true;
                --failuresLeft;
                continue;
            }
            if (received == AVERROR_EOF)
                break;
            if (received != AVERROR (EAGAIN))
            {
                --failuresLeft;
                continue;
            }
            // After the flush no more packets will come, so a decoder still asking for input has
            // nothing left to give.
            if (draining)
                break;

            const int read = av_read_frame (container, packet);
            if (read < 0)
            {
                // Any read error counts as the end of the input. The null packet makes the decoder
                // hand out the frames it still holds, and the flag ensures it is sent only once.
                draining = true;
                avcodec_send_packet (codecContext, nullptr);
                continue;
            }
            // Packets of other streams, such as cover art, are dropped without counting as
            // failures.
            if (packet->stream_index == streamIndex && avcodec_send_packet (codecContext, packet) < 0)
                --failuresLeft;
            av_packet_unref (packet);
        }

        // Stays set until open() succeeds again, so later calls return at once.
        finished = true;
        return false;
    }

    bool convertFrame()
    {
        // The reader has already announced its channel count, so a frame with a different one is
        // dropped and counted as a failure by the caller.
        if (frame->nb_samples <= 0 || frame->ch_layout.nb_channels != numChannels)
            return false;

        // The decoder may change its sample format midway, which needs a new converter. Input and
        // output share layout and rate, so only the sample representation changes, not the number
        // of samples.
        if (converter == nullptr || converterFormat != frame->format)
        {
            swr_free (&converter);
            if (swr_alloc_set_opts2 (&converter, &frame->ch_layout, AV_SAMPLE_FMT_FLTP, frame->sample_rate,
                                     &frame->ch_layout, (AVSampleFormat) frame->format, frame->sample_rate,
                                     0, nullptr) < 0
                || swr_init (converter) < 0)
            {
                // Leaves the pointer null, so the next frame builds a new converter and never uses
                // one that failed to initialise.
                swr_free (&converter);
                return false;
            }
            converterFormat = frame->format;
        }

        // The buffer only needs to be large enough; old contents are not kept, and its memory is
        // reused where possible.
        if (pending.getNumChannels() != numChannels || pending.getNumSamples() < frame->nb_samples)
            pending.setSize (numChannels, frame->nb_samples, false, false, true);

        auto* const* channels = pending.getArrayOfWritePointers();
        uint8_t* outputs[maxChannels] {};
        for (int channel = 0; channel < numChannels && channel < (int) std::size (outputs); ++channel)
            outputs[channel] = reinterpret_cast<uint8_t*> (channels[channel]);
        // extended_data points to every channel's plane, while the frame's plain data array has
        // room for only eight.
        const int converted = swr_convert (converter, outputs, pending.getNumSamples(),
                                           const_cast<const uint8_t**> (frame->extended_data),
                                           frame->nb_samples);
        if (converted <= 0)
            return false;

        pendingCount = converted;
        framesDecoded += converted;
        return true;
    }

    /** The file position of the first pending frame. */
    juce::int64 position() const { return framesDecoded - pendingCount; }

    static int readCallback (void* opaque, uint8_t* buffer, int size)
    {
        auto& self = *static_cast<Decoder*> (opaque);
        const int read = self.stream.read (buffer, size);
        // FFmpeg expects an explicit end-of-file code, not 0, when there is no more data. A failed
        // read is reported the same way.
        return read > 0 ? read : AVERROR_EOF;
    }

    static int64_t seekCallback (void* opaque, int64_t offset, int whence)
    {
        auto& self = *static_cast<Decoder*> (opaque);
        const auto total = self.stream.getTotalLength();
        // FFmpeg sees the origin as byte 0. With an origin of 100 and a total length of 1100 the
        // size is 1000, and a seek to 10 before the end returns 990 while the stream moves to
        // 1090.
        const auto size = total >= 0 ? total - self.origin : -1;

        // AVSEEK_FORCE is a hint that may be combined with any mode, so it is masked out before
        // the comparison.
        switch (whence & ~AVSEEK_FORCE)
        {
            // A query only: it must answer without moving the stream.
            case AVSEEK_SIZE: return size;
            case SEEK_SET: break;
            case SEEK_CUR: offset += self.stream.getPosition() - self.origin; break;
            case SEEK_END:
                if (size < 0)
                    return -1;
                offset += size;
                break;
            default: return -1;
        }

        // A negative offset would land before the origin, in bytes that are not part of this file.
        if (offset < 0 || ! self.stream.setPosition (self.origin + offset))
            return -1;
        return offset;
    }

    juce::InputStream& stream;
    const juce::int64 origin;
    // The pointer is kept, not the text, and each reopening uses it again, so the string must
    // outlive the decoder, as a literal does.
    const char* const demuxerName;

    AVIOContext* io = nullptr;
    AVFormatContext* container = nullptr;
    AVCodecContext* codecContext = nullptr;
    SwrContext* converter = nullptr;
    int converterFormat = -1;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;
    int sampleRate = 0;
    int numChannels = 0;

    // Holds one converted frame; pendingStart and pendingCount mark the part not yet delivered.
    juce::AudioBuffer<float> pending;
    int pendingStart = 0;
    int pendingCount = 0;
    // Counts all converted samples, delivered or not. After two frames of 1024 with 300 samples
    // taken from the second, it is 2048, pendingCount is 724 and position() is 1324.
    juce::int64 framesDecoded = 0;
    // Draining means the input has ended but the decoder may still hold frames; finished means no
    // more frames will come.
    bool draining = false;
    bool finished = false;
};

std::unique_ptr<FFmpegAudioReader> FFmpegAudioReader::open (juce::InputStream* stream, const char* demuxerName)
{
    if (stream == nullptr)
        return nullptr;

    silenceFFmpegLog();
    auto decoder = std::make_unique<Decoder> (*stream, demuxerName);
    // On failure the stream stays with the caller but may have moved, so a caller that wants
    // another attempt has to seek back first, as CoreAudioCompressedFormat does.
    if (! decoder->open())
        return nullptr;

    // The constructor is private, so std::make_unique cannot call it. From here on the base class
    // owns the stream.
    return std::unique_ptr<FFmpegAudioReader> (new FFmpegAudioReader (stream, std::move (decoder)));
}

FFmpegAudioReader::FFmpegAudioReader (juce::InputStream* stream, std::unique_ptr<Decoder> d)
    : juce::AudioFormatReader (stream, formatName), decoder (std::move (d))
{
    sampleRate = decoder->sampleRate;
    numChannels = (unsigned int) decoder->numChannels;
    bitsPerSample = 32;
    usesFloatingPointData = true;
    // Counting decodes the whole file during construction, so it is used only when the container
    // states no usable length.
    lengthInSamples = decoder->statedLength();
    if (lengthInSamples < 0)
        lengthInSamples = decoder->countFrames();
}

FFmpegAudioReader::~FFmpegAudioReader()
{
    // FFmpeg's I/O context reads the stream, which the base class deletes after us.
    decoder.reset();
}

bool FFmpegAudioReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    auto& d = *decoder;
    // Float samples travel in JUCE's integer channel pointers.
    auto* const* floatChannels = reinterpret_cast<float* const*> (destChannels);
    auto silence = [&] (int offset, int count) { detail::clearDestination (floatChannels, numDestChannels, offset, count); };
    detail::silenceBeforeStart (floatChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);

    // Consecutive reads continue from the pending samples; only a step backwards pays for a
    // restart. An empty request never triggers one.
    if (numSamples > 0 && startSampleInFile < d.position() && ! d.open())
        d.finished = true;

    auto position = startSampleInFile;
    int offset = startOffsetInDestBuffer;
    int remaining = numSamples;

    while (remaining > 0)
    {
        // The announced length is the limit, even if the decoder could deliver more.
        if (position >= lengthInSamples)
            break;

        if (d.pendingCount == 0 && ! d.decodeNextFrame())
            break;

        const auto current = d.position();
        if (position > current)
        {
            // Discards decoded samples up to the requested position. To reach 1500 from 0 with
            // frames of 1024, the first pass drops 1024, the next frame is decoded, and the second
            // pass drops 476.
            const auto skip = (int) std::min<juce::int64> (position - current, d.pendingCount);
            d.pendingStart += skip;
            d.pendingCount -= skip;
            continue;
        }

        // A single copy must not exceed the request, the pending frame or the end of the file;
        // longer requests take several passes.
        const auto count = (int) std::min<juce::int64> ({ (juce::int64) remaining, (juce::int64) d.pendingCount,
                                                          lengthInSamples - position });
        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            // A null pointer marks a channel the caller does not want; the position still advances
            // for it.
            auto* destination = destChannels[channel];
            if (destination == nullptr)
                continue;
            auto* out = reinterpret_cast<float*> (destination) + offset;
            // Channels the file does not have are filled with silence, not left with old data.
            if (channel < d.numChannels)
                juce::FloatVectorOperations::copy (out, d.pending.getReadPointer (channel, d.pendingStart), count);
            else
                juce::FloatVectorOperations::clear (out, count);
        }
        // All five values move by the same count, which keeps the next pending sample in step with
        // the next destination slot.
        d.pendingStart += count;
        d.pendingCount -= count;
        position += count;
        offset += count;
        remaining -= count;
    }

    // Past the end of the file, or of what could be decoded: silence.
    if (remaining > 0)
        silence (offset, remaining);
    // Decoding that stops early shows up as silence in the buffer, not as a false result.
    return true;
}
} // namespace kelvo::audio::detail
