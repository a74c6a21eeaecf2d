/*
 * Lets four threads write to one preference store at once, flushes it, then reopens the file and
 * compares it with the last writes. Each thread has two keys of its own, so its reads have a known
 * result, and all of them contend for one shared key.
 */
#include "toolkit/PreferenceStore.h"

#include <gtest/gtest.h>

#include <thread>

// Writers of several threads keep the saver busy; every value written last must be on disk
// after the store is flushed, and reads meanwhile always see a whole value.
TEST (PreferenceStoreStress, WritesDuringSavesEndOnDiskWithTheLastValues)
{
    namespace fs = std::filesystem;
    const auto folder = fs::temp_directory_path() / ("mixwell-prefs-stress-" + std::to_string (::getpid()));
    fs::remove_all (folder);
    const auto file = folder / "ui_preferences.json";

    constexpr int threads = 4, writes = 2000;
    {
        auto store = toolkit::PreferenceStore::load (file);
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back ([&, t] {
                const auto key = "key" + std::to_string (t);
                for (int i = 1; i <= writes; ++i)
                {
                    store->setInt (key, i);
                    // The lengths cycle through 0 to 49. The last write has 2000 % 50 = 0, so the
                    // string ends up empty but present.
                    store->setString (key + "s", std::string (static_cast<size_t> (i % 50), 'x'));
                    // Each thread's last step is 2000, a multiple of 100, so its last act on the
                    // shared key is a removal. Whichever thread finishes last, the key must be
                    // absent afterwards.
                    if (i % 100 == 0)
                        store->remove ("shared");
                    else
                        store->setDouble ("shared", i);
                    const auto read = store->getInt (key);
                    ASSERT_TRUE (read.has_value());
                    ASSERT_GE (*read, i);
                }
            });
        for (auto& writer : writers)
            writer.join();
        store->flush();
    }

    auto reopened = toolkit::PreferenceStore::load (file);
    for (int t = 0; t < threads; ++t)
    {
        EXPECT_EQ (reopened->getInt ("key" + std::to_string (t)), writes);
        EXPECT_EQ (reopened->getString ("key" + std::to_string (t) + "s"), std::string (writes % 50, 'x'));
    }
    EXPECT_FALSE (reopened->contains ("shared"));
    reopened.reset();
    fs::remove_all (folder);
}
