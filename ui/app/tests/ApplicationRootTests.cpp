/*
 * Drives the application root from its first screen to the home screen against a real preferences
 * file in a temporary folder, and checks the loading screen's pixels, the load gate and the main
 * window's keys on their own. Roots made by the fixture append each first paint and the engine
 * load to one event list, and the tests wait on that list and compare its order. Because the store
 * opens on a worker, a test must see "home" as the last event before it uses the preferences or
 * the main app.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/app/ApplicationRoot.h"
#include "ui/app/EngineDataLoadGate.h"
#include "ui/app/HomePlaceholder.h"
#include "ui/app/InitialisingApp.h"
#include "ui/app/LoadingScreen.h"
#include "ui/app/MainApp.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppPalette.h"
#include "ui/kit/Fonts.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const QColor background (0x17, 0x1A, 0x1C);
const QColor logoTint (0xCA, 0xD4, 0xD7);
const QColor messageColour (0xE3, 0xE8, 0xEA);

class ApplicationRootTest : public ::testing::Test
{
protected:
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process share the name, so whatever an earlier run left there is removed first.
    void SetUp() override
    {
        kit::Fonts::registerAll();
        folder = fs::temp_directory_path() / ("mixwell-root-" + std::to_string (::getpid()));
        fs::remove_all (folder);
        fs::create_directories (folder);
        file = folder / "ui_preferences.json";
    }
    void TearDown() override { fs::remove_all (folder); }

    // A root whose screens log their first paints, and whose load logs itself, into `events`.
    std::unique_ptr<app::ApplicationRoot> makeRoot()
    {
        app::ApplicationRoot::Screens screens;
        // The load writes to the same list as the paints, so its place between two screens can be
        // checked; the separate counter shows a repeated load.
        screens.loadEngineData = [this] {
            events.push_back ("load");
            ++loads;
        };
        screens.buildHome = [] (bridge::UiPreferences& preferences) -> std::unique_ptr<QWidget> {
            return std::make_unique<app::HomePlaceholder> (nullptr, preferences);
        };
        screens.painted = [this] (const QString& name) { events.push_back (name.toStdString()); };
        auto root = std::make_unique<app::ApplicationRoot> (std::make_unique<toolkit::PendingPreferenceStore> (file), std::move (screens));
        root->resize (800, 600);
        return root;
    }

    // The emptiness check must come first, since back() on an empty vector is undefined. Only the
    // last event is looked at, so a "home" left by an earlier root would satisfy the wait at once;
    // a test that builds a second root has to clear the list before.
    bool reachedHome (app::ApplicationRoot& root)
    {
        return uitest::UiTestApp::waitUntil ([&] { return ! events.empty() && events.back() == "home"; })
            && root.mainApp() != nullptr && root.mainApp()->gate().home() != nullptr;
    }

    // The bounding box of the pixels that differ from the background.
    static QRect inkBounds (const QImage& image, const QRect& area)
    {
        // A null QRect united with a pixel gives just that pixel, so the first differing pixel
        // starts the box. An area with no ink returns an empty rectangle.
        QRect bounds;
        // QRect's bottom() and right() are the last row and column inside the area, hence <=. An
        // area with top 100 and height 80 ends at row 179.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (! uitest::pixelIs (image, x, y, background, 8))
                    bounds |= QRect (x, y, 1, 1);
        return bounds;
    }

    static int pixelsNear (const QImage& image, const QRect& area, const QColor& colour)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += uitest::pixelIs (image, x, y, colour, 3) ? 1 : 0;
        return count;
    }

    fs::path folder, file;
    // Filled in the order things happen; tests read the last element as the screen reached so far.
    std::vector<std::string> events;
    int loads = 0;
};
} // namespace

TEST_F (ApplicationRootTest, AStoreThatHasNotOpenedKeepsInitialisingThenTheScreensFollowInOrder)
{
    // A named pipe: opening the store blocks its worker until the test writes the file.
    ASSERT_EQ (::mkfifo (file.c_str(), 0600), 0);
    auto root = makeRoot();
    root->show();
    // No ASSERT before the pipe is written: the store's worker would never end.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! events.empty(); }));
    // The condition never holds, so this spends the full 100 ms, giving a root that wrongly moves
    // on without its store time to show another screen.
    uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (100));
    EXPECT_EQ (events, (std::vector<std::string> { "Initialising" }));
    EXPECT_EQ (root->preferences(), nullptr);
    EXPECT_EQ (root->window()->windowTitle(), "");

    {
        // Opening the pipe for writing releases the blocked reader. The inner scope then closes
        // it, which gives the reader its end of file; with the pipe still open, a read to the end
        // would keep waiting.
        std::ofstream pipe (file);
        pipe << "{}";
    }
    ASSERT_TRUE (reachedHome (*root));
    EXPECT_EQ (events, (std::vector<std::string> { "Initialising", "Preparing music library", "load", "home" }));
    EXPECT_EQ (root->window()->windowTitle(), "Mixwell");

    // Rebuilds below the root make no second preferences object and no second load.
    auto* preferences = root->preferences();
    auto* gate = &root->mainApp()->gate();
    for (int i = 0; i < 3; ++i)
    {
        root->refresh();
        uitest::UiTestApp::processEvents();
    }
    EXPECT_EQ (root->preferences(), preferences);
    EXPECT_EQ (&root->mainApp()->gate(), gate);
    EXPECT_EQ (loads, 1);
}

TEST_F (ApplicationRootTest, ABadPreferencesFileDoesNotBlockTheStart)
{
    // The JSON breaks off inside "true". The temporary stream is closed at the end of this
    // statement, so the text is on disk before the root opens the file.
    std::ofstream (file) << "{\"decksPlaylistCollapsed\": {\"kind\": \"Bool\", \"value\": tru";
    ::testing::internal::CaptureStderr();
    auto root = makeRoot();
    root->show();
    // The result is kept and the capture ended before anything is asserted: an ASSERT that failed
    // earlier would leave the test with stderr still captured.
    const bool home = reachedHome (*root);
    const auto log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE (home);
    EXPECT_NE (log.find ("Mixwell: preferences could not be read; starting with defaults"), std::string::npos) << log;
    EXPECT_TRUE (fs::exists (folder / "ui_preferences.json.bad"));
    // The broken text was about to say true, so false here shows that no part of it was taken
    // over.
    EXPECT_FALSE (root->preferences()->decksPlaylistCollapsed().read());
}

TEST_F (ApplicationRootTest, AWriteThenQuitIsThereAtTheNextStart)
{
    {
        // The inner scope stands for the first run: the root is destroyed at its end, and by then
        // the write must be in the file that the next root reads.
        auto root = makeRoot();
        root->show();
        ASSERT_TRUE (reachedHome (*root));
        root->preferences()->importedAnyMusic().write (true);
    }
    events.clear();
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE (reachedHome (*root));
    EXPECT_TRUE (root->preferences()->importedAnyMusic().read());
}

TEST_F (ApplicationRootTest, TheLoadingScreenPaintsItsPartsInTheirColours)
{
    app::LoadingScreen screen (app::EngineDataLoadGate::loadingMessage);
    const auto image = uitest::UiTestApp::render (screen, { 800, 600 });

    uitest::expectPixel (image, 4, 4, background);
    uitest::expectPixel (image, 795, 595, background);

    const auto logo = screen.logoArea();
    EXPECT_EQ (logo.size(), QSize (80, 80));
    EXPECT_LE (logo.bottom(), 300);   // in the upper half
    uitest::expectPixel (image, logo.center().x(), logo.center().y(), logoTint);

    const auto message = screen.messageArea();
    EXPECT_GT (pixelsNear (image, message, messageColour), 20);
    const auto ink = inkBounds (image, message);
    // bottom() is the logo's last row, so adding 1 gives the first row below it. With a logo
    // ending at row 229, ink may start at row 254 at the earliest: 254 - 230 = 24. More is
    // accepted because glyphs need not touch the top of their line.
    EXPECT_GE (ink.top() - (logo.bottom() + 1), 24);   // 24 between the logo and the text's line

    const auto ring = screen.ringArea();
    EXPECT_EQ (ring.size(), QSize (16, 16));
    EXPECT_GE (ring.top(), 300);   // in the lower half
    EXPECT_GT (pixelsNear (image, ring, logoTint), 4);
    // Taking 5 pixels off each side of the 16 by 16 area leaves the 6 by 6 middle, which must hold
    // no ring colour.
    EXPECT_EQ (pixelsNear (image, ring.adjusted (5, 5, -5, -5), logoTint), 0);   // a ring, hollow
}

TEST_F (ApplicationRootTest, TheMessageKeepsItsPixelSizeWhenTheApplicationFontGrows)
{
    // A new screen is built for each call, so it meets the application font in force at that
    // moment.
    const auto measure = [] {
        app::LoadingScreen screen (app::InitialisingApp::message);
        const auto image = uitest::UiTestApp::render (screen, { 600, 400 });
        return inkBounds (image, screen.messageArea());
    };
    const auto before = measure();
    const auto font = QApplication::font();
    auto larger = font;
    larger.setPointSizeF (font.pointSizeF() * 2);
    QApplication::setFont (larger);
    const auto after = measure();
    // The application font is shared by the whole process; it is put back before the checks so
    // that later tests do not inherit the doubled size.
    QApplication::setFont (font);

    EXPECT_EQ (QFontInfo (kit::AppPalette::current().loadingText.font).pixelSize(), 18);
    // Two blank renders would also compare equal, so the first must contain ink.
    EXPECT_FALSE (before.isEmpty());
    EXPECT_EQ (after, before);
}

TEST_F (ApplicationRootTest, AGateThatIsNeverPaintedStillLoads)
{
    // The gate is neither shown nor rendered here, so the load cannot depend on a paint event.
    app::EngineDataLoadGate gate ([this] { ++loads; }, {});
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return gate.loaded(); }));
    EXPECT_EQ (loads, 1);
    EXPECT_NE (gate.home(), nullptr);
}

TEST_F (ApplicationRootTest, TheMainWindowKeysReachTheirActions)
{
    auto store = toolkit::PreferenceStore::load (file);
    bridge::UiPreferences preferences (*store);
    app::MainApp main (preferences, {}, {});
    std::vector<std::string> fired;
    auto& actions = main.actions();
    actions.escape = [&] { fired.push_back ("escape"); };
    actions.deleteItems = [&] (bool second) { fired.push_back (second ? "delete second" : "delete"); };
    // The index is captured by value because each action runs after the loop has ended. Each one
    // reports the letter at its own position, so a key wired to the wrong slot gives the wrong
    // text.
    for (size_t i = 0; i < actions.primaryLetter.size(); ++i)
        actions.primaryLetter[i] = [&, i] { fired.push_back (std::string ("primary ") + app::MainAppActions::primaryLetters[i]); };
    actions.primaryShiftZ = [&] { fired.push_back ("primary second Z"); };
    actions.toggleStem = [&] (int bit) { fired.push_back ("stem " + std::to_string (bit)); };

    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* fires;
    };
    // Qt reports the Command key as ControlModifier on macOS by default, so the "primary" rows
    // cover both platforms' shortcuts. A null last column means that the key must fire nothing.
    const Case cases[] = {
        { Qt::Key_Escape, {}, "escape" },
        { Qt::Key_Backspace, {}, "delete" },
        { Qt::Key_Delete, Qt::ShiftModifier, "delete second" },
        { Qt::Key_T, Qt::ControlModifier, "primary T" },
        { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "primary second Z" },
        { Qt::Key_3, Qt::KeypadModifier, "stem 64" },
        { Qt::Key_Space, {}, nullptr },   // bound, its action not filled in yet
    };
    for (const auto& c : cases)
    {
        fired.clear();
        QKeyEvent event (QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent (&main, &event);
        // The whole list is compared, so a key that reaches a second action as well fails too.
        // sendEvent() delivers before it returns, so no event loop is needed.
        EXPECT_EQ (fired, c.fires ? std::vector<std::string> { c.fires } : std::vector<std::string> {}) << c.key;
    }
}
