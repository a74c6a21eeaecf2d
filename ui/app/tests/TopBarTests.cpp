#include "toolkit/PreferenceStore.h"
#include "ui/app/DiagnosticsMenu.h"
#include "ui/app/DownloadMusicBanner.h"
#include "ui/app/SettingsMenu.h"
#include "ui/app/TopBar.h"
#include "ui/app/services/HelpLinks.h"
#include "ui/app/services/PackageInfo.h"
#include "ui/app/services/UrlLauncher.h"
#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/SearchField.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
// A launcher that keeps the addresses and answers as told.
class RecordingLauncher : public app::UrlLauncher
{
public:
    // The address is kept before the answer is given, so a refused launch is recorded as well.
    bool launch (const QUrl& url) override
    {
        opened.push_back (url.toString());
        return accepts;
    }
    std::vector<QString> opened;
    bool accepts = true;
};

// Sends a press and a release to the widget itself, bypassing hit testing, so a child under the
// point isn't found by itself. A null point means the centre: a 32 × 32 widget is clicked at (16,
// 16). For the same reason (0, 0) can't be asked for as a corner.
void click (QWidget& widget, Qt::MouseButton button = Qt::LeftButton, QPointF at = {})
{
    const QPointF point = at.isNull() ? QPointF (widget.width() / 2.0, widget.height() / 2.0) : at;
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        // The last button argument is the set still held down after the event, so a release
        // reports none.
        QMouseEvent event (type, point, widget.mapToGlobal (point), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                           Qt::NoModifier);
        // sendEvent delivers before it returns, which is why the event may live on the stack.
        QCoreApplication::sendEvent (&widget, &event);
    }
}

// Flattens a menu for comparison: dividers become "---" and focus sinks are left out, so an
// expected list holds just the rows a user would read.
std::vector<QString> labelsOf (const kit::MenuModel& menu)
{
    std::vector<QString> labels;
    for (const auto& row : menu.rows())
        if (row.kind != kit::MenuEntry::Kind::focusSink)
            labels.push_back (row.kind == kit::MenuEntry::Kind::divider ? QStringLiteral ("---") : row.label);
    return labels;
}
} // namespace

// The bar knows nothing of the diagnostics menu: it passes on a global point, and the slot written
// here opens the menu there.
TEST (TopBar, TheLogoHandsItsClicksOnAndASecondaryClickOpensTheDiagnosticsMenuThere)
{
    bridge::LibrarySelection navigation;
    uitest::FakeMenuHost menus;
    QWidget owner;
    std::vector<std::string> heard;
    app::TopBar::Slots parts;
    parts.logoClicked = [&] (QPoint) { heard.push_back ("logo"); };
    parts.logoSecondaryClicked = [&] (QPoint at) {
        app::DiagnosticsMenu::Context context;
        context.owner = &owner;
        app::DiagnosticsMenu::open (menus, at, context);
    };
    app::TopBar bar (navigation, parts);
    bar.resize (1000, app::TopBar::barHeight);
    uitest::UiTestApp::render (bar, bar.size());

    EXPECT_EQ (bar.height(), 48);
    EXPECT_EQ (bar.logo().size(), QSize (32, 32));
    click (bar.logo());
    EXPECT_EQ (heard, std::vector<std::string> { "logo" });
    EXPECT_EQ (menus.openCount(), 0);

    // (10, 12) is off the logo's centre of (16, 16), so the position below can only match if the
    // pointer's own point was handed on.
    click (bar.logo(), Qt::RightButton, QPointF (10, 12));
    ASSERT_EQ (menus.openCount(), 1);
    EXPECT_EQ (menus.last().position, bar.logo().mapToGlobal (QPoint (10, 12)));
    EXPECT_EQ (labelsOf (menus.last().menu).front(), "Send handled C++ exception");
    // Still the one entry from the left click: a secondary click must not count as a primary one
    // too.
    EXPECT_EQ (heard.size(), 1u);
}

// The main action and the search follow the page: songs (the library or a playlist) or mixes.
TEST (TopBar, TheMainActionAndTheSearchFollowThePage)
{
    bridge::LibrarySelection navigation;
    std::vector<std::string> opened;
    app::TopBar::Slots parts;
    parts.importAudio = [&] (QPoint) { opened.push_back ("import"); };
    parts.newMix = [&] (QPoint) { opened.push_back ("new mix"); };
    app::TopBar bar (navigation, parts);
    bar.resize (1000, app::TopBar::barHeight);
    uitest::UiTestApp::render (bar, bar.size());

    struct Case
    {
        std::function<void()> go;
        const char* label;
        const char* hint;
        const char* opens;
    };
    // The cases share one bar and run in order, so the last also checks the way back from mixes to
    // songs.
    const Case cases[] = {
        { [&] { navigation.selectTab (bridge::LibrarySelection::Tab::music); }, "Import audio", "Search music", "import" },
        { [&] { navigation.selectTab (bridge::LibrarySelection::Tab::mixes); }, "New Mix", "Search mixes", "new mix" },
        { [&] { navigation.selectPlaylist (0); }, "Import audio", "Search music", "import" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        c.go();
        // Cleared after the page change, so that what is compared below comes from the click
        // alone.
        opened.clear();
        EXPECT_EQ (bar.mainAction().options().label, c.label);
        EXPECT_EQ (bar.searchField().placeholderText(), c.hint);
        EXPECT_EQ (bar.searchField().width(), 224);
        click (bar.mainAction());
        EXPECT_EQ (opened, std::vector<std::string> { c.opens });
    }
}

// The menu is read through the fake host, where choosing a row by its label runs its action and
// tells whether it could be chosen.
TEST (SettingsMenu, ItsRowsInOrderAndWhatEachOpens)
{
    RecordingLauncher launcher;
    uitest::FakeMenuHost menus;
    int feedback = 0;
    app::SettingsMenu::Actions actions;
    actions.version = app::PackageInfo::version();
    actions.helpPage = [&launcher] { app::openHelpPage (launcher, "https://mixwell.app"); };
    actions.giveFeedback = [&feedback] { ++feedback; };
    app::SettingsMenu button (menus, actions);
    click (button);
    ASSERT_EQ (menus.openCount(), 1);
    const auto& menu = menus.last().menu;
    EXPECT_EQ (labelsOf (menu), (std::vector<QString> { "Audio settings...", "---", "Current version: " + app::PackageInfo::version(),
                                                        "Check for updates...", "Help page", "Give feedback" }));
    // The version is a label, and the two services of a later part are shown disabled.
    EXPECT_FALSE (menu.choose ("Current version: " + app::PackageInfo::version()));
    // Disabled rows are still part of the menu, so find returns them and the flag can be read.
    EXPECT_FALSE (menu.find ("Audio settings...")->enabled);
    EXPECT_FALSE (menu.find ("Check for updates...")->enabled);
    EXPECT_EQ (menu.find ("Help page")->trailingIcon, "assets/icons/external_link.svg");

    EXPECT_TRUE (menu.choose ("Help page"));
    EXPECT_EQ (launcher.opened, std::vector<QString> { "https://mixwell.app/docs?src=app" });
    EXPECT_TRUE (menu.choose ("Give feedback"));
    EXPECT_EQ (feedback, 1);
    // A second click closes it.
    click (button);
    // openCount is the number of menus open now, not a running total: 1 after the first click and
    // 0 after this one.
    EXPECT_EQ (menus.openCount(), 0);
}

// The same launcher is used twice per case, first accepting and then refusing, so both outcomes
// are checked for one address.
TEST (HelpLinks, EachPageOpensAtItsAddressAndARefusalIsALineNotAThrow)
{
    struct Case
    {
        std::function<bool (app::UrlLauncher&)> open;
        const char* address;
        const char* line;
    };
    const Case cases[] = {
        { [] (app::UrlLauncher& l) { return app::openDocsLink (l, "https://mixwell.app"); }, "https://mixwell.app/docs",
          "Mixwell: Could not docs launch url\n" },
        { [] (app::UrlLauncher& l) { return app::openHelpPage (l, "https://mixwell.app"); }, "https://mixwell.app/docs?src=app",
          "Mixwell: Could not docs launch url\n" },
        { [] (app::UrlLauncher& l) { return app::openDownloadSourcesLink (l, "https://mixwell.app"); },
          "https://mixwell.app/learn/music-download-sources", "Mixwell: Could not launch url\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        RecordingLauncher launcher;
        EXPECT_TRUE (c.open (launcher));
        EXPECT_EQ (launcher.opened, std::vector<QString> { c.address });

        launcher.accepts = false;
        ::testing::internal::CaptureStderr();
        // Starts as true so that the false expected below must come from the call; after a throw
        // it would still be true.
        bool opened = true;
        EXPECT_NO_THROW (opened = c.open (launcher));
        EXPECT_EQ (::testing::internal::GetCapturedStderr(), c.line);
        EXPECT_FALSE (opened);
    }
}

TEST (DownloadMusicBanner, TheLinkOpensTheGuideAndTheCloseButtonDismissesItForGood)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time from sharing a preference file.
    const auto file = fs::temp_directory_path() / ("mixwell-banner-" + std::to_string (::getpid()) + ".json");
    // A file left by an earlier process with this id could already hold the dismissal, and the
    // banner would then start hidden.
    fs::remove (file);
    auto store = toolkit::PreferenceStore::load (file);
    bridge::UiPreferences preferences (*store);
    RecordingLauncher launcher;
    {
        // The inner scope ends the first banner before the second is made, so the dismissal can
        // only travel through the preferences they share.
        app::DownloadMusicBanner banner (preferences, launcher, "https://mixwell.app");
        banner.resize (700, 36);
        uitest::UiTestApp::render (banner, banner.size());
        EXPECT_TRUE (banner.isVisible());
        // The link and the close button are areas of the banner, so the events go to the banner
        // with a point inside the area.
        click (banner, Qt::LeftButton, banner.linkRect().center());
        EXPECT_EQ (launcher.opened, std::vector<QString> { "https://mixwell.app/learn/music-download-sources" });
        click (banner, Qt::LeftButton, banner.closeRect().center());
        EXPECT_TRUE (preferences.downloadMusicBannerDismissed().read());
        EXPECT_FALSE (banner.isVisible());
    }
    app::DownloadMusicBanner later (preferences, launcher, "https://mixwell.app");
    EXPECT_TRUE (later.isHidden());
    // The store ends before the removal, so that nothing it might write on its way out can leave
    // the file behind.
    store.reset();
    fs::remove (file);
}
