#pragma once

#include "ui/bridge/Handle.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <span>

namespace bridge
{
/** A list of handles for one engine call: a native array from `malloc` and its signed 32-bit
    count, freed when the array goes out of scope, after the call. Pass `data()` and `size()`
    as the call's two arguments. A list longer than the count can say is refused (empty,
    `isValid` false) rather than cut short. Move-only; any thread. */
template <typename Tag>
class HandleArray
{
public:
    explicit HandleArray (std::span<const Handle<Tag>> handles)
    {
        if (handles.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        {
            valid = false;
            return;
        }
        count = static_cast<std::int32_t> (handles.size());
        if (count == 0)
            return;
        elements = static_cast<Tag*> (std::malloc (handles.size() * sizeof (Tag)));
        if (elements == nullptr)
            throw std::bad_alloc();
        for (std::size_t i = 0; i < handles.size(); ++i)
            elements[i] = handles[i].get();
    }

    ~HandleArray() { std::free (elements); }

    HandleArray (HandleArray&& other) noexcept : elements (other.elements), count (other.count), valid (other.valid)
    {
        other.elements = nullptr;
        other.count = 0;
    }
    HandleArray (const HandleArray&) = delete;
    HandleArray& operator= (const HandleArray&) = delete;

    const Tag* data() const noexcept { return elements; }
    std::int32_t size() const noexcept { return count; }
    bool isValid() const noexcept { return valid; }

private:
    Tag* elements = nullptr;
    std::int32_t count = 0;
    bool valid = true;
};
} // namespace bridge
