#pragma once

#include "toolkit/PreferenceStore.h"
#include "ui/kit/Notifier.h"

#include <string>

namespace bridge
{
/** One boolean preference, read from the store each time (absent reads false). A write of a
    different value stores it as a Bool and then tells the flag's listeners; writing the value
    it already has does nothing. GUI thread. */
class PreferenceFlag : public kit::Notifier
{
public:
    PreferenceFlag (toolkit::PreferenceStore& store, std::string key) : store (store), flagKey (std::move (key)) {}

    bool read() const { return store.getBool (flagKey).value_or (false); }

    void write (bool value)
    {
        if (value == read())
            return;
        store.setBool (flagKey, value);
        notify();
    }

    const std::string& key() const noexcept { return flagKey; }

private:
    toolkit::PreferenceStore& store;
    const std::string flagKey;
};
} // namespace bridge
