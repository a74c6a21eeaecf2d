/*
 * Checks how edit commands are bracketed for the engine: a scope opens a named undo step and a
 * notification batch, and leaving the scope ends the batch, whether by falling through, by an
 * early return or by an exception. A nested scope adds no calls, leaving the bracket to the
 * command around it. The tests compare the calls recorded by the shared fake engine, which the
 * fixture resets before and after each test.
 */
#include "ui/bridge/Bound.h"
#include "ui/editing/TransactionScope.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

class EditTransactions : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    const bridge::Handle<MixHandle> mix { reinterpret_cast<MixHandle> (std::uintptr_t { 0x1000 }) };
};

// A command shaped as the edit commands are: its calls inside the bracket, an early return.
void moveCommand (bridge::Handle<MixHandle> mix, bool nested, bool returnEarly)
{
    // Declared before the first engine call and kept to the end of the function, so its destructor
    // closes the batch on both ways out.
    editing::TransactionScope scope (mix, editing::undoName::moveItems, nested);
    // The count is not used; the call is there to leave a trace in the record, showing that work
    // falls inside the bracket.
    MIXWELL_ENGINE (mix_nrOfClips) (mix);
    if (returnEarly)
        return;
    MIXWELL_ENGINE (mix_sortClips) (mix);
}
} // namespace

TEST_F (EditTransactions, ACommandIsBracketedInTheCallOrder)
{
    struct Case
    {
        const char* name;
        bool nested, returnEarly;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { "whole",
          false,
          false,
          { "mix_beginNewTransaction(0x1000, Move items)", "mix_startNotificationIgnoreState(0x1000)", "mix_nrOfClips(0x1000)",
            "mix_sortClips(0x1000)", "mix_endNotificationIgnoreState(0x1000)" } },
        { "early return",
          false,
          true,
          { "mix_beginNewTransaction(0x1000, Move items)", "mix_startNotificationIgnoreState(0x1000)", "mix_nrOfClips(0x1000)",
            "mix_endNotificationIgnoreState(0x1000)" } },
        { "nested", true, false, { "mix_nrOfClips(0x1000)", "mix_sortClips(0x1000)" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeEngine::instance().reset();
        moveCommand (mix, c.nested, c.returnEarly);
        // Compares the whole record, not a selection of names, so an extra or misplaced call fails
        // the case too.
        EXPECT_EQ (FakeEngine::instance().calls(), c.calls);
    }
}

TEST_F (EditTransactions, AThrownErrorStillEndsTheBatch)
{
    // The batch lives inside the throwing block, so unwinding destroys it before the exception is
    // caught. Used alone, it ends the batch without having opened an undo step.
    EXPECT_THROW (
        {
            editing::NotificationBatch batch (mix);
            throw std::runtime_error ("interrupted");
        },
        std::runtime_error);
    EXPECT_EQ (FakeEngine::instance().callNames(),
               (std::vector<std::string> { "mix_startNotificationIgnoreState", "mix_endNotificationIgnoreState" }));
}

TEST_F (EditTransactions, NamesArePassedAsUtf8IncludingTheEmptyOne)
{
    editing::beginEditTransaction (mix, QString::fromUtf8 (editing::undoName::removePrefix) + editing::undoName::clip);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Remove clip");
    editing::beginEditTransaction (mix, QString::fromUtf8 ("Umbenennen – ü"));
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Umbenennen – ü");
    // A default-constructed QString is null, not merely empty, and still has to reach the engine
    // as a text of length zero.
    editing::beginEditTransaction (mix, QString());
    EXPECT_EQ (FakeEngine::instance().calls().back(), "mix_beginNewTransaction(0x1000, )") << "an empty text, not null";
}
