#pragma once

#include "engine/mir/StemInferenceBackend.h"

#include <algorithm>
#include <atomic>
#include <functional>

namespace kelvo::testing
{
/** A stand-in for the inference runtime with the separation network's contract (inputs
    {1, 2, 343980} and {1, 4, 2048, 336}, outputs {1, S, 4, 2048, 336} and {1, S, 2, 343980}),
    whose estimates are exact and cheap. Install it with mir::ScopedStemInferenceBackend; set its
    fields before any separation starts and leave them while one runs. Any model file that can be
    read will do: its bytes are ignored. */
class FakeStemBackend final : public mir::StemInferenceBackend
{
public:
    enum class Estimate
    {
        silence,          ///< every source silent
        timeIdentity,     ///< drums (source 0) is the waveform input, through the time branch
        spectralIdentity  ///< bass (source 1) is the spectrogram input, through the spectral branch
    };

    Estimate estimate = Estimate::timeIdentity;
    /** The source count both outputs declare. */
    int sources = 4;
    /** Called on the inference thread before each run with the run's number (0 first); it may
        sleep or throw. */
    std::function<void (int)> beforeRun;
    /** Called on each createSession; it may throw (for example mir::StemInferenceError). */
    std::function<void()> onCreateSession;

    std::atomic<int> sessionsCreated { 0 };
    std::atomic<int> runsStarted { 0 };

    std::unique_ptr<mir::StemInferenceSession> createSession (const void*, size_t, const mir::StemSessionOptions&) override
    {
        ++sessionsCreated;
        if (onCreateSession)
            onCreateSession();
        return std::make_unique<Session> (*this);
    }

private:
    class Session final : public mir::StemInferenceSession
    {
    public:
        explicit Session (FakeStemBackend& owner) : backend (owner) {}

        size_t getInputCount() const override { return 2; }
        size_t getOutputCount() const override { return 2; }
        std::string getInputName (size_t index) const override { return index == 0 ? "mix" : "spec"; }
        std::string getOutputName (size_t index) const override { return index == 0 ? "spec_out" : "wave_out"; }

        std::vector<int64_t> getOutputShape (size_t index) const override
        {
            if (index == 0)
                return { 1, backend.sources, 4, 2048, 336 };
            return { 1, backend.sources, 2, 343980 };
        }

        void run (const std::array<const char*, 2>&, const std::array<mir::StemTensor*, 2>& inputs, const std::array<const char*, 2>&,
                  const std::array<mir::StemTensor*, 2>& outputs) override
        {
            const int index = backend.runsStarted++;
            if (backend.beforeRun)
                backend.beforeRun (index);

            auto& spectrogramOut = *outputs[0];
            auto& waveformOut = *outputs[1];
            std::fill_n (spectrogramOut.data(), spectrogramOut.size(), 0.0f);
            std::fill_n (waveformOut.data(), waveformOut.size(), 0.0f);
            if (backend.estimate == Estimate::timeIdentity)
                std::copy_n (inputs[0]->data(), inputs[0]->size(), waveformOut.data());
            else if (backend.estimate == Estimate::spectralIdentity && backend.sources > 1)
                std::copy_n (inputs[1]->data(), inputs[1]->size(), spectrogramOut.data() + inputs[1]->size());
        }

    private:
        FakeStemBackend& backend;
    };
};
} // namespace kelvo::testing
