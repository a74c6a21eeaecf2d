#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kelvo::core
{
/** Base of listener objects that a model object owns, such as the change forwarders that carry
    the model's events to the user interface. L is the model's listener interface. */
template <typename L>
class OwnedListener : public L
{
public:
    ~OwnedListener() override = default;
};

/** Owns listener objects and keeps them registered in a model object's `juce::ListenerList`.

    The listener list must outlive this object (declare it first). Message thread only, like
    the listener list itself; a listener removed here while the list is calling out is skipped
    by that call.
*/
template <typename L>
class OwnedListenerList
{
public:
    explicit OwnedListenerList (juce::ListenerList<L>& listenersToFeed) : listeners (listenersToFeed) {}

    /** Unregisters every owned listener in order of addition, then destroys them, the last
        added first: no listener is called while its neighbours are being destroyed. */
    ~OwnedListenerList()
    {
        for (auto& owned : ownedListeners)
            listeners.remove (owned.get());

        while (! ownedListeners.empty())
            ownedListeners.pop_back();
    }

    OwnedListenerList (const OwnedListenerList&) = delete;
    OwnedListenerList& operator= (const OwnedListenerList&) = delete;

    /** Takes ownership of `listenerToOwn` and registers it. Handing over an object that this
        list already owns changes nothing: it stays registered once and owned once. */
    void add (OwnedListener<L>* listenerToOwn)
    {
        if (listenerToOwn == nullptr || owns (listenerToOwn))
            return;

        ownedListeners.emplace_back (listenerToOwn);
        listeners.add (listenerToOwn);
    }

    /** Unregisters and destroys the owned listeners of type Forwarder for which
        `shouldRemove (Forwarder&)` holds; the others keep their order. */
    template <typename Forwarder = OwnedListener<L>, typename Predicate>
    void removeIf (Predicate&& shouldRemove)
    {
        std::vector<std::unique_ptr<OwnedListener<L>>> doomed;

        for (auto it = ownedListeners.begin(); it != ownedListeners.end();)
        {
            auto* forwarder = dynamic_cast<Forwarder*> (it->get());

            if (forwarder != nullptr && shouldRemove (*forwarder))
            {
                listeners.remove (it->get());
                doomed.push_back (std::move (*it));
                it = ownedListeners.erase (it);
            }
            else
            {
                ++it;
            }
        }

        // Destroyed only once the bookkeeping is consistent, in case a destructor calls back.
        doomed.clear();
    }

    bool owns (const OwnedListener<L>* listener) const noexcept
    {
        return std::any_of (ownedListeners.begin(), ownedListeners.end(),
                            [listener] (const auto& owned) { return owned.get() == listener; });
    }

    bool isEmpty() const noexcept { return ownedListeners.empty(); }
    size_t size() const noexcept { return ownedListeners.size(); }

private:
    juce::ListenerList<L>& listeners;
    std::vector<std::unique_ptr<OwnedListener<L>>> ownedListeners;
};
} // namespace kelvo::core
