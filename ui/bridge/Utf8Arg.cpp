/*
 * Copies text into a malloc buffer with a terminating NUL, which the destructor frees; a move
 * leaves the source null, so that each buffer has one owner.
 */
#include "ui/bridge/Utf8Arg.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace bridge
{
namespace
{
    char* copyToMallocBuffer (const char* bytes, std::size_t size)
    {
        auto* buffer = static_cast<char*> (std::malloc (size + 1));
        if (buffer == nullptr)
            throw std::bad_alloc();
        // An empty string_view may hold a null pointer, which memcpy must not receive even for
        // zero bytes.
        if (size > 0)
            std::memcpy (buffer, bytes, size);
        buffer[size] = '\0';
        return buffer;
    }
} // namespace

Utf8Arg::Utf8Arg (const QString& text)
{
    const auto utf8 = text.toUtf8();
    buffer = copyToMallocBuffer (utf8.constData(), static_cast<std::size_t> (utf8.size()));
}

Utf8Arg::Utf8Arg (std::string_view utf8) : buffer (copyToMallocBuffer (utf8.data(), utf8.size())) {}

Utf8Arg::Utf8Arg (Utf8Arg&& other) noexcept : buffer (other.buffer)
{
    other.buffer = nullptr;
}

Utf8Arg::~Utf8Arg()
{
    std::free (buffer);
}
} // namespace bridge
