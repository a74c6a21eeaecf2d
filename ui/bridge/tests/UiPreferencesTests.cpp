/*
 * Exercises the UI preferences and the export settings against a real preference store on a
 * temporary JSON file, with the fake engine supplying the default export folder. The tests look at
 * two sides of a value: what the bridge returns, and what the store then holds, so that a default
 * merely read can be told from one that was written. Values that must last are checked after the
 * store is loaded again from the same file. Change notices are counted by a small listener
 * declared after the object it listens to, so that it is gone first.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/ExportSettings.h"
#include "ui/bridge/PreferenceKeys.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace fs = std::filesystem;
namespace keys = bridge::preferenceKeys;

class UiPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the scripted folder, so that the folder is still in place when a
        // test asks for the default export path.
        uitest::FakeEngine::instance().reset();
        uitest::FakeEngine::instance().setText ("userExportedMixesPath", "/home/dj/Mixwell/Exported Mixes");
        // The process id keeps two test processes running at the same time off each other's file.
        // Tests within one process share the name, so a file left by an earlier test has to be
        // removed before the load.
        file = fs::temp_directory_path() / ("mixwell-uiprefs-" + std::to_string (::getpid()) + ".json");
        fs::remove (file);
        store = toolkit::PreferenceStore::load (file);
    }
    void TearDown() override
    {
        // The fixture lets go of the store first, and removes the file only when it has no more
        // use for it.
        store.reset();
        fs::remove (file);
    }

    // Stands for the next start of the program: the old store is released before the load, so the
    // values have to come from the file and not from the object that was written to. Any
    // UiPreferences made from the old store has to be gone before this is called.
    void reopen()
    {
        store.reset();
        store = toolkit::PreferenceStore::load (file);
    }

    fs::path file;
    std::shared_ptr<toolkit::PreferenceStore> store;
};

// Counts the notices of one notifier. The member order matters: count is set before listening can
// call back, and on destruction listening ends before count goes. The callback holds this object's
// address, so a Counter must stay where it was made.
struct Counter
{
    explicit Counter (kit::Notifier& notifier) : listening (notifier.listen ([this] { ++count; })) {}
    int count = 0;
    kit::Listening listening;
};
} // namespace

TEST_F (UiPreferencesTest, AFirstRunReadsEveryDefault)
{
    bridge::UiPreferences preferences (*store);
    // The flags are checked through pointers in one loop, and the key is printed on failure
    // because the line number alone would not tell which flag was set.
    for (auto* flag : { &preferences.showAudioCPUMeter(), &preferences.downloadMusicBannerDismissed(),
                        &preferences.unanalysedWarningDismissed(), &preferences.importedAnyMusic(),
                        &preferences.decksPlaylistCollapsed(), &preferences.mixEditorBottomPanelCollapsed() })
        EXPECT_FALSE (flag->read()) << flag->key();
    EXPECT_EQ (preferences.timelineBeatsDivision(), 4);
    EXPECT_EQ (preferences.mixClipLaneMaxHeight(), 150.0);
    EXPECT_TRUE (preferences.tutorialVideoQueue().pending().empty());

    const auto settings = bridge::loadExportSettings (*store);
    // With nothing stored the format is wav at 16 bits without a quality, and the folder is the
    // text scripted in SetUp.
    EXPECT_EQ (settings, (bridge::ExportSettings { "wav", 16, std::nullopt, "/home/dj/Mixwell/Exported Mixes" }));
    EXPECT_EQ (uitest::FakeEngine::instance().freshTextsOutstanding(), 0);   // the engine's text was freed

    // Reading wrote nothing.
    EXPECT_FALSE (store->contains (keys::exportFormat));
    EXPECT_FALSE (store->contains (keys::showAudioCPUMeter));
}

TEST_F (UiPreferencesTest, AFlagWritesAndTellsOnlyOnChangeAndSurvivesAReopen)
{
    {
        // The inner block ends the preferences and their listener before the store they were built
        // on is replaced.
        bridge::UiPreferences preferences (*store);
        auto& flag = preferences.decksPlaylistCollapsed();
        Counter told (flag);

        flag.write (false);   // already false: nothing stored, nobody told
        EXPECT_EQ (told.count, 0);
        EXPECT_FALSE (store->contains (keys::decksPlaylistCollapsed));

        flag.write (true);
        flag.write (true);
        // Two writes of true give one notice, since only the first one changes the value.
        EXPECT_EQ (told.count, 1);
        EXPECT_TRUE (flag.read());
    }
    reopen();
    bridge::UiPreferences preferences (*store);
    EXPECT_TRUE (preferences.decksPlaylistCollapsed().read());
    // A flag that was never written still reads false after the reload, so writing one flag has
    // not touched the other.
    EXPECT_FALSE (preferences.importedAnyMusic().read());
}

// An unusable value is replaced by the default and not moved to the nearest usable one: divisions
// -8 and 12 both read as 4. The stored type counts as well, since 8 stored as a double also reads
// as 4.
TEST_F (UiPreferencesTest, StoredValuesTheLayoutCannotUseReadAsTheirDefaults)
{
    struct Case
    {
        const char* name;
        // Puts one value into the store. The lambdas in the table take auto&, and this signature
        // settles the type they are called with.
        std::function<void (toolkit::PreferenceStore&)> store;
        int division;
        double laneHeight;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { "a menu division", [] (auto& s) { s.setInt (keys::timelineBeatsDivision, 32); }, 32, 150 },
        { "division 0 would divide by zero", [] (auto& s) { s.setInt (keys::timelineBeatsDivision, 0); }, 4, 150 },
        { "a negative division", [] (auto& s) { s.setInt (keys::timelineBeatsDivision, -8); }, 4, 150 },
        { "a division outside the menu", [] (auto& s) { s.setInt (keys::timelineBeatsDivision, 12); }, 4, 150 },
        { "a division stored as a Double", [] (auto& s) { s.setDouble (keys::timelineBeatsDivision, 8); }, 4, 150 },
        { "a lane height", [] (auto& s) { s.setDouble (keys::mixClipLaneMaxHeight, 96.5); }, 4, 96.5 },
        { "a NaN lane height", [=] (auto& s) { s.setDouble (keys::mixClipLaneMaxHeight, nan); }, 4, 150 },
        { "an infinite lane height", [=] (auto& s) { s.setDouble (keys::mixClipLaneMaxHeight, infinity); }, 4, 150 },
        { "a zero lane height", [] (auto& s) { s.setDouble (keys::mixClipLaneMaxHeight, 0); }, 4, 150 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One store serves all the cases, so both keys are cleared first. Otherwise the 32 of the
        // first case would still be there for the lane height cases, which expect a division of 4.
        store->remove (keys::timelineBeatsDivision);
        store->remove (keys::mixClipLaneMaxHeight);
        c.store (*store);
        // Made after the value is stored, so the case holds whether the preferences read it when
        // they are made or when they are asked.
        bridge::UiPreferences preferences (*store);
        EXPECT_EQ (preferences.timelineBeatsDivision(), c.division);
        EXPECT_EQ (preferences.mixClipLaneMaxHeight(), c.laneHeight);
    }
}

TEST_F (UiPreferencesTest, ChoosingABeatsDivisionStoresAnIntAndTellsThePreferences)
{
    bridge::UiPreferences preferences (*store);
    // The division is announced by the preferences object itself, while a flag is a notifier of
    // its own.
    Counter told (preferences);
    preferences.setTimelineBeatsDivision (64);
    EXPECT_EQ (told.count, 1);
    // The type is part of the check: a division stored as a double would read back as the default
    // 4.
    EXPECT_EQ (store->getInt (keys::timelineBeatsDivision), 64);
    EXPECT_EQ (preferences.timelineBeatsDivision(), 64);
}

TEST_F (UiPreferencesTest, TheBottomPanelHeightIsClampedAndADragBelow188Collapses)
{
    bridge::UiPreferences preferences (*store);
    // First layout: a third of the space, clamped and stored.
    EXPECT_EQ (preferences.mixEditorBottomPanelHeight (900), 300);
    EXPECT_EQ (store->getDouble (keys::mixEditorBottomPanelHeight), 300.0);

    struct Case
    {
        double height, available, stored;
    };
    // 100 is raised to the lower bound 248. 450 comes down to 416, the most that a space of 900
    // allows, while in 2000 the limit met is 500. In 600 the lower bound wins, so 400 becomes 248.
    for (const auto& c : { Case { 100, 900, 248 }, Case { 450, 900, 416 }, Case { 900, 2000, 500 }, Case { 400, 600, 248 } })
    {
        preferences.setMixEditorBottomPanelHeight (c.height, c.available);
        EXPECT_EQ (store->getDouble (keys::mixEditorBottomPanelHeight), c.stored) << c.height << " in " << c.available;
    }

    preferences.dragMixEditorBottomPanel (300, -120, 900);   // 180: below 188
    EXPECT_TRUE (preferences.mixEditorBottomPanelCollapsed().read());
    // 49 is only the height drawn while collapsed. It must not reach the store, which still holds
    // 248 for when the panel opens again.
    EXPECT_EQ (preferences.mixEditorBottomPanelHeight (900), 49);
    EXPECT_EQ (store->getDouble (keys::mixEditorBottomPanelHeight), 248.0);
    preferences.dragMixEditorBottomPanel (180, 8, 900);   // 188 opens it
    EXPECT_FALSE (preferences.mixEditorBottomPanelCollapsed().read());
}

// A height stored during a layout with no space would be found by every later layout, and the
// panel would never get its share. Here 0 gives 248 unsaved, and the next call can still take 1200
// / 3 = 400.
TEST_F (UiPreferencesTest, ALayoutBeforeTheEditorHasAHeightStoresNoHeight)
{
    bridge::UiPreferences preferences (*store);
    EXPECT_EQ (preferences.mixEditorBottomPanelHeight (0), 248);
    EXPECT_FALSE (store->getDouble (keys::mixEditorBottomPanelHeight).has_value()) << "248 would stick for good";
    EXPECT_EQ (preferences.mixEditorBottomPanelHeight (1200), 400) << "the first real height gets its third";
    EXPECT_EQ (preferences.mixEditorBottomPanelHeight (600), 248) << "a stored height fits the space it is drawn in";
}

TEST_F (UiPreferencesTest, TutorialSuggestionsKeepTheQueueToUnseenVideosOnceEach)
{
    bridge::UiPreferences preferences (*store);
    auto& queue = preferences.tutorialVideoQueue();
    const auto& videos = bridge::tutorialVideos();
    // The test stops here on another count, because it goes on to index videos 0, 2 and 5.
    ASSERT_EQ (videos.size(), 6u);
    const auto& bpm = videos[0];
    const auto& music = videos[5];
    Counter told (queue);

    queue.suggest (bpm);
    queue.suggest (music);
    queue.suggest (bpm);   // twice: once, first
    ASSERT_EQ (queue.pending().size(), 2u);
    EXPECT_EQ (queue.pending()[0].seenKey, "hasSeenBPMVideo");
    EXPECT_EQ (queue.pending()[1].seenKey, "hasSeenMusicVideo");
    // Each of the three suggestions gives a notice, the repeated one included.
    EXPECT_EQ (told.count, 3);

    // A seen video leaves the list at once and may not come back.
    queue.markSeen (bpm);
    // getBool returns an optional, so this fails for a missing key as well as for a stored false.
    EXPECT_EQ (store->getBool ("hasSeenBPMVideo"), true);
    ASSERT_EQ (queue.pending().size(), 1u);
    EXPECT_EQ (queue.pending()[0].seenKey, "hasSeenMusicVideo");
    EXPECT_EQ (told.count, 4);
    // Suggesting a seen video is ignored: neither the list nor the number of notices changes.
    queue.suggest (bpm);
    EXPECT_EQ (queue.pending().size(), 1u);
    EXPECT_EQ (told.count, 4);

    queue.suggest (videos[2]);
    // Dismissing marks as seen what is pending at that moment, here the music video and the one
    // just suggested, so both keys are written.
    queue.dismissAll();
    EXPECT_TRUE (queue.pending().empty());
    EXPECT_EQ (store->getBool ("hasSeenEditBpmVideo"), true);
    EXPECT_EQ (store->getBool ("hasSeenMusicVideo"), true);
    EXPECT_EQ (store->getBool ("hasSeenPushVideo"), std::nullopt);   // never suggested, never written
}

TEST_F (UiPreferencesTest, ExportSettingsLoadOffersOnlyWhatTheStoredFormatHas)
{
    struct Case
    {
        const char* name;
        const char* format;        // nullptr: absent
        std::optional<int> depth;
        const char* quality;       // nullptr: absent
        bridge::ExportSettings expected;
    };
    const QString folder = "/music/out";
    // A stored value is kept only if the format has it. A depth of 24 falls back to 16 for mp3,
    // and 32 does so for aiff but stays for wav. A foreign quality becomes "320 Kb/s" for mp3 and
    // is dropped for wav. An unknown format is treated like wav for depth and quality, so ogg
    // keeps 24 but not 20.
    const Case cases[] = {
        { "flac without a quality", "flac", std::nullopt, nullptr, { "flac", 16, "Default", folder } },
        { "flac as stored", "flac", 24, "7", { "flac", 24, "7", folder } },
        { "mp3 without a quality", "mp3", std::nullopt, nullptr, { "mp3", 16, "320 Kb/s", folder } },
        { "mp3 with a depth it lacks", "mp3", 24, "VBR quality 4 (normal)", { "mp3", 16, "VBR quality 4 (normal)", folder } },
        { "mp3 with flac's quality", "mp3", 16, "Default", { "mp3", 16, "320 Kb/s", folder } },
        { "wav with mp3's quality", "wav", 32, "320 Kb/s", { "wav", 32, std::nullopt, folder } },
        { "aiff with a depth it lacks", "aiff", 32, nullptr, { "aiff", 16, std::nullopt, folder } },
        { "an unknown format keeps its text", "ogg", 24, "q5", { "ogg", 24, std::nullopt, folder } },
        { "an unknown format with wav's lack", "ogg", 20, nullptr, { "ogg", 16, std::nullopt, folder } },
        { "no format", nullptr, 24, nullptr, { "wav", 24, std::nullopt, folder } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The keys are removed and not set to empty texts, as a null in the table means that the
        // key is absent. The folder is not in this list because each round stores it again.
        for (auto* key : { keys::exportFormat, keys::exportBitDepth, keys::exportQuality })
            store->remove (key);
        store->setString (keys::exportPath, folder.toStdString());
        if (c.format)
            store->setString (keys::exportFormat, c.format);
        if (c.depth)
            store->setInt (keys::exportBitDepth, *c.depth);
        if (c.quality)
            store->setString (keys::exportQuality, c.quality);
        EXPECT_EQ (bridge::loadExportSettings (*store), c.expected);
    }
    EXPECT_EQ (uitest::FakeEngine::instance().callCount ("userExportedMixesPath"), 0);   // a stored folder asks no engine
}

TEST_F (UiPreferencesTest, SavedExportSettingsComeBackNextStartAndNoQualityRemovesTheKey)
{
    bridge::saveExportSettings (*store, { "mp3", 16, "256 Kb/s", "/music/out" });
    reopen();
    EXPECT_EQ (bridge::loadExportSettings (*store), (bridge::ExportSettings { "mp3", 16, "256 Kb/s", "/music/out" }));
    EXPECT_EQ (store->getInt (keys::exportBitDepth), 16);

    // The save before left "256 Kb/s" in the store, so saving without a quality has to take the
    // key away or the old text would stay beside aiff.
    bridge::saveExportSettings (*store, { "aiff", 24, std::nullopt, "/music/out" });
    EXPECT_FALSE (store->contains (keys::exportQuality));   // removed, not an empty text
    // The second reload shows that the removal reached the file too, and not only the store in
    // memory.
    reopen();
    EXPECT_FALSE (store->contains (keys::exportQuality));
    EXPECT_EQ (bridge::loadExportSettings (*store), (bridge::ExportSettings { "aiff", 24, std::nullopt, "/music/out" }));
}
