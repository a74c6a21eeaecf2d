/*
 * Checks a preference store through its file as well as its getters: what survives a reopen, what
 * is kept of a damaged file, in which order a save syncs and renames, and how a store opened off
 * the GUI thread is delivered. Each test has a folder of its own and usually writes through one
 * store and reads through a second. Saves run on the store's own thread, so a flush or the store's
 * destruction has to come before the file is examined.
 */
#include "toolkit/PreferenceStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep runs side by side out of each other's files. The
        // folder is emptied before the test as well as after it, so a run that broke off leaves
        // nothing behind for the next.
        folder = fs::temp_directory_path() / ("mixwell-prefs-" + std::to_string (::getpid()) + "-"
                                              + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all (folder);
        fs::create_directories (folder);
        file = folder / "ui_preferences.json";
    }
    void TearDown() override { fs::remove_all (folder); }

    // The temporary stream is closed at the end of the statement, so the text is in the file when
    // this returns.
    void writeFile (const fs::path& target, const std::string& text) { std::ofstream (target) << text; }

    // A file that cannot be opened reads as an empty string.
    static std::string readFile (const fs::path& source)
    {
        std::ifstream stream (source);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    fs::path folder, file;
};

// Gives up after five seconds and returns the condition's last state, so a callback that does not
// come fails the test instead of hanging it.
bool processEventsUntil (const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (! condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents (QEventLoop::AllEvents, 5);
    return condition();
}
} // namespace

TEST_F (PreferenceStoreTest, FourKindsSurviveAReopenAndAnotherKindReadsAbsent)
{
    {
        auto store = toolkit::PreferenceStore::load (file);
        store->setBool ("flag", true);
        store->setInt ("division", 16);
        // 2^52 does not fit in 32 bits but is still exact in a double, so it must come through
        // whole even where JSON numbers are held as doubles.
        store->setInt ("large", int64_t { 1 } << 52);
        store->setDouble ("height", 212.5);
        store->setString ("path", "/tmp/Café ∆");
    }   // destruction is the quit: the last write is flushed

    auto store = toolkit::PreferenceStore::load (file);
    EXPECT_EQ (store->getBool ("flag"), true);
    EXPECT_EQ (store->getInt ("division"), 16);
    EXPECT_EQ (store->getInt ("large"), int64_t { 1 } << 52);
    // 212.5 has an exact binary form, so the comparison can ask for equality.
    EXPECT_EQ (store->getDouble ("height"), 212.5);
    EXPECT_EQ (store->getString ("path"), "/tmp/Café ∆");

    // Each key answers only for its own kind, also after the round trip (an Int is no Double).
    EXPECT_EQ (store->getInt ("flag"), std::nullopt);
    EXPECT_EQ (store->getDouble ("division"), std::nullopt);
    EXPECT_EQ (store->getBool ("path"), std::nullopt);
    EXPECT_EQ (store->getString ("height"), std::nullopt);
    EXPECT_EQ (store->getBool ("never written"), std::nullopt);

    // The kind is written beside the value, which is how 16 is still known as an Int after a
    // reopen.
    EXPECT_NE (readFile (file).find (R"("kind": "Int")"), std::string::npos) << readFile (file);
}

TEST_F (PreferenceStoreTest, AReadAfterAWriteSeesItAndRemovalReachesTheFile)
{
    auto store = toolkit::PreferenceStore::load (file);
    store->setString ("export_quality", "320 Kb/s");
    EXPECT_EQ (store->getString ("export_quality"), "320 Kb/s");   // no wait for the saver
    store->setBool ("kept", false);
    store->flush();
    EXPECT_NE (readFile (file).find ("export_quality"), std::string::npos);

    // The key is known to be in the file by now, so its absence after the next flush is the work
    // of the removal.
    store->remove ("export_quality");
    EXPECT_FALSE (store->contains ("export_quality"));
    store->flush();
    EXPECT_EQ (readFile (file).find ("export_quality"), std::string::npos);
    // A save goes through a temporary file that is renamed over the target, so a finished one
    // leaves no such file.
    EXPECT_FALSE (fs::exists (folder / "ui_preferences.json.tmp"));

    // A stored false differs from an absent key: an empty optional would not compare equal to
    // false.
    EXPECT_EQ (toolkit::PreferenceStore::load (file)->getBool ("kept"), false);
}

TEST_F (PreferenceStoreTest, AMissingFileAndFolderStartEmptyAndTheFolderIsMadeOnSave)
{
    // Neither of the two folders in between exists. Loading must do without them, and the save at
    // the end of the scope makes both.
    const auto nested = folder / "new" / "root" / "ui_preferences.json";
    {
        auto store = toolkit::PreferenceStore::load (nested);
        EXPECT_FALSE (store->contains ("anything"));
        store->setInt ("timelineBeatsDivision", 8);
    }
    EXPECT_EQ (toolkit::PreferenceStore::load (nested)->getInt ("timelineBeatsDivision"), 8);
}

TEST_F (PreferenceStoreTest, ABadFileIsSetAsideWithTheLineAndItsSoundEntriesKept)
{
    struct Case
    {
        const char* name;
        std::string text;
        // True where the text is a JSON object, so that the good entry is taken over although x is
        // dropped.
        bool keepsGood;
    };
    const std::string good = R"("good": {"kind": "Int", "value": 8})";
    // The first three texts give no JSON object at all, so nothing can be kept from them. In the
    // other four only x breaks the pairing of a kind with a fitting value.
    const Case cases[] = {
        { "not JSON", "{\"good\": {\"kind\": \"Int\", \"value\": 8", false },
        { "empty", "", false },
        { "an array", "[1, 2]", false },
        { "unknown kind", "{" + good + R"(, "x": {"kind": "Colour", "value": 1}})", true },
        { "value of another kind", "{" + good + R"(, "x": {"kind": "Bool", "value": "yes"}})", true },
        { "fractional Int", "{" + good + R"(, "x": {"kind": "Int", "value": 2.5}})", true },
        { "bare value", "{" + good + R"(, "x": true})", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the copy set aside by the previous case, so that the check below sees the one
        // made now.
        fs::remove (folder / "ui_preferences.json.bad");
        writeFile (file, c.text);

        ::testing::internal::CaptureStderr();
        {
            auto store = toolkit::PreferenceStore::load (file);
            EXPECT_EQ (store->getInt ("good"), c.keepsGood ? std::optional<int64_t> (8) : std::nullopt);
            EXPECT_FALSE (store->contains ("x"));
        }
        const auto log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE (log.find ("Mixwell: preferences could not be read; starting with defaults\n"), std::string::npos) << log;
        // The text is set aside unchanged, so entries that were dropped can still be recovered by
        // hand.
        EXPECT_EQ (readFile (folder / "ui_preferences.json.bad"), c.text);

        // The next start reads cleanly, with what was kept.
        ::testing::internal::CaptureStderr();
        // The first store has been destroyed and so has flushed; the good entry must be in the new
        // file although the test itself wrote nothing through the store.
        auto reopened = toolkit::PreferenceStore::load (file);
        EXPECT_EQ (::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ (reopened->getInt ("good"), c.keepsGood ? std::optional<int64_t> (8) : std::nullopt);
        // The store goes before its file, because its destruction may still write.
        reopened.reset();
        fs::remove (file);
    }
}

TEST_F (PreferenceStoreTest, ANonFiniteDoubleIsReadThisRunButNeverBreaksTheFile)
{
    {
        auto store = toolkit::PreferenceStore::load (file);
        // JSON has no number for NaN, so this value stays in memory for the run and is left out of
        // the file, while the 300.0 beside it is saved as usual.
        store->setDouble ("mixClipLaneMaxHeight", std::nan (""));
        store->setDouble ("mixEditorBottomPanelHeight", 300.0);
        // NaN is not equal even to itself, so the value is tested with isnan.
        EXPECT_TRUE (std::isnan (*store->getDouble ("mixClipLaneMaxHeight")));
    }
    ::testing::internal::CaptureStderr();
    auto store = toolkit::PreferenceStore::load (file);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE (store->contains ("mixClipLaneMaxHeight"));
    EXPECT_EQ (store->getDouble ("mixEditorBottomPanelHeight"), 300.0);
}

namespace
{
    /** What each sync of a save saw: the path synced, the file's content and the synced
        file's content at that moment. Written by the store's saver thread while the test
        waits in flush(). */
    struct SyncSeen
    {
        fs::path path;
        std::string fileContent;
        std::string syncedContent;
    };
    // The sync function receives nothing but a descriptor, so what it watches, records and returns
    // goes through these globals. The test sets them before it loads a store and reads them after
    // that store is gone, so they need no lock.
    fs::path watchedFile;
    std::vector<SyncSeen> syncsSeen;
    int syncResult = 0;

    std::string contentOf (const fs::path& path)
    {
        std::ifstream stream (path);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    int recordingSync (int descriptor)
    {
        std::error_code error;
        // A descriptor does not carry its path, so the link under /proc tells which file or folder
        // was synced; this works on Linux. With the error argument a failed lookup gives an empty
        // path and does not throw on the saver's thread.
        const auto synced = fs::read_symlink ("/proc/self/fd/" + std::to_string (descriptor), error);
        syncsSeen.push_back ({ synced, contentOf (watchedFile), fs::is_regular_file (synced) ? contentOf (synced) : "" });
        return syncResult;
    }
} // namespace

// A rename can reach the disk before the bytes of the renamed file do: without a sync of the
// file first, a power cut after the save leaves an empty preferences file.
TEST_F (PreferenceStoreTest, ASaveSyncsItsBytesBeforeTheRenameAndTheFolderAfterIt)
{
    writeFile (file, R"({"kept": {"kind": "Bool", "value": true}})");
    const auto before = readFile (file);
    watchedFile = file;
    // The function is set for the class and not for one store, so the previous one is kept and put
    // back at the end for the tests that follow.
    const auto previous = toolkit::PreferenceStore::exchangeSyncFunction (&recordingSync);

    // The sync reports success in the first round and failure in the second.
    for (const int result : { 0, -1 })
    {
        SCOPED_TRACE (result);
        syncsSeen.clear();
        syncResult = result;
        ::testing::internal::CaptureStderr();
        {
            auto store = toolkit::PreferenceStore::load (file);
            store->setInt ("timelineBeatsDivision", 16);
            store->flush();
        }
        const auto errors = ::testing::internal::GetCapturedStderr();

        ASSERT_FALSE (syncsSeen.empty());
        // At the first sync the target still has its old bytes while the synced file already has
        // the new key, so the rename has not happened yet.
        EXPECT_EQ (syncsSeen[0].fileContent, before);
        EXPECT_NE (syncsSeen[0].syncedContent.find ("timelineBeatsDivision"), std::string::npos);
        EXPECT_FALSE (fs::exists (folder / "ui_preferences.json.tmp"));
        if (result == 0)
        {
            // The second sync is of the folder and sees the new content under the target's name.
            // It comes after the rename because it is what makes the rename itself last.
            ASSERT_EQ (syncsSeen.size(), 2u);
            EXPECT_EQ (syncsSeen[1].path, folder);
            EXPECT_NE (syncsSeen[1].fileContent.find ("timelineBeatsDivision"), std::string::npos);
            EXPECT_EQ (errors, "");
        }
        else
        {
            // A save whose bytes may not have reached the device never replaces the file.
            EXPECT_EQ (syncsSeen.size(), 1u);
            EXPECT_EQ (readFile (file), before);
            EXPECT_NE (errors.find ("preferences could not be saved"), std::string::npos);
        }
        // The successful round replaced the file, so it is put back for both rounds to start from
        // the same content.
        writeFile (file, before);
    }
    toolkit::PreferenceStore::exchangeSyncFunction (previous);
}

TEST_F (PreferenceStoreTest, PendingStoreOpensOffTheGuiThreadAndAnswersOnIt)
{
    writeFile (file, R"({"importedAnyMusic": {"kind": "Bool", "value": true}})");
    toolkit::PendingPreferenceStore pending (file);
    EXPECT_EQ (pending.store(), nullptr);   // answered only from the event loop

    std::vector<std::string> answers;
    const auto gui = QThread::currentThread();
    pending.whenOpened ([&] (std::shared_ptr<toolkit::PreferenceStore> store) {
        EXPECT_EQ (QThread::currentThread(), gui);
        // to_string takes the bool as an int, so a true read from the file appears as "first 1",
        // while a missing key would give "first 0".
        answers.push_back ("first " + std::to_string (store->getBool ("importedAnyMusic").value_or (false)));
    });
    // Both callbacks are waiting before the store opens, and they must be answered in the order
    // they were added.
    pending.whenOpened ([&] (auto) { answers.push_back ("second"); });
    ASSERT_TRUE (processEventsUntil ([&] { return answers.size() == 2; }));
    EXPECT_EQ (answers, (std::vector<std::string> { "first 1", "second" }));

    // Asking again later gives the same store once more, never a second open.
    auto* first = pending.store().get();
    toolkit::PreferenceStore* late = nullptr;
    pending.whenOpened ([&] (auto store) { late = store.get(); });
    // Even with the store at hand the callback does not run inside whenOpened, so callers can rely
    // on the same order of events whether it was open or not.
    EXPECT_EQ (late, nullptr);
    ASSERT_TRUE (processEventsUntil ([&] { return late != nullptr; }));
    EXPECT_EQ (late, first);
}

TEST_F (PreferenceStoreTest, PendingStoreDestroyedBeforeItOpenedDeliversNothing)
{
    bool called = false;
    {
        toolkit::PendingPreferenceStore pending (file);
        pending.whenOpened ([&] (auto) { called = true; });
    }
    // Gives a delivery that may already be queued its chance to run, now that the pending store is
    // gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE (called);
}
