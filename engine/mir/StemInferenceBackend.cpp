/*
 * Keeps one process-wide pointer to the inference backend and supplies heap-backed tensors for its
 * sessions. The pointer starts as the built-in backend, or null without ONNX Runtime, and
 * ScopedStemInferenceBackend swaps it for a scope. createSessionOnCurrent goes through whichever
 * backend is installed at the time of the call.
 */
#include "engine/mir/StemInferenceBackend.h"

#include <atomic>
#include <numeric>

namespace kelvo::mir
{
#if MIXWELL_HAS_ONNXRUNTIME
// Defined by the ONNX Runtime adapter, which is built only when the runtime is at hand.
StemInferenceBackend& onnxStemInferenceBackend();
#endif

namespace
{
    StemInferenceBackend* builtInBackend()
    {
#if MIXWELL_HAS_ONNXRUNTIME
        return &onnxStemInferenceBackend();
#else
        return nullptr;
#endif
    }

    std::atomic<StemInferenceBackend*>& installedBackend()
    {
        // Initialised on first use, so callers during static initialisation of other units also
        // find it ready.
        static std::atomic<StemInferenceBackend*> backend { builtInBackend() };
        return backend;
    }

    // An empty shape counts as one element and a zero dimension gives none; {1, 2, 4} gives 8.
    size_t elementCount (const std::vector<int64_t>& shape)
    {
        size_t count = 1;
        for (const auto dimension : shape)
        {
            if (dimension < 0)
                throw std::invalid_argument ("A stem tensor needs a fixed shape");
            count *= static_cast<size_t> (dimension);
        }
        return count;
    }

    // Holds the storage so that it exists before the StemTensor base is given its address.
    struct HeapStorage
    {
        std::vector<float> storage;
    };

    // The base order matters: HeapStorage is built before StemTensor and destroyed after it, so
    // the address stays valid throughout.
    class HeapStemTensor final : private HeapStorage, public StemTensor
    {
    public:
        HeapStemTensor (const std::vector<int64_t>& shape, size_t count)
            : HeapStorage { std::vector<float> (count, 0.0f) }, StemTensor (shape, storage.data())
        {
        }
    };
} // namespace

StemTensor::StemTensor (std::vector<int64_t> shape, float* storage)
    : dimensions (std::move (shape)), count (elementCount (dimensions)), values (storage)
{
}

std::unique_ptr<StemTensor> StemInferenceSession::createTensor (const std::vector<int64_t>& shape)
{
    return std::make_unique<HeapStemTensor> (shape, elementCount (shape));
}

StemInferenceBackend* StemInferenceBackend::current() noexcept
{
    return installedBackend().load();
}

std::unique_ptr<StemInferenceSession> StemInferenceBackend::createSessionOnCurrent (const void* modelBytes, size_t size,
                                                                                    const StemSessionOptions& options)
{
    // Read once, so the null check and the call use the same backend even if another thread swaps
    // it.
    auto* backend = current();
    if (backend == nullptr)
        throw std::runtime_error ("No stem inference backend in this build");
    return backend->createSession (modelBytes, size, options);
}

// The change is seen by all threads. Null may be installed, which makes createSessionOnCurrent
// throw.
ScopedStemInferenceBackend::ScopedStemInferenceBackend (StemInferenceBackend* backend) noexcept
    : previous (installedBackend().exchange (backend))
{
}

ScopedStemInferenceBackend::~ScopedStemInferenceBackend()
{
    // Nested scopes must end in reverse order, or an outer backend's pointer is restored wrongly.
    installedBackend().store (previous);
}
} // namespace kelvo::mir
