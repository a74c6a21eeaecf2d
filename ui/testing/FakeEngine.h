#pragma once

#include "toolkit/ui_runtime_native_api.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uitest
{
/** The engine's C functions as the UI test binaries define and export them, so that the UI's
    bindings find them by name exactly as they find the engine's in the program. Each logs its
    call ("name(arg, …)") and returns the value scripted for it (zero, null or empty otherwise).

    Results are scripted by function name; `onCall` runs an action inside the call (to script a
    re-entrant call or an inline callback). Texts the fake hands out as fresh are counted when
    they come back through freeUtf8Pointer. Any thread; the log keeps the order of calls. */
class FakeEngine
{
public:
    static FakeEngine& instance();

    /** Clears the log, the scripted results, the actions and the text counts. */
    void reset();

    /** Every call since the last reset, in order, as "name(arg, …)". */
    std::vector<std::string> calls() const;
    /** The names of the calls, in order. */
    std::vector<std::string> callNames() const;
    /** How many times the function was called. */
    int callCount (std::string_view name) const;
    /** The calls of the function, in order, as "name(arg, …)". */
    std::vector<std::string> callsOf (std::string_view name) const;
    /** The calls, in order, whose text starts with `prefix` ("playlist_addSong(0x700"). */
    std::vector<std::string> callsStartingWith (std::string_view prefix) const;

    void setInt (std::string_view name, std::int64_t value);
    void setReal (std::string_view name, double value);
    /** A pointer-sized result (handles, call objects); for a bool the byte's value. */
    void setPointer (std::string_view name, void* value);
    /** A text result: fresh texts are copied into a new malloc buffer for each call. */
    void setText (std::string_view name, std::string text);
    /** Whether a text is scripted under `name`. */
    bool hasText (std::string_view name) const;

    /** Scripts the result of `name` for one handle (its address) or index alone: the keyed
        value wins over the one set for every call. */
    void setIntFor (std::string_view name, std::uint64_t key, std::int64_t value);
    void setPointerFor (std::string_view name, std::uint64_t key, void* value);
    void setRealFor (std::string_view name, std::uint64_t key, double value);

    /** A record result, its bytes copied as they stand (padding included), for every call or,
        with a key, for one handle or index; unscripted records read as zero bytes. */
    void setRecordBytes (std::string_view name, const void* bytes, std::size_t size, std::optional<std::uint64_t> key = {});
    template <typename Record>
    void setRecord (std::string_view name, const Record& record, std::optional<std::uint64_t> key = {})
    {
        setRecordBytes (name, &record, sizeof (Record), key);
    }

    /** Runs inside every call of `name`, after it is logged and before it returns. */
    void onCall (std::string_view name, std::function<void()> action);

    /** Fresh texts handed out and not yet released through freeUtf8Pointer. */
    int freshTextsOutstanding() const;
    /** Pointers passed to freeUtf8Pointer that the fake never handed out. */
    int foreignFrees() const;

    /** The closure executor the UI last assigned (kelvo_assignUiClosureExecutor), or nullptr. */
    void (*closureExecutor() const) (UiObjectHandle);
    void setClosureExecutor (void (*executor) (UiObjectHandle));

    /** The bytes of the last text argument passed to `name` (copied during the call). */
    std::string lastTextArgument (std::string_view name) const;

    // Used by the fake's C functions.
    void record (std::string_view name, std::string arguments);
    std::int64_t intResult (std::string_view name) const;
    double realResult (std::string_view name) const;
    void* pointerResult (std::string_view name) const;
    std::int64_t intResultFor (std::string_view name, std::uint64_t key) const;
    /** As intResultFor, with `unscripted` where nothing is scripted for the name. */
    std::int64_t intResultOr (std::string_view name, std::uint64_t key, std::int64_t unscripted) const;
    void* pointerResultFor (std::string_view name, std::uint64_t key) const;
    double realResultFor (std::string_view name, std::uint64_t key) const;
    /** Copies the scripted bytes (the keyed ones first) into `out`, zero-filling the rest. */
    void recordResultFor (std::string_view name, std::optional<std::uint64_t> key, void* out, std::size_t size) const;
    template <typename Record>
    Record recordResult (std::string_view name, std::optional<std::uint64_t> key = {}) const
    {
        Record record;
        recordResultFor (name, key, &record, sizeof (Record));
        return record;
    }
    char* freshText (std::string_view name);
    const char* borrowedText (std::string_view name);
    void releaseText (const char* text);
    void keepTextArgument (std::string_view name, const char* text);

private:
    FakeEngine() = default;
    mutable std::recursive_mutex mutex;
    std::vector<std::string> log;
    std::map<std::string, std::int64_t, std::less<>> ints;
    std::map<std::string, double, std::less<>> reals;
    std::map<std::string, void*, std::less<>> pointers;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::string, std::less<>> records;
    std::map<std::string, std::string, std::less<>> textArguments;
    std::map<std::string, std::function<void()>, std::less<>> actions;
    std::vector<const char*> outstanding;
    int foreign = 0;
    void (*executor) (UiObjectHandle) = nullptr;
};
} // namespace uitest
