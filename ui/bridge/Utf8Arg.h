#pragma once

#include <QString>

#include <string_view>

namespace bridge
{
/** A text argument of one engine call: the text encoded as NUL-terminated UTF-8 into a buffer
    from the C library's `malloc`, released with `free` when the argument goes out of scope,
    whatever the call did. The engine copies what it keeps. Move-only; any thread. */
class Utf8Arg
{
public:
    explicit Utf8Arg (const QString& text);
    explicit Utf8Arg (std::string_view utf8);
    explicit Utf8Arg (const char* utf8) : Utf8Arg (std::string_view (utf8 != nullptr ? utf8 : "")) {}
    ~Utf8Arg();

    Utf8Arg (Utf8Arg&& other) noexcept;
    Utf8Arg& operator= (Utf8Arg&&) = delete;
    Utf8Arg (const Utf8Arg&) = delete;

    /** The buffer, valid while this argument lives. */
    const char* get() const noexcept { return buffer; }

private:
    char* buffer = nullptr;
};
} // namespace bridge
