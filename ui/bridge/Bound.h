#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/EngineSymbols.h"
#include "ui/bridge/Utf8Arg.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace bridge
{
namespace detail
{
    // The native form of a value as the engine's calling convention carries it: a boolean is one
    // byte that reads true unless 0, whatever bit pattern the engine leaves in it.
    template <typename T>
    using Native = std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>;

    // What a call hands back to the UI: handles as typed 8-byte records, 32-bit reals widened.
    template <typename R>
    using UiResult = std::conditional_t<
        isEngineHandle<R>, Handle<R>,
        std::conditional_t<std::is_same_v<R, float>, double, R>>;

    template <typename P>
    constexpr bool isNarrowInteger = std::is_integral_v<P> && ! std::is_same_v<P, bool> && sizeof (P) <= 4;

    [[noreturn]] void missingLazyFunction (const char* name);
    void reportNarrowing (const char* function, long long value, int bits);
    void reportNarrowing (const char* function, unsigned long long value, int bits);

    template <typename P, typename A>
    bool fits (const A& value)
    {
        if constexpr (isNarrowInteger<P> && std::is_integral_v<std::remove_cvref_t<A>>)
            return std::in_range<P> (value);
        else
            return true;
    }

    // A UI value made ready for one native parameter; a text is encoded into a buffer that
    // lives until the call has returned.
    template <typename P, typename A>
    auto prepare (A&& value)
    {
        using Arg = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<P, const char*>)
        {
            if constexpr (std::is_same_v<Arg, Utf8Arg>)
                return value.get();
            else if constexpr (std::is_convertible_v<A, const char*> && ! std::is_array_v<std::remove_reference_t<A>>)
                return static_cast<const char*> (value);
            else
                return Utf8Arg (std::forward<A> (value));
        }
        else if constexpr (isEngineHandle<P> && std::is_same_v<Arg, Handle<P>>)
            return value.get();
        else
            return static_cast<Native<P>> (value);
    }

    template <typename P>
    P unwrap (Utf8Arg& text)
    {
        return text.get();
    }
    template <typename P, typename V>
    Native<P> unwrap (V& value)
    {
        return static_cast<Native<P>> (value);
    }

    template <typename R>
    UiResult<R> convertResult (Native<R> value)
    {
        if constexpr (std::is_same_v<R, bool>)
            return value != 0;
        else if constexpr (isEngineHandle<R>)
            return Handle<R> (value);
        else
            return static_cast<UiResult<R>> (value);
    }

    template <std::size_t N>
    struct FunctionName
    {
        constexpr FunctionName (const char (&name)[N])
        {
            for (std::size_t i = 0; i < N; ++i)
                text[i] = name[i];
        }
        char text[N] {};
    };
} // namespace detail

/** One function of the engine's C interface, bound by its exported name, with the type taken
    from the C header (`Bound<decltype (&::mix_clip)>`), so that a wrong signature does not
    compile.

    Calling it converts the UI's values to the native ones, calls the C function on the calling
    thread and converts the result: a boolean result reads true unless its byte is 0, an engine
    handle comes back as its typed `Handle`, a 32-bit real is widened. A text argument may be a
    `QString` or a string (encoded as UTF-8 into a `malloc` buffer freed when the call returns)
    or a `Utf8Arg`. An integer argument of 32 bits or fewer that does not fit its parameter is
    not truncated: the call is not made, a line "Mixwell: <function>: argument <value> does not
    fit <bits> bits" goes to stderr and the result is zero.

    A binding looks its name up on its first call and never again; a missing name then ends the
    program with "Mixwell: engine function not found: <name>". A binding object calls `require`
    on each member in its constructor instead, which looks up at once and throws
    `EngineSymbolMissing`, so that the object is not made.

    GUI thread (or one worker thread per binding); the address is kept in an atomic so that the
    check on every call needs no lock. A text result is the raw pointer: wrap it in `EngineText`
    (fresh) or `borrowedText` (owned by the engine) at once. */
template <typename Signature>
class Bound;

template <typename R, typename... Params>
class Bound<R (*) (Params...)>
{
public:
    using Function = R (*) (Params...);
    using NativeFunction = detail::Native<R> (*) (detail::Native<Params>...);
    using Result = detail::UiResult<R>;

    explicit constexpr Bound (const char* functionName) noexcept : functionName (functionName) {}

    /** Looks the name up now, unless already bound: throws EngineSymbolMissing when the program
        lacks it. */
    Bound& require()
    {
        if (! isBound())
        {
            auto* found = EngineSymbols::shared().find (functionName);
            if (found == nullptr)
                throw EngineSymbolMissing { functionName };
            address.store (found, std::memory_order_release);
        }
        return *this;
    }

    Bound (Bound&& other) noexcept
        : functionName (other.functionName), address (other.address.load (std::memory_order_acquire)) {}
    Bound& operator= (Bound&&) = delete;

    const char* name() const noexcept { return functionName; }
    bool isBound() const noexcept { return address.load (std::memory_order_acquire) != nullptr; }

    template <typename... Args>
        requires (sizeof...(Args) == sizeof...(Params))
    Result operator() (Args&&... args)
    {
        auto* function = reinterpret_cast<NativeFunction> (resolve());
        if (! allFit<Params...> (args...))
            return Result {};

        auto prepared = std::tuple<decltype (detail::prepare<Params> (std::forward<Args> (args)))...> (
            detail::prepare<Params> (std::forward<Args> (args))...);
        return std::apply (
            [function] (auto&... values) -> Result
            {
                if constexpr (std::is_void_v<R>)
                    function (detail::unwrap<Params> (values)...);
                else
                    return detail::convertResult<R> (function (detail::unwrap<Params> (values)...));
            },
            prepared);
    }

private:
    void* resolve()
    {
        if (auto* known = address.load (std::memory_order_acquire))
            return known;
        auto* found = EngineSymbols::shared().find (functionName);
        if (found == nullptr)
            detail::missingLazyFunction (functionName);
        address.store (found, std::memory_order_release);
        return found;
    }

    template <typename... Ps, typename... Args>
    bool allFit (const Args&... args) const
    {
        bool ok = true;
        ((ok = ok && checkOne<Ps> (args)), ...);
        return ok;
    }

    template <typename P, typename A>
    bool checkOne (const A& value) const
    {
        using Arg = std::remove_cvref_t<A>;
        if constexpr (detail::isNarrowInteger<P> && std::is_integral_v<Arg>)
        {
            if (detail::fits<P> (value))
                return true;
            if constexpr (std::is_signed_v<Arg>)
                detail::reportNarrowing (functionName, static_cast<long long> (value), int (sizeof (P) * 8));
            else
                detail::reportNarrowing (functionName, static_cast<unsigned long long> (value), int (sizeof (P) * 8));
            return false;
        }
        else
            return true;
    }

    const char* functionName;
    std::atomic<void*> address { nullptr };
};

/** The one lazy binding of an engine function for the whole UI (GUI thread). */
template <typename Signature, detail::FunctionName name>
inline Bound<Signature> engineFunction { name.text };
} // namespace bridge

/** The lazy binding of a C function: `MIXWELL_ENGINE (kelvo_loadDataFromDisk)()`. */
#define MIXWELL_ENGINE(function) (::bridge::engineFunction<decltype (&::function), #function>)

/** A binding of a C function by its own name and header type, not yet looked up: a binding
    object's member (`Bound<decltype (&::fn)> fn = MIXWELL_BINDING (fn);`, then `fn.require()`). */
#define MIXWELL_BINDING(function) (::bridge::Bound<decltype (&::function)> { #function })

/** Looks a C function up at once for its presence alone, throwing EngineSymbolMissing. */
#define MIXWELL_REQUIRE(function) (MIXWELL_BINDING (function).require())
