#pragma once

#include "engine/core/UndoContext.h"
#include "engine/core/VarConverter.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <type_traits>

namespace kelvo::core
{
namespace internal
{
    /** The plain storage of a CachedProperty: a bare value, for the message thread only.
        Mirrors the load/store shape of `std::atomic` so that both storages read alike. */
    template <typename T>
    class TypeSentinel
    {
    public:
        TypeSentinel() = default;
        explicit TypeSentinel (T initial) : value (std::move (initial)) {}

        const T& load() const noexcept { return value; }
        void store (T newValue) { value = std::move (newValue); }

    private:
        T value {};
    };
} // namespace internal

/** A typed, cached view of one property of a state tree.

    The cached value follows the tree: every property-changed message for this property of this
    very tree (a write, an undo, a redo, a removal) refreshes the cache and then runs `onChange`.
    Reading costs one load and never touches the tree.

    With `std::atomic` storage (bool, int and float only) the audio thread may read the value
    while the message thread writes it; with the default plain storage everything happens on
    the message thread. Writes, tree messages and `onChange` always run on the message thread.

    The owner builds it over its own node and keeps it as a member; it cannot be copied or
    moved because the tree holds a pointer to it as a listener.
*/
template <typename T, template <typename> class Storage = internal::TypeSentinel>
class CachedProperty : public juce::ValueTree::Listener
{
public:
    /** Builds the view. When the tree lacks the property the cache holds `defaultValue`; with
        `writeDefaultIfMissing` the default is also written into the tree, without undo and
        before this property listens, so `onChange` does not run for it (listeners of the tree
        and its ancestors do see the change). */
    CachedProperty (const juce::ValueTree& tree, const juce::Identifier& identifier, UndoContext* undoContext,
                    T defaultValue, bool writeDefaultIfMissing)
        : stateTree (tree),
          propertyId (identifier),
          context (undoContext),
          fallback (std::move (defaultValue)),
          cached (readFromTree())
    {
        if (writeDefaultIfMissing && stateTree.isValid() && ! stateTree.hasProperty (propertyId))
            stateTree.setProperty (propertyId, VarConverter<T>::toVar (fallback), nullptr);

        stateTree.addListener (this);
    }

    ~CachedProperty() override { stateTree.removeListener (this); }

    CachedProperty (const CachedProperty&) = delete;
    CachedProperty& operator= (const CachedProperty&) = delete;

    /** The cached value. Any thread for atomic storage, the message thread otherwise. */
    T get() const noexcept { return cached.load(); }
    operator T() const noexcept { return get(); }

    /** Writes through the tree with the given undo manager (null: not undoable); the cache and
        `onChange` are refreshed before this returns. Writing the current value of a property
        the tree already holds does nothing. Ignored on a handle that refers to no tree.
        Message thread only. */
    void setValue (const T& newValue, juce::UndoManager* undoManager)
    {
        if (! stateTree.isValid())
            return;

        if (newValue == get() && stateTree.hasProperty (propertyId))
            return;

        stateTree.setProperty (propertyId, VarConverter<T>::toVar (newValue), undoManager);
    }

    /** The undo manager a user edit of this property should write through. */
    juce::UndoManager* effectiveUndoManager() const noexcept { return core::effectiveUndoManager (context); }

    const juce::ValueTree& state() const noexcept { return stateTree; }
    const juce::Identifier& identifier() const noexcept { return propertyId; }
    UndoContext* undoContext() const noexcept { return context; }
    const T& defaultValue() const noexcept { return fallback; }

    /** Run after every refresh, also when the value did not change. Assigned by the owner. */
    std::function<void()> onChange;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& changed) override
    {
        // Ancestors also receive their children's messages: only this very node counts.
        if (changed != propertyId || tree != stateTree)
            return;

        cached.store (readFromTree());

        if (onChange)
            onChange();
    }

private:
    static constexpr bool lockFreeIfAtomic()
    {
        if constexpr (std::is_same_v<Storage<T>, std::atomic<T>>)
            return std::atomic<T>::is_always_lock_free;
        else
            return true;
    }

    static_assert (lockFreeIfAtomic(), "atomic cached properties must be lock-free for the audio thread");

    T readFromTree() const
    {
        if (const auto* stored = stateTree.getPropertyPointer (propertyId))
        {
            auto value = VarConverter<T>::fromVar (*stored);
            // A file may hold "inf" or "nan" where a number belongs: no gain, level or position
            // of the engine is meant by it, and fed on it would make the output silent or NaN.
            if constexpr (std::is_floating_point_v<T>)
                if (! std::isfinite (value))
                    return fallback;
            return value;
        }

        return fallback;
    }

    juce::ValueTree stateTree;
    juce::Identifier propertyId;
    UndoContext* context;
    T fallback;
    Storage<T> cached;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CachedProperty)
};

/** A cached property the audio thread may read. */
template <typename T>
using AtomicCachedProperty = CachedProperty<T, std::atomic>;
} // namespace kelvo::core
