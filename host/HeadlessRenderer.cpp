/*
 * Renders the engine's audio on a thread, from construction to destruction, into a buffer whose
 * contents are discarded.
 */
#include "host/HeadlessRenderer.h"

#include "engine/capi/EngineLifecycle.h"

#include <chrono>

namespace mixwell::host
{
std::unique_ptr<HeadlessRenderer> HeadlessRenderer::startIfNoDevice()
{
    auto* engine = kelvo::capi::currentEngine();
    if (engine == nullptr || engine->deviceManager.getCurrentAudioDevice() != nullptr)
        return nullptr;
    const juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    engine->mixPlayer.prepare (spec);
    engine->songPlayer.prepare (spec);
    return std::make_unique<HeadlessRenderer> (*engine);
}

HeadlessRenderer::HeadlessRenderer (kelvo::AudioEngine& engine)
    : thread ([this, &engine] {
          juce::AudioBuffer<float> buffer (2, 512);
          while (! stopped.load())
          {
              buffer.clear();
              engine.getNextAudioBlock ({ &buffer, 0, 512 });
              // A block lasts 512 / 44100 s, about 11.6 ms, which leaves some 1.6 ms for rendering
              // before playback lags real time.
              std::this_thread::sleep_for (std::chrono::milliseconds (10));
          }
      })
{
}

HeadlessRenderer::~HeadlessRenderer()
{
    // Must come before the join, which would otherwise wait forever on the loop.
    stopped = true;
    thread.join();
}
} // namespace mixwell::host
