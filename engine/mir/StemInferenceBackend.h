#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::mir
{
/** An error the inference runtime reports (a model it cannot parse, a failed run); `what()` is
    the runtime's own message. Other failures (a missing file, no backend) are plain
    std::runtime_error, so a caller can retry on this type alone. */
class StemInferenceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** A float32 tensor, row-major, whose memory belongs to the session that made it (or to the
    tensor itself when made by `StemInferenceSession::createTensor`'s default). One thread uses a
    tensor at a time. */
class StemTensor
{
public:
    virtual ~StemTensor() = default;
    StemTensor (const StemTensor&) = delete;
    StemTensor& operator= (const StemTensor&) = delete;

    float* data() noexcept { return values; }
    const float* data() const noexcept { return values; }
    const std::vector<int64_t>& shape() const noexcept { return dimensions; }
    /** The product of the shape's dimensions. */
    size_t size() const noexcept { return count; }

protected:
    /** `storage` holds the product of `shape` floats and outlives this tensor. */
    StemTensor (std::vector<int64_t> shape, float* storage);

private:
    std::vector<int64_t> dimensions;
    size_t count = 0;
    float* values = nullptr;
};

/** How a session runs; the separation sets all four. */
struct StemSessionOptions
{
    bool sequentialExecution = true;
    /** 0 lets the runtime choose. */
    int intraOpThreads = 0;
    int interOpThreads = 1;
    /** The runtime's graph optimisation level; 99 is every optimisation. */
    int graphOptimizationLevel = 99;
};

/** One loaded network. The names and shapes are fixed once the session exists; `run` may be
    called by several threads at once, each with its own tensors. */
class StemInferenceSession
{
public:
    virtual ~StemInferenceSession() = default;

    virtual size_t getInputCount() const = 0;
    virtual size_t getOutputCount() const = 0;
    /** The name the model declares for the input or output at `index` (< the count). */
    virtual std::string getInputName (size_t index) const = 0;
    virtual std::string getOutputName (size_t index) const = 0;
    /** The output's declared dimensions; a dimension the model leaves open is -1. */
    virtual std::vector<int64_t> getOutputShape (size_t index) const = 0;

    /** A zeroed float32 tensor of `shape` that `run` accepts. The default allocates it on the
        heap; a runtime adapter makes one in the runtime's own memory. Any thread. */
    virtual std::unique_ptr<StemTensor> createTensor (const std::vector<int64_t>& shape);

    /** Runs the network on two float32 inputs and writes its two outputs into the tensors given,
        whose shapes the caller made to match the model's outputs. Inputs and outputs are bound by
        position, their names passed as the model declared them. Throws StemInferenceError on a
        failure of the runtime. Any thread; two threads may run at once with their own tensors. */
    virtual void run (const std::array<const char*, 2>& inputNames, const std::array<StemTensor*, 2>& inputs,
                      const std::array<const char*, 2>& outputNames, const std::array<StemTensor*, 2>& outputs) = 0;
};

/** Makes sessions from a model's bytes. One backend serves the process: the ONNX Runtime adapter
    when the build has it, else none; tests put a fake in its place with
    ScopedStemInferenceBackend. */
class StemInferenceBackend
{
public:
    virtual ~StemInferenceBackend() = default;

    /** A session on the model held in `modelBytes` (`size` bytes, which the call may drop once it
        returns). Throws StemInferenceError when the runtime refuses the model. Any thread. */
    virtual std::unique_ptr<StemInferenceSession> createSession (const void* modelBytes, size_t size,
                                                                 const StemSessionOptions& options) = 0;

    /** The process's backend, or nullptr when there is none. Any thread; the backend stays alive
        for as long as it is installed. */
    static StemInferenceBackend* current() noexcept;

    /** createSession on the current backend; with none it throws std::runtime_error "No stem
        inference backend in this build". Any thread. */
    static std::unique_ptr<StemInferenceSession> createSessionOnCurrent (const void* modelBytes, size_t size,
                                                                          const StemSessionOptions& options);
};

/** Puts `backend` (nullptr for none) in place of the process's backend for its lifetime, then
    restores the one before. For tests: install it before any separation starts and keep it until
    every one has ended; installers nest in stack order. */
class ScopedStemInferenceBackend
{
public:
    explicit ScopedStemInferenceBackend (StemInferenceBackend* backend) noexcept;
    ~ScopedStemInferenceBackend();

    ScopedStemInferenceBackend (const ScopedStemInferenceBackend&) = delete;
    ScopedStemInferenceBackend& operator= (const ScopedStemInferenceBackend&) = delete;

private:
    StemInferenceBackend* previous;
};
} // namespace kelvo::mir
