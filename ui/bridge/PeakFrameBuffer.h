#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace bridge
{
/** The native float array through which one waveform source reads peak frames: allocated with
    the native allocator (never the engine's), grown when a read needs more and never shrunk,
    so that reads of the same size allocate nothing. Freed when the buffer is discarded.
    Move-only; GUI thread. */
class PeakFrameBuffer
{
public:
    /** Where the bytes come from; the native allocator unless a test counts the calls. */
    struct Allocator
    {
        void* (*allocate) (std::size_t bytes);
        void (*release) (void* memory);
    };
    static Allocator nativeAllocator() noexcept;

    explicit PeakFrameBuffer (Allocator allocator = nativeAllocator()) noexcept;
    ~PeakFrameBuffer();
    PeakFrameBuffer (PeakFrameBuffer&& other) noexcept;
    PeakFrameBuffer& operator= (PeakFrameBuffer&& other) noexcept;
    PeakFrameBuffer (const PeakFrameBuffer&) = delete;
    PeakFrameBuffer& operator= (const PeakFrameBuffer&) = delete;

    /** A buffer of at least `floats` floats: the present one when large enough, else a new one
        of exactly that size in place of it. Null, with nothing allocated or freed, for a count
        below 1 (or when the allocation fails). */
    float* ensureCapacity (std::int64_t floats);

    /** Frees the array, if any; the capacity becomes 0. */
    void freeBuffer() noexcept;

    /** The first `floats` floats of the array itself (no copy), or an empty view when there is
        no array or the count is below 1. Valid until the next `ensureCapacity` or `freeBuffer`. */
    std::span<float> view (std::int64_t floats) const noexcept;

    float* data() const noexcept { return floats; }
    std::int64_t capacity() const noexcept { return floatCapacity; }

private:
    Allocator allocator;
    float* floats = nullptr;
    std::int64_t floatCapacity = 0;
};
} // namespace bridge
