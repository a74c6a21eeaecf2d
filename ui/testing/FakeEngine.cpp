/*
 * Keeps one process-wide store of scripted results and a log of calls, which the fake C functions
 * read and write. A test scripts values by name, or by name and key; a fake function then logs its
 * call through `record`, which also runs the action set for that name, and afterwards looks up its
 * result. Because the lookup comes last, an action can still script the result of the call it runs
 * in. State lasts from test to test until `reset`. One recursive mutex guards it all, since the
 * keyed lookups call the plain ones while they hold it.
 */
#include "ui/testing/FakeEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace uitest
{
namespace
{
    // Keyed and plain entries share one map, told apart by the suffix. The key is written in
    // decimal: "mix_clip" with key 2 becomes "mix_clip@2", and address 0x7E00 gives "@32256".
    std::string keyed (std::string_view name, std::uint64_t key)
    {
        return std::string (name) + "@" + std::to_string (key);
    }
} // namespace

FakeEngine& FakeEngine::instance()
{
    static FakeEngine engine;
    return engine;
}

// Frees the fresh texts still out, so a pointer from `freshText` must not be used after this.
void FakeEngine::reset()
{
    std::scoped_lock lock (mutex);
    log.clear();
    ints.clear();
    reals.clear();
    pointers.clear();
    texts.clear();
    records.clear();
    textArguments.clear();
    actions.clear();
    for (auto* text : outstanding)
        std::free (const_cast<char*> (text));
    outstanding.clear();
    foreign = 0;
    executor = nullptr;
}

std::vector<std::string> FakeEngine::calls() const
{
    std::scoped_lock lock (mutex);
    return log;
}

std::vector<std::string> FakeEngine::callNames() const
{
    std::scoped_lock lock (mutex);
    std::vector<std::string> names;
    // The name ends at the first parenthesis, so parentheses inside a text argument do no harm.
    for (const auto& call : log)
        names.push_back (call.substr (0, call.find ('(')));
    return names;
}

std::vector<std::string> FakeEngine::callsStartingWith (std::string_view prefix) const
{
    std::scoped_lock lock (mutex);
    std::vector<std::string> found;
    for (const auto& call : log)
        if (call.starts_with (prefix))
            found.push_back (call);
    return found;
}

// Compares whole names, so counting "mix_clip" leaves out a call of "mix_clipAt".
int FakeEngine::callCount (std::string_view name) const
{
    const auto names = callNames();
    return static_cast<int> (std::count (names.begin(), names.end(), name));
}

std::vector<std::string> FakeEngine::callsOf (std::string_view name) const
{
    std::vector<std::string> found;
    // The parenthesis right after the name rules out longer names with the same beginning. `calls`
    // returns a copy, so moving strings out of it leaves the log intact.
    for (auto& call : calls())
        if (call.size() > name.size() && call.starts_with (name) && call[name.size()] == '(')
            found.push_back (std::move (call));
    return found;
}

void FakeEngine::setInt (std::string_view name, std::int64_t value)
{
    std::scoped_lock lock (mutex);
    ints.insert_or_assign (std::string (name), value);
}

void FakeEngine::setReal (std::string_view name, double value)
{
    std::scoped_lock lock (mutex);
    reals.insert_or_assign (std::string (name), value);
}

void FakeEngine::setPointer (std::string_view name, void* value)
{
    std::scoped_lock lock (mutex);
    pointers.insert_or_assign (std::string (name), value);
}

void FakeEngine::setText (std::string_view name, std::string text)
{
    std::scoped_lock lock (mutex);
    texts.insert_or_assign (std::string (name), std::move (text));
}

void FakeEngine::onCall (std::string_view name, std::function<void()> action)
{
    std::scoped_lock lock (mutex);
    actions.insert_or_assign (std::string (name), std::move (action));
}

int FakeEngine::freshTextsOutstanding() const
{
    std::scoped_lock lock (mutex);
    return static_cast<int> (outstanding.size());
}

int FakeEngine::foreignFrees() const
{
    std::scoped_lock lock (mutex);
    return foreign;
}

void (*FakeEngine::closureExecutor() const) (UiObjectHandle)
{
    std::scoped_lock lock (mutex);
    return executor;
}

void FakeEngine::setClosureExecutor (void (*newExecutor) (UiObjectHandle))
{
    std::scoped_lock lock (mutex);
    executor = newExecutor;
}

std::string FakeEngine::lastTextArgument (std::string_view name) const
{
    std::scoped_lock lock (mutex);
    auto it = textArguments.find (name);
    return it != textArguments.end() ? it->second : std::string();
}

// The action is copied out under the lock, so it may replace itself through `onCall` or call
// `reset` while it runs.
void FakeEngine::record (std::string_view name, std::string arguments)
{
    std::function<void()> action;
    {
        std::scoped_lock lock (mutex);
        log.push_back (std::string (name) + "(" + arguments + ")");
        if (auto it = actions.find (name); it != actions.end())
            action = it->second;
    }
    // Outside the lock: an action may call back into the UI, which calls the fake again.
    if (action)
        action();
}

std::int64_t FakeEngine::intResult (std::string_view name) const
{
    std::scoped_lock lock (mutex);
    auto it = ints.find (name);
    return it != ints.end() ? it->second : 0;
}

double FakeEngine::realResult (std::string_view name) const
{
    std::scoped_lock lock (mutex);
    auto it = reals.find (name);
    return it != reals.end() ? it->second : 0.0;
}

void* FakeEngine::pointerResult (std::string_view name) const
{
    std::scoped_lock lock (mutex);
    auto it = pointers.find (name);
    return it != pointers.end() ? it->second : nullptr;
}

void FakeEngine::setIntFor (std::string_view name, std::uint64_t key, std::int64_t value)
{
    std::scoped_lock lock (mutex);
    ints.insert_or_assign (keyed (name, key), value);
}

void FakeEngine::setPointerFor (std::string_view name, std::uint64_t key, void* value)
{
    std::scoped_lock lock (mutex);
    pointers.insert_or_assign (keyed (name, key), value);
}

void FakeEngine::setRealFor (std::string_view name, std::uint64_t key, double value)
{
    std::scoped_lock lock (mutex);
    reals.insert_or_assign (keyed (name, key), value);
}

// Looks for the keyed value first, then the one set for every call, then 0.0.
double FakeEngine::realResultFor (std::string_view name, std::uint64_t key) const
{
    std::scoped_lock lock (mutex);
    auto it = reals.find (keyed (name, key));
    return it != reals.end() ? it->second : realResult (name);
}

void FakeEngine::setRecordBytes (std::string_view name, const void* bytes, std::size_t size, std::optional<std::uint64_t> key)
{
    std::scoped_lock lock (mutex);
    // The string serves as a byte buffer: its explicit size keeps zero bytes inside the record.
    records.insert_or_assign (key ? keyed (name, *key) : std::string (name),
                              std::string (static_cast<const char*> (bytes), size));
}

std::int64_t FakeEngine::intResultFor (std::string_view name, std::uint64_t key) const
{
    std::scoped_lock lock (mutex);
    auto it = ints.find (keyed (name, key));
    return it != ints.end() ? it->second : intResult (name);
}

// Being scripted is what counts, not the value: a scripted 0 is returned as 0, and `unscripted`
// only when neither the keyed nor the plain name has an entry.
std::int64_t FakeEngine::intResultOr (std::string_view name, std::uint64_t key, std::int64_t unscripted) const
{
    std::scoped_lock lock (mutex);
    if (auto it = ints.find (keyed (name, key)); it != ints.end())
        return it->second;
    auto it = ints.find (name);
    return it != ints.end() ? it->second : unscripted;
}

// A null scripted for a key hides the plain value too. `FakeClipMix::remove` uses this to empty
// the slot after the last clip.
void* FakeEngine::pointerResultFor (std::string_view name, std::uint64_t key) const
{
    std::scoped_lock lock (mutex);
    auto it = pointers.find (keyed (name, key));
    return it != pointers.end() ? it->second : pointerResult (name);
}

void FakeEngine::recordResultFor (std::string_view name, std::optional<std::uint64_t> key, void* out, std::size_t size) const
{
    std::scoped_lock lock (mutex);
    // Zeroing first settles both the unscripted record and one shorter than `out`: with 8 bytes
    // scripted and 16 asked for, the last 8 stay zero. A longer record is cut to `size`.
    std::memset (out, 0, size);
    auto it = key ? records.find (keyed (name, *key)) : records.end();
    if (it == records.end())
        it = records.find (name);
    if (it != records.end())
        std::memcpy (out, it->second.data(), std::min (size, it->second.size()));
}

bool FakeEngine::hasText (std::string_view name) const
{
    std::scoped_lock lock (mutex);
    return texts.find (name) != texts.end();
}

// The caller owns the buffer and hands it back through `releaseText`. An unscripted name still
// yields a buffer, holding just the terminator, and it counts as outstanding.
char* FakeEngine::freshText (std::string_view name)
{
    std::scoped_lock lock (mutex);
    auto it = texts.find (name);
    const std::string text = it != texts.end() ? it->second : std::string();
    auto* copy = static_cast<char*> (std::malloc (text.size() + 1));
    std::memcpy (copy, text.c_str(), text.size() + 1);
    outstanding.push_back (copy);
    return copy;
}

// The fake keeps ownership, and the pointer holds until the text is scripted again or `reset`
// runs; adding other names does not move it. An unscripted name gets an empty entry to point into,
// after which `hasText` answers true for it.
const char* FakeEngine::borrowedText (std::string_view name)
{
    std::scoped_lock lock (mutex);
    auto it = texts.find (name);
    if (it == texts.end())
        it = texts.emplace (std::string (name), std::string()).first;
    return it->second.c_str();
}

void FakeEngine::releaseText (const char* text)
{
    std::scoped_lock lock (mutex);
    // Matches by address, not by content. A borrowed text or a null pointer is counted as foreign
    // and left unfreed.
    auto it = std::find (outstanding.begin(), outstanding.end(), text);
    if (it == outstanding.end())
    {
        ++foreign;
        return;
    }
    outstanding.erase (it);
    std::free (const_cast<char*> (text));
}

// Copies the text, as the caller's buffer may not outlive the call. Null is stored as empty, so
// `lastTextArgument` cannot tell the two apart.
void FakeEngine::keepTextArgument (std::string_view name, const char* text)
{
    std::scoped_lock lock (mutex);
    textArguments.insert_or_assign (std::string (name), text != nullptr ? std::string (text) : std::string());
}
} // namespace uitest
