#pragma once

#include <atomic>
#include <memory>
#include <thread>

namespace kelvo
{
class AudioEngine;
}

namespace mixwell::host
{
/** Pulls the running engine's audio as an audio device would, one 512-frame stereo block every
    10 ms on a thread of its own, for a program on a machine without an audio device (the UI
    preview under Xvfb), so that a playing mix advances and its meters move. Made only when the
    engine has no device: it prepares the engine's players for 44.1 kHz first. It must stop (be
    destroyed) before the engine goes. */
class HeadlessRenderer
{
public:
    /** A renderer for the current engine, or none when there is no engine or it has a device. */
    static std::unique_ptr<HeadlessRenderer> startIfNoDevice();

    explicit HeadlessRenderer (kelvo::AudioEngine& engine);
    ~HeadlessRenderer();

    HeadlessRenderer (const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator= (const HeadlessRenderer&) = delete;

private:
    std::atomic<bool> stopped { false };
    std::thread thread;
};
} // namespace mixwell::host
