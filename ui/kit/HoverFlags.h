#pragma once

#include <functional>
#include <string>
#include <unordered_set>

namespace kit
{
/** The hover flags of a canvas's hover-aware elements, kept by key across the rebuilds that
    make the elements anew: the canvas forms of `HoverBuilder` and `RectHoverBuilder` read their
    flag here when they build and set it when the pointer comes or goes. A change calls
    `changed` (the owner's rebuild). GUI thread. */
class HoverFlags
{
public:
    explicit HoverFlags (std::function<void()> changed = {}) : changed (std::move (changed)) {}

    bool isHovered (const std::string& key) const { return hovered.contains (key); }

    /** Stores the flag; calls `changed` when it differs from the stored one. */
    void set (const std::string& key, bool isOn)
    {
        if (isOn == isHovered (key))
            return;
        if (isOn)
            hovered.insert (key);
        else
            hovered.erase (key);
        if (changed)
            changed();
    }

    void clear() { hovered.clear(); }

    std::function<void()> changed;

private:
    std::unordered_set<std::string> hovered;
};
} // namespace kit
