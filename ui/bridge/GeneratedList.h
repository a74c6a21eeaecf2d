#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace bridge
{
/** A list whose elements are fetched from the engine as they are read: nothing is copied when the
    list is made, and each read asks the engine again.

    The engine's lists change under a kept list (songs removed, presets deleted), so the count is
    read again whenever the list is read: `size`, `at` and each iteration take it anew. An element
    that names nothing (the engine's empty record for an index that went away) is never yielded:
    `at` gives none for it and iteration skips it. A filtered list evaluates its test only as it is
    iterated; the test is prepared afresh at the start of each iteration, so what it reads from the
    engine once per pass (the stems of a song) is as current as the elements.

    Copies share the functions. Read on the thread the functions belong to (the GUI thread for
    every list the bridge makes). */
template <typename T>
class GeneratedList
{
public:
    /** The number of elements the engine holds now. */
    using Count = std::function<std::int64_t()>;
    /** Element i, or none when it names nothing. */
    using Element = std::function<std::optional<T> (std::int64_t)>;
    using Predicate = std::function<bool (const T&)>;
    /** Makes the test for one pass over the list. */
    using PreparePredicate = std::function<Predicate()>;

    /** The empty list. */
    GeneratedList() = default;

    GeneratedList (Count count, Element element)
        : source (std::make_shared<Source> (Source { std::move (count), std::move (element), {} }))
    {
    }

    /** A list over values the UI already holds. */
    static GeneratedList of (std::vector<T> values)
    {
        auto held = std::make_shared<const std::vector<T>> (std::move (values));
        return GeneratedList ([held] { return static_cast<std::int64_t> (held->size()); },
                              [held] (std::int64_t i) { return std::optional<T> ((*held)[static_cast<std::size_t> (i)]); });
    }

    /** The elements, in order, that pass the test (and every test this list has already). */
    GeneratedList filtered (PreparePredicate prepare) const
    {
        GeneratedList result;
        if (source == nullptr)
            return result;
        auto filteredSource = std::make_shared<Source> (*source);
        filteredSource->tests.push_back (std::move (prepare));
        result.source = std::move (filteredSource);
        return result;
    }

    GeneratedList filtered (Predicate test) const
    {
        return filtered (PreparePredicate ([test = std::move (test)] { return test; }));
    }

    bool isFiltered() const noexcept { return source != nullptr && ! source->tests.empty(); }

    /** How many elements a read yields now: the engine's count for an unfiltered list (elements
        naming nothing included), the accepted elements for a filtered one (each one read). */
    std::int64_t size() const
    {
        if (source == nullptr)
            return 0;
        if (! isFiltered())
            return std::max<std::int64_t> (0, source->count());
        std::int64_t accepted = 0;
        for (auto it = begin(); it != end(); ++it)
            ++accepted;
        return accepted;
    }

    bool empty() const { return size() == 0; }

    /** Element `index` of what a read yields now; none outside the count, or when it names
        nothing. */
    std::optional<T> at (std::int64_t index) const
    {
        if (source == nullptr || index < 0)
            return std::nullopt;
        if (! isFiltered())
        {
            if (index >= source->count())
                return std::nullopt;
            return source->element (index);
        }
        std::int64_t position = 0;
        for (auto it = begin(); it != end(); ++it, ++position)
            if (position == index)
                return *it;
        return std::nullopt;
    }

    std::vector<T> toVector() const
    {
        std::vector<T> values;
        for (auto& value : *this)
            values.push_back (value);
        return values;
    }

    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        Iterator() = default;

        const T& operator*() const { return *current; }
        const T* operator->() const { return &*current; }
        Iterator& operator++()
        {
            advance();
            return *this;
        }
        void operator++ (int) { advance(); }
        friend bool operator== (const Iterator& it, std::default_sentinel_t) { return ! it.current.has_value(); }

    private:
        friend class GeneratedList;

        explicit Iterator (std::shared_ptr<const typename GeneratedList::Source> s) : source (std::move (s))
        {
            bound = source->count();
            for (auto& prepare : source->tests)
                tests.push_back (prepare());
            advance();
        }

        void advance()
        {
            current.reset();
            while (next < bound)
            {
                auto value = source->element (next++);
                if (value.has_value() && accepts (*value))
                {
                    current = std::move (value);
                    return;
                }
            }
        }

        bool accepts (const T& value) const
        {
            for (auto& test : tests)
                if (! test (value))
                    return false;
            return true;
        }

        std::shared_ptr<const typename GeneratedList::Source> source;
        std::vector<Predicate> tests;
        std::int64_t next = 0;
        std::int64_t bound = 0;
        std::optional<T> current;
    };

    Iterator begin() const { return source != nullptr ? Iterator (source) : Iterator(); }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    struct Source
    {
        Count count;
        Element element;
        std::vector<PreparePredicate> tests;
    };

    std::shared_ptr<const Source> source;
};
} // namespace bridge
