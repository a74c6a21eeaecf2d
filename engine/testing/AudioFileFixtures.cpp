/*
 * Generates test signals and writes them to disk as audio files. A signal is a function of channel
 * and frame index that keeps no running state, so the writers can evaluate it in whatever order
 * and chunk size they need and still get the same samples. The JUCE path renders the whole signal
 * into a buffer first, the FFmpeg path fills one codec frame at a time, and the MP3 path goes
 * through a JUCE-written WAV that it hands to an external program. Failures come back as false,
 * and a partly written output file may remain.
 */
#include "engine/testing/AudioFileFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

// The FFmpeg headers declare C functions without linkage guards of their own, so without this
// block the linker would look for C++ names.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <memory>

namespace kelvo::testing::audiofixtures
{
// The phase is computed in double from the frame index instead of being accumulated, so rounding
// errors do not build up. At 1000 Hz and a rate of 8000, frame 2 is a quarter turn and gives the
// full amplitude.
Signal sine (double frequencyHz, double sampleRate, float amplitude)
{
    return [=] (int, juce::int64 frame) {
        return amplitude
               * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (double) frame
                                   / sampleRate);
    };
}

// The half period is an integer division: a period of 100 is high for frames 0 to 49 and low for
// 50 to 99, while a period of 5 is high for 2 frames and low for 3.
Signal square (juce::int64 periodFrames, float amplitude)
{
    return [=] (int, juce::int64 frame) {
        return (frame % periodFrames) < periodFrames / 2 ? amplitude : -amplitude;
    };
}

Signal noise (juce::int64 seed, float amplitude)
{
    return [=] (int channel, juce::int64 frame) {
        // A fresh generator per sample makes the value depend on seed, channel and frame alone,
        // not on the order of calls. The factor 31 on the frame keeps the seeds of neighbouring
        // frames apart for channels 0 to 30.
        juce::Random random (seed * 1000003 + frame * 31 + channel);
        return amplitude * (random.nextFloat() * 2.0f - 1.0f);
    };
}

// The list may be unsorted or hold duplicates. It is searched from the front for each sample, so
// long lists make rendering slow.
Signal clicks (std::vector<juce::int64> frames, float amplitude)
{
    return [frames = std::move (frames), amplitude] (int, juce::int64 frame) {
        return std::find (frames.begin(), frames.end(), frame) != frames.end() ? amplitude : 0.0f;
    };
}

Signal ramp (juce::int64 period)
{
    return [=] (int channel, juce::int64 frame) {
        // With a period of 8, frame 0 gives -1, frame 4 gives 0 and frame 7 gives 0.75. Channels
        // other than the first get the negated value, so swapped or mixed channels show up.
        const auto value = (float) (frame % period) / (float) period * 2.0f - 1.0f;
        return channel == 0 ? value : -value;
    };
}

juce::AudioBuffer<float> render (const Signal& signal, int numChannels, int numFrames)
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int frame = 0; frame < numFrames; ++frame)
            buffer.setSample (channel, frame, signal (channel, frame));
    return buffer;
}

bool writeSine (const juce::File& file, double seconds, double sampleRate, int numChannels)
{
    file.getParentDirectory().createDirectory();
    // The frame count is truncated towards zero: 0.5 seconds at 8000 Hz gives 4000 frames.
    return writeWithJuce (file, sine (440.0, sampleRate), sampleRate, numChannels, static_cast<int> (seconds * sampleRate), 16);
}

bool writeWithJuce (const juce::File& file, const Signal& signal, double sampleRate,
                    int numChannels, int numFrames, int bitsPerSample)
{
    std::unique_ptr<juce::AudioFormat> format;
    const auto extension = file.getFileExtension().toLowerCase();
    int qualityIndex = 0;
    if (extension == ".wav")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (extension == ".aiff" || extension == ".aif")
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (extension == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (extension == ".ogg")
    {
        format = std::make_unique<juce::OggVorbisAudioFormat>();
        qualityIndex = 8;
    }
    if (format == nullptr)
        return false;

    // FileOutputStream appends to a file that exists, so old contents would otherwise stay in
    // front of the new audio.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, qualityIndex));
    if (writer == nullptr)
        return false;
    // A created writer owns the stream and deletes it. Releasing only after the null check leaves
    // the stream with its unique_ptr when no writer could be made.
    stream.release();

    const auto buffer = render (signal, numChannels, numFrames);
    // The writer is destroyed on return, which is when the file's header and remaining data are
    // completed.
    return writer->writeFromAudioSampleBuffer (buffer, 0, numFrames);
}

namespace
{
    // Owns the FFmpeg objects of one encoding, so that each early return of the encoder function
    // cleans up. The members start null and the free functions accept that, whichever step was
    // reached.
    struct FFmpegEncoder
    {
        AVFormatContext* output = nullptr;
        AVCodecContext* codec = nullptr;
        AVFrame* frame = nullptr;
        AVPacket* packet = nullptr;

        ~FFmpegEncoder()
        {
            av_packet_free (&packet);
            av_frame_free (&frame);
            avcodec_free_context (&codec);
            if (output != nullptr)
            {
                // The file handle is closed first, because freeing the format context does not
                // close it and would lose the pointer. The context also frees the streams made
                // from it.
                if (output->pb != nullptr)
                    avio_closep (&output->pb);
                avformat_free_context (output);
            }
        }

        // Moves the packets that are ready from the codec to the muxer. Running out is success in
        // both forms: EAGAIN means the codec wants more input, and end of file means that a flush
        // is complete.
        bool drain (AVStream* stream)
        {
            for (;;)
            {
                const int result = avcodec_receive_packet (codec, packet);
                if (result == AVERROR (EAGAIN) || result == AVERROR_EOF)
                    return true;
                if (result < 0)
                    return false;
                // The codec stamps packets in samples, but the muxer may have chosen another time
                // base when the header was written. For a stream base of 1/90000, a stamp of 48000
                // at 48 kHz becomes 90000.
                av_packet_rescale_ts (packet, codec->time_base, stream->time_base);
                packet->stream_index = stream->index;
                if (av_interleaved_write_frame (output, packet) < 0)
                    return false;
            }
        }
    };
} // namespace

bool writeAacWithFFmpeg (const juce::File& file, const Signal& signal, double sampleRate,
                         int numChannels, int numFrames)
{
    const auto* encoder = avcodec_find_encoder (AV_CODEC_ID_AAC);
    // Extensions other than m4a and aac fall through to the mp4 muxer.
    const auto muxer = file.hasFileExtension ("m4a") ? "ipod" : file.hasFileExtension ("aac") ? "adts" : "mp4";
    if (encoder == nullptr)
        return false;

    FFmpegEncoder e;
    const auto path = file.getFullPathName();
    if (avformat_alloc_output_context2 (&e.output, nullptr, muxer, path.toRawUTF8()) < 0)
        return false;

    auto* stream = avformat_new_stream (e.output, nullptr);
    e.codec = avcodec_alloc_context3 (encoder);
    if (stream == nullptr || e.codec == nullptr)
        return false;

    const int rate = juce::roundToInt (sampleRate);
    e.codec->sample_rate = rate;
    av_channel_layout_default (&e.codec->ch_layout, numChannels);
    e.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    e.codec->bit_rate = 160000;
    // One tick is one sample, so a frame's timestamp is simply the index of its first sample.
    e.codec->time_base = { 1, rate };
    // Such containers keep the codec's setup data in their header instead of in the packets. The
    // flag has to be set before the codec is opened.
    if ((e.output->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The parameters are copied after opening, since opening the codec fills in the setup data
    // that the muxer needs.
    if (avcodec_open2 (e.codec, encoder, nullptr) < 0
        || avcodec_parameters_from_context (stream->codecpar, e.codec) < 0)
        return false;
    stream->time_base = { 1, rate };

    if (avio_open (&e.output->pb, path.toRawUTF8(), AVIO_FLAG_WRITE) < 0
        || avformat_write_header (e.output, nullptr) < 0)
        return false;

    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    // Known only once the codec is open; 0 would mean that it accepts any count. With 1024, a
    // signal of 2500 frames goes out as 1024, 1024 and 452.
    const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 1024;
    for (int start = 0; start < numFrames; start += frameSize)
    {
        const int count = std::min (frameSize, numFrames - start);
        // The codec may still hold a reference to the previous samples, so each round drops ours
        // and gets a new buffer. Unreferencing also resets the fields, and av_frame_get_buffer
        // needs format, sample count and layout set before it.
        av_frame_unref (e.frame);
        e.frame->nb_samples = count;
        e.frame->format = AV_SAMPLE_FMT_FLTP;
        e.frame->sample_rate = rate;
        av_channel_layout_copy (&e.frame->ch_layout, &e.codec->ch_layout);
        if (av_frame_get_buffer (e.frame, 0) < 0)
            return false;
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // The sample format is planar, with a separate plane of floats for each channel.
            auto* samples = reinterpret_cast<float*> (e.frame->extended_data[channel]);
            for (int i = 0; i < count; ++i)
                samples[i] = signal (channel, start + i);
        }
        e.frame->pts = start;
        if (avcodec_send_frame (e.codec, e.frame) < 0 || ! e.drain (stream))
            return false;
    }

    // A null frame starts the flush; without it, the packets the encoder still holds back would be
    // missing from the end.
    if (avcodec_send_frame (e.codec, nullptr) < 0 || ! e.drain (stream))
        return false;
    return av_write_trailer (e.output) == 0;
}

bool lameIsAvailable()
{
    // Entries that are empty or relative are skipped, as juce::File expects an absolute path.
    for (const auto& folder : juce::StringArray::fromTokens (
             juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (juce::File::isAbsolutePath (folder) && juce::File (folder).getChildFile ("lame").existsAsFile())
            return true;
    return false;
}

bool writeMp3WithLame (const juce::File& file, const Signal& signal, double sampleRate,
                       int numChannels, int numFrames)
{
    // The source sits beside the output: tone.mp3 is encoded from tone-source.wav, and an existing
    // file of that name is replaced and then deleted.
    const auto wav = file.getSiblingFile (file.getFileNameWithoutExtension() + "-source.wav");
    if (! writeWithJuce (wav, signal, sampleRate, numChannels, numFrames, 16))
        return false;

    juce::ChildProcess lame;
    const bool started = lame.start (juce::StringArray { "lame", "--quiet", "-b", "128",
                                                         wav.getFullPathName(), file.getFullPathName() });
    // Waits at most 60 seconds. The WAV is deleted only after the wait, as the encoder reads it
    // while running, and it goes whether or not the encoding worked.
    const bool finished = started && lame.waitForProcessToFinish (60000);
    wav.deleteFile();
    return finished && lame.getExitCode() == 0 && file.existsAsFile();
}

bool writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

// The same seed gives the same bytes, and a longer block begins with the bytes of a shorter one.
juce::MemoryBlock randomBytes (int size, juce::int64 seed)
{
    juce::MemoryBlock bytes ((size_t) size);
    juce::Random random (seed);
    for (int i = 0; i < size; ++i)
        bytes[(size_t) i] = (char) random.nextInt (256);
    return bytes;
}
} // namespace kelvo::testing::audiofixtures
