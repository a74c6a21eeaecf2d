/*
 * Keeps one float array for repeated reads and replaces it only when a read needs more room.
 * `floats` and `floatCapacity` change together: a null array has capacity 0.
 */
#include "ui/bridge/PeakFrameBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace bridge
{
PeakFrameBuffer::Allocator PeakFrameBuffer::nativeAllocator() noexcept
{
    return { [] (std::size_t bytes) { return std::malloc (bytes); }, [] (void* memory) { std::free (memory); } };
}

PeakFrameBuffer::PeakFrameBuffer (Allocator allocator) noexcept : allocator (allocator) {}

PeakFrameBuffer::~PeakFrameBuffer()
{
    freeBuffer();
}

PeakFrameBuffer::PeakFrameBuffer (PeakFrameBuffer&& other) noexcept
    : allocator (other.allocator), floats (std::exchange (other.floats, nullptr)),
      floatCapacity (std::exchange (other.floatCapacity, 0))
{
}

PeakFrameBuffer& PeakFrameBuffer::operator= (PeakFrameBuffer&& other) noexcept
{
    if (this != &other)
    {
        // Must precede the copy of the allocator, since the old array has to go back to the one
        // that made it.
        freeBuffer();
        allocator = other.allocator;
        floats = std::exchange (other.floats, nullptr);
        floatCapacity = std::exchange (other.floatCapacity, 0);
    }
    return *this;
}

float* PeakFrameBuffer::ensureCapacity (std::int64_t count)
{
    if (count < 1)
        return nullptr;
    if (floatCapacity >= count)
        return floats;
    // Old contents are not carried over, and earlier pointers and views end here. With capacity
    // 100, asking for 80 keeps the array; asking for 150 replaces it.
    freeBuffer();
    // Keeps the byte count below from wrapping round.
    if (static_cast<std::uint64_t> (count) > std::numeric_limits<std::size_t>::max() / sizeof (float))
        return nullptr;
    floats = static_cast<float*> (allocator.allocate (static_cast<std::size_t> (count) * sizeof (float)));
    floatCapacity = floats != nullptr ? count : 0;
    return floats;
}

void PeakFrameBuffer::freeBuffer() noexcept
{
    if (floats == nullptr)
        return;
    allocator.release (floats);
    floats = nullptr;
    floatCapacity = 0;
}

std::span<float> PeakFrameBuffer::view (std::int64_t count) const noexcept
{
    if (count < 1 || floats == nullptr)
        return {};
    // Clamped to the capacity: 150 asked of 100 gives 100.
    return { floats, static_cast<std::size_t> (std::min (count, floatCapacity)) };
}
} // namespace bridge
