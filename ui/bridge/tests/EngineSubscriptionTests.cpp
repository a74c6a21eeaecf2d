/*
 * Runs the subscription classes against a fake engine that logs its calls as text and a fake
 * closure registry that can fire, post or drop what was registered with it. A typical test
 * subscribes a view, lets the registry report a change, steps the frame clock by hand and then
 * reads the view's log, so a refresh shows up after a frame and not straight after the change.
 * Both fakes are process-wide instances, which is why the fixture resets them around the tests.
 * The playlist tests go another way: one assigned callback and a notifier that is told at once,
 * with no frame in between.
 */
#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/PlaylistChangeEntry.h"
#include "ui/bridge/PlaylistSubscription.h"
#include "ui/kit/Notifier.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using bridge::EngineSubscription;
using bridge::Handle;
using uitest::FakeChangeClosures;
using uitest::FakeEngine;

// Makes a handle from an invented number. The integer is cast straight to Tag, so Tag has to be a
// type such as a pointer; the tests use the address for comparing, counting and printing.
template <typename Tag>
Handle<Tag> fakeHandle (std::uintptr_t address)
{
    return Handle<Tag> (reinterpret_cast<Tag> (address));
}

// Builds the text a logged engine call is compared with. For example call ("f", 0x1000, { 7, 8 })
// gives "f(0x1000, 7, 8)" where the stream prints pointers in that form. The object is streamed as
// a pointer and the keys as decimal numbers, so a change to the log's format has to be followed
// here.
std::string call (const char* name, std::uintptr_t object, const std::vector<std::int64_t>& keys)
{
    std::ostringstream out;
    out << name << "(" << reinterpret_cast<const void*> (object);
    for (const auto key : keys)
        out << ", " << key;
    out << ")";
    return out.str();
}

// A view as the subscriptions see it: a guard that ends with it, and a log of its refreshes.
struct FakeView
{
    // The number inside has no meaning; what counts is how long the pointer lives. Resetting it is
    // how a test ends a view, so a subscription must not keep it alive.
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    std::vector<std::string> refreshed;

    // The closure holds a pointer to this view and its own copy of the name. The view must
    // therefore stay where it is and outlive each refresh that can still run.
    EngineSubscription::Refresh refresh (std::string name)
    {
        return [this, name] { refreshed.push_back (name); };
    }
};

// Local subscriptions of a test body are destroyed before TearDown runs, whereas the frame clock
// and the view, being members, live until after it. Unregister calls made by those destructors
// thus still find the registry as the test left it.
class EngineSubscriptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        FakeChangeClosures::instance().reset();
    }
    void TearDown() override { FakeChangeClosures::instance().reset(); }

    std::vector<std::string> calls() const { return FakeEngine::instance().calls(); }

    // Time moves only when a test calls frame(), which lets a test look at the state between a
    // change and its refresh.
    uitest::ManualFrameClock frames;
    FakeView view;
};

// Distinct invented addresses, so log lines and registration counts of one object cannot be
// mistaken for another's.
constexpr std::uintptr_t clipA = 0x1000, clipB = 0x2000, mixM = 0x3000;

TEST_F (EngineSubscriptions, AClipViewKeepsItsSubscriptionForTheSameClipAndMovesForAnother)
{
    EngineSubscription subscription (view.guard);
    subscription.subscribeToClip (fakeHandle<MixClipHandle> (clipA), view.refresh ("clip"));
    // The identities are read once, after the first clip, and reused in the expectations for the
    // second clip. They belong to the subscription and do not change when it moves to another
    // object.
    const auto first = subscription.identity (0), second = subscription.identity (1);
    EXPECT_NE (first, second);
    EXPECT_EQ (calls(), (std::vector<std::string> { call ("mixClip_registerChangeClosure", clipA, { first, second }) }));

    // Clears the call log but leaves the closure registry alone, so the registration on the first
    // clip still stands while the log starts empty.
    FakeEngine::instance().reset();
    subscription.subscribeToClip (fakeHandle<MixClipHandle> (clipA), view.refresh ("clip"));
    EXPECT_TRUE (calls().empty()) << "the same clip changes nothing";

    subscription.subscribeToClip (fakeHandle<MixClipHandle> (clipB), view.refresh ("clip"));
    EXPECT_EQ (calls(), (std::vector<std::string> { call ("mixClip_unregisterChangeClosure", clipA, { first }),
                                                    call ("mixClip_registerChangeClosure", clipB, { first, second }) }))
        << "one unregister by callback 1's identity, then one register, with the same identities";
    EXPECT_EQ (FakeChangeClosures::instance().registrations (reinterpret_cast<void*> (clipA)), 0);
    EXPECT_EQ (FakeChangeClosures::instance().registrations (reinterpret_cast<void*> (clipB)), 1);

    // Only the new clip's changes reach the view.
    FakeChangeClosures::instance().change (reinterpret_cast<void*> (clipB), 0);
    FakeChangeClosures::instance().change (reinterpret_cast<void*> (clipB), 1);
    frames.frame();
    EXPECT_EQ (view.refreshed, std::vector<std::string> { "clip" }) << "the second clip callback does nothing";

    // Only the clip subscribed to is ever unsubscribed from.
    FakeEngine::instance().reset();
    // The subscription now holds the second clip, so a request naming the first one must change
    // nothing. Without that comparison a late request for an old clip would end the current
    // subscription.
    subscription.unsubscribeFromClip (fakeHandle<MixClipHandle> (clipA));
    EXPECT_TRUE (calls().empty());
    EXPECT_TRUE (subscription.isSubscribed());

    // A configuration without a clip ends the subscription.
    subscription.subscribeToClip ({}, view.refresh ("clip"));
    EXPECT_EQ (calls().back(), call ("mixClip_unregisterChangeClosure", clipB, { first }));
    EXPECT_FALSE (subscription.isSubscribed());
}

TEST_F (EngineSubscriptions, ACallbackOnlyRequestsTheRefreshWhichRunsOnceAtTheNextFrameInOrder)
{
    EngineSubscription subscription (view.guard);
    subscription.subscribeToMix (fakeHandle<MixHandle> (mixM), view.refresh ("items"), view.refresh ("ranges"),
                                 view.refresh ("timeline"));
    auto& engine = FakeChangeClosures::instance();
    const auto* mix = reinterpret_cast<void*> (mixM);

    // Events 1, 0, 1 leave two pending requests, because the second 1 joins the one already
    // waiting. "ranges" (event 1) then runs before "items" (event 0): the order of the requests
    // decides, not the order in which the refreshes were passed.
    engine.change (mix, 1);
    engine.change (mix, 0);
    engine.change (mix, 1);
    EXPECT_TRUE (view.refreshed.empty()) << "nothing runs inside the engine's call";
    EXPECT_EQ (frames.pendingRequests(), 2);

    frames.frame();
    EXPECT_EQ (view.refreshed, (std::vector<std::string> { "ranges", "items" }))
        << "each callback's refresh once, in the order first requested";
    // A further frame without a change shows that the requests were used up; the count stays at 2.
    frames.frame();
    EXPECT_EQ (view.refreshed.size(), 2u);
}

TEST_F (EngineSubscriptions, AMixSubscriptionEndsByTheCallbackTheEngineCompares)
{
    struct Case
    {
        const char* view;
        EngineSubscription::MixEnd end;
        // Index of the identity expected in the unregister call: 0 for byFirst, 1 for bySecond.
        int namingCallback;
    };
    const Case cases[] = {
        { "tempo target marker (event 3 only)", EngineSubscription::MixEnd::byFirst, 0 },
        { "editor canvas", EngineSubscription::MixEnd::bySecond, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.view);
        FakeEngine::instance().reset();
        // Declared outside the inner block because the value is needed after the subscription is
        // gone, while it can be read only as long as the subscription exists.
        std::int64_t expected = 0;
        {
            // Leaving this block destroys the subscription, and that is what makes the unregister
            // call checked below; there is no explicit unsubscribe.
            EngineSubscription subscription (view.guard);
            // The first two refreshes are empty, yet the subscription is ended by the identity of
            // callback 0 or 1. An event without a refresh still has an identity that the engine
            // can compare.
            subscription.subscribeToMix (fakeHandle<MixHandle> (mixM), {}, {}, view.refresh ("timeline"), c.end);
            expected = subscription.identity (c.namingCallback);
        }
        EXPECT_EQ (calls().back(), call ("mix_unregisterChangeClosures", mixM, { expected }));
        EXPECT_EQ (FakeChangeClosures::instance().registrations (reinterpret_cast<void*> (mixM)), 0);
    }
}

TEST_F (EngineSubscriptions, IntervalViewsRefreshOnlyForTheirEvent)
{
    constexpr std::uintptr_t interval = 0x4000;
    FakeView properties, position;
    // Two subscriptions share one interval, each leaving out the refresh of the other's event.
    // Event 0 must reach just the properties view and event 1 just the position view.
    EngineSubscription ofProperties (properties.guard), ofPosition (position.guard);
    ofProperties.subscribeToInterval (fakeHandle<StructureIntervalHandle> (interval), properties.refresh ("own"), {});
    ofPosition.subscribeToInterval (fakeHandle<StructureIntervalHandle> (interval), {}, position.refresh ("range"));

    FakeChangeClosures::instance().change (reinterpret_cast<void*> (interval), 1);   // moved on the mix
    frames.frame();
    EXPECT_TRUE (properties.refreshed.empty());
    EXPECT_EQ (position.refreshed, std::vector<std::string> { "range" });

    FakeChangeClosures::instance().change (reinterpret_cast<void*> (interval), 0);   // renamed
    frames.frame();
    EXPECT_EQ (properties.refreshed, std::vector<std::string> { "own" });
    EXPECT_EQ (position.refreshed.size(), 1u);

    ofPosition.unsubscribeFromInterval (fakeHandle<StructureIntervalHandle> (interval));
    EXPECT_EQ (calls().back(), call ("structureInterval_unregisterChangeClosure", interval, { ofPosition.identity (0) }))
        << "ends by its first callback";
    // The registration that remains is that of the properties view; ending one subscription must
    // not take the other's closure with it.
    EXPECT_EQ (FakeChangeClosures::instance().registrations (reinterpret_cast<void*> (interval)), 1);
}

TEST_F (EngineSubscriptions, NothingReachesAnEndedViewOrSubscription)
{
    constexpr std::uintptr_t transition = 0x5000;
    auto& engine = FakeChangeClosures::instance();
    const auto* object = reinterpret_cast<void*> (transition);

    // A closure the engine posted before the view ended runs after it.
    {
        // Held by pointer so that it can be destroyed between the posting of a closure and its
        // run.
        auto subscription = std::make_unique<EngineSubscription> (view.guard);
        subscription->subscribeToTransition (fakeHandle<MixClipTransitionHandle> (transition), view.refresh ("transition"));
        const auto posted = engine.post (object, 0);
        ASSERT_NE (posted, nullptr);
        subscription.reset();
        // The closure runs with its subscription already gone. It must not touch that object, and
        // it must not even request a refresh, hence no pending request below.
        FakeChangeClosures::run (posted);
        EXPECT_EQ (frames.pendingRequests(), 0);
    }

    // The view ends while the engine still holds its closures (a view that never unsubscribed).
    {
        // This block uses its own guard because it ends the view halfway, while the fixture's
        // guard has to last for the next block. The subscription itself stays alive and
        // registered, so the guard alone has to stop the refreshes: the one requested before the
        // reset and the one after it.
        auto guard = std::make_shared<int> (0);
        std::vector<std::string> refreshed;
        EngineSubscription subscription (guard);
        subscription.subscribeToTransition (fakeHandle<MixClipTransitionHandle> (transition),
                                            [&refreshed] { refreshed.push_back ("transition"); });
        engine.change (object, 0);   // requested while the view lived
        guard.reset();
        engine.change (object, 0);
        frames.frame();
        EXPECT_TRUE (refreshed.empty());
    }

    // A refresh requested before the end does not run after it.
    {
        EngineSubscription subscription (view.guard);
        subscription.subscribeToTransition (fakeHandle<MixClipTransitionHandle> (transition), view.refresh ("transition"));
        engine.change (object, 0);
        // Here the guard is still alive, so it is the end of the subscription that has to discard
        // the pending request.
        subscription.unsubscribe();
        frames.frame();
    }
    // Covers the first and the last block, which log into the fixture's view; the middle block
    // checked its own list.
    EXPECT_TRUE (view.refreshed.empty());
    EXPECT_EQ (frames.pendingRequests(), 0);
}

TEST_F (EngineSubscriptions, ClosuresTheEngineDroppedAreNotUnregistered)
{
    // The clip went with its forwarders (its mix was unloaded): its handle may be freed.
    EngineSubscription subscription (view.guard);
    subscription.subscribeToClip (fakeHandle<MixClipHandle> (clipA), view.refresh ("clip"));
    // Drops the closures from the engine's side, without an unregister call from the subscription.
    // The subscription has to notice this, or the next subscribe would pass the old clip's handle
    // to the engine.
    FakeChangeClosures::instance().destroy (reinterpret_cast<void*> (clipA));
    FakeEngine::instance().reset();

    subscription.subscribeToClip (fakeHandle<MixClipHandle> (clipB), view.refresh ("clip"));
    subscription.unsubscribe();
    EXPECT_EQ (FakeEngine::instance().callNames(),
               (std::vector<std::string> { "mixClip_registerChangeClosure", "mixClip_unregisterChangeClosure" }));
    EXPECT_EQ (calls().back(), call ("mixClip_unregisterChangeClosure", clipB, { subscription.identity (0) }))
        << "only the clip still held is unregistered";
}

TEST_F (EngineSubscriptions, IdentitiesAreDistinctAcrossSubscriptions)
{
    EngineSubscription one (view.guard), two (view.guard);
    // Two subscriptions with three identities each give six values. Sorting brings equal ones next
    // to each other, so adjacent_find reaches the end only if there is no duplicate. Views of the
    // same object are told apart by these values when one of them unregisters.
    std::vector<std::int64_t> seen;
    for (const auto* s : { &one, &two })
        for (int i = 0; i < 3; ++i)
            seen.push_back (s->identity (i));
    std::sort (seen.begin(), seen.end());
    EXPECT_EQ (std::adjacent_find (seen.begin(), seen.end()), seen.end());
}

// Connects the playlist entry point to a notifier owned by the test and counts how often it is
// told. The base SetUp goes first, so the fakes are reset before anything is attached.
class PlaylistCallbacks : public EngineSubscriptions
{
protected:
    void SetUp() override
    {
        EngineSubscriptions::SetUp();
        bridge::PlaylistChangeEntry::attach (&contentChanged);
        listening = contentChanged.listen ([this] { ++notices; });
    }
    void TearDown() override
    {
        // The entry point keeps the attached notifier beyond a single test, and this one is a
        // member that dies with the fixture. It has to be detached before that, or a later
        // playlist change would reach a destroyed object.
        bridge::PlaylistChangeEntry::attach (nullptr);
        EngineSubscriptions::TearDown();
    }

    kit::Notifier contentChanged;
    // Declared after the notifier and so destroyed before it.
    kit::Listening listening;
    int notices = 0;
};

constexpr std::uintptr_t libraryPlaylist = 0x6000, decksPlaylist = 0x7000;

TEST_F (PlaylistCallbacks, TheLaterAssignmentStandsAndTheEarlierViewsClearKeepsIt)
{
    auto& engine = FakeChangeClosures::instance();
    // Held by pointer so that the earlier view can end while the later one lives on.
    auto earlier = std::make_unique<bridge::PlaylistSubscription>();
    bridge::PlaylistSubscription later;
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // key has this prefix.
    EXPECT_EQ (earlier->key().rfind ("playlist-view-", 0), 0u);
    EXPECT_NE (earlier->key(), later.key());

    earlier->assign (fakeHandle<PlaylistHandle> (libraryPlaylist));
    // There is one assignment for the whole engine, so this call replaces the earlier one instead
    // of adding to it.
    later.assign (fakeHandle<PlaylistHandle> (decksPlaylist));
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("playlist_assignChangeCallback"), later.key());

    engine.changePlaylist (reinterpret_cast<void*> (libraryPlaylist));
    EXPECT_EQ (notices, 0) << "the earlier playlist is no longer reported";
    engine.changePlaylist (reinterpret_cast<void*> (decksPlaylist));
    EXPECT_EQ (notices, 1) << "the entry point tells playlistContentChanged at once";

    // Fetched before the reset, since the expected clear call must name the key of a view that no
    // longer exists by then.
    const auto earlierKey = earlier->key();
    earlier.reset();
    std::ostringstream cleared;
    cleared << "playlist_clearChangeCallback(" << reinterpret_cast<const void*> (libraryPlaylist) << ", " << earlierKey << ")";
    // The ending view does send its clear, with its own playlist and key. The assignment stands
    // because it carries the later view's key, which does not match.
    EXPECT_EQ (calls().back(), cleared.str());
    ASSERT_TRUE (engine.playlistAssignment().has_value());
    EXPECT_EQ (engine.playlistAssignment()->key, later.key());
    EXPECT_EQ (bridge::PlaylistChangeEntry::assignedPlaylist(), fakeHandle<PlaylistHandle> (decksPlaylist));
    engine.changePlaylist (reinterpret_cast<void*> (decksPlaylist));
    EXPECT_EQ (notices, 2);
}

TEST_F (PlaylistCallbacks, TheServicesOwnEditsOfAnUnassignedPlaylistAreToldOnce)
{
    bridge::PlaylistSubscription decks;
    decks.assign (fakeHandle<PlaylistHandle> (decksPlaylist));

    bridge::PlaylistChangeEntry::editedByService (fakeHandle<PlaylistHandle> (libraryPlaylist));
    EXPECT_EQ (notices, 1) << "the engine reports only the assigned playlist";
    // Telling here as well would count one edit twice, as the engine reports changes of the
    // assigned playlist. The count therefore stays at 1.
    bridge::PlaylistChangeEntry::editedByService (fakeHandle<PlaylistHandle> (decksPlaylist));
    EXPECT_EQ (notices, 1) << "the engine tells the assigned one itself";

    decks.clear();
    bridge::PlaylistChangeEntry::editedByService (fakeHandle<PlaylistHandle> (decksPlaylist));
    EXPECT_EQ (notices, 2) << "after its clear no playlist is reported by the engine";
}

TEST_F (PlaylistCallbacks, TheEntryWithoutItsServiceLogsOneLine)
{
    bridge::PlaylistChangeEntry::attach (nullptr);
    ::testing::internal::CaptureStderr();
    // address() returns the function the engine would call, and the second pair of parentheses
    // calls it. The test's listener is still there, but the entry is detached from its notifier,
    // so the count stays at 0.
    bridge::PlaylistChangeEntry::address()();
    EXPECT_EQ (::testing::internal::GetCapturedStderr(),
               "Mixwell: a playlist changed before the playlist library service exists\n");
    EXPECT_EQ (notices, 0);
}
} // namespace
