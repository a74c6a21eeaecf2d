/*
 * Checks two lifetime rules: a token table vouches for an object only under the token it was
 * entered with and while it lives, and a closure with an owner does nothing once that owner is
 * gone. Both tests drop the last shared_ptr and look at what still answers.
 */
#include "toolkit/PluginInterfaceTokens.h"

#include <gtest/gtest.h>

namespace
{
// The addresses of these two are the tokens. Their values are equal, so a comparison by content
// could not tell them apart.
const char tokenOfOnePlugin = 0;
const char tokenOfAnother = 0;

TEST (PluginInterfaceTokens, AnObjectVerifiesOnlyWithItsOwnTokenAndOnlyWhileItLives)
{
    auto object = std::make_shared<UiObject>();
    auto other = std::make_shared<UiObject>();
    toolkit::PluginInterfaceTokens::enter (object, &tokenOfOnePlugin);

    EXPECT_TRUE (toolkit::PluginInterfaceTokens::verify (*object, &tokenOfOnePlugin));
    EXPECT_FALSE (toolkit::PluginInterfaceTokens::verify (*object, &tokenOfAnother));
    EXPECT_FALSE (toolkit::PluginInterfaceTokens::verify (*other, &tokenOfOnePlugin));

    // The table does not keep its objects alive.
    std::weak_ptr<UiObject> watch = object;
    const UiObject* address = object.get();
    object.reset();
    EXPECT_TRUE (watch.expired());

    // A new object at the same address is not the entered one.
    auto successor = std::make_shared<UiObject>();
    // The allocator decides whether the address is used again, so the check runs only when it was.
    if (successor.get() == address)
    {
        EXPECT_FALSE (toolkit::PluginInterfaceTokens::verify (*successor, &tokenOfOnePlugin));
    }
}

TEST (ToolkitClosure, AGuardedClosureRunsOnlyWhileItsOwnerLives)
{
    int runs = 0;
    auto owner = std::make_shared<int> (0);
    const toolkit::Closure guarded (std::weak_ptr<const void> (owner), [&] { ++runs; });
    const toolkit::Closure unguarded ([&] { ++runs; });

    guarded();
    unguarded();
    EXPECT_EQ (runs, 2);
    EXPECT_TRUE (guarded.ownerAlive());

    owner.reset();
    guarded();
    unguarded();
    EXPECT_EQ (runs, 3);
    EXPECT_FALSE (guarded.ownerAlive());
    EXPECT_TRUE (unguarded.ownerAlive());
}
} // namespace
