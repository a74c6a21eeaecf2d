/*
 * Covers the playlist rows of the sidebar and the playlist panel, from selecting, renaming and
 * deleting to dropping audio files. The sidebar tests build a real sidebar over scripted playlists
 * and act on its rows. The panel tests put real files in a temporary folder, send drag events to
 * the panel and let the import service run until it is idle. In both groups the outcome is read
 * from the widgets, the selection and the engine's logged calls.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/LibrarySidebar.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/InlineEditableLabel.h"
#include "ui/kit/InlineTextEditor.h"
#include "ui/library/PlaylistPanel.h"
#include "ui/library/PlaylistSidebarEntry.h"
#include "ui/library/tests/SongTableFixture.h"
#include "ui/testing/DialogProbes.h"
#include "ui/testing/FakeFileDialogs.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>

#include <unistd.h>

#include <filesystem>
#include <string>

using namespace librarytest;

namespace
{
constexpr std::uintptr_t firstPlaylist = 0x500;

// The handles are bare numbers one apart, 0x500, 0x501 and so on; they serve as identities for the
// fake engine and for comparing.
PlaylistHandle playlistAt (int index)
{
    return reinterpret_cast<PlaylistHandle> (firstPlaylist + static_cast<std::uintptr_t> (index));
}

/** `count` playlists at 0x500 + index, named "List n", each holding `songs` songs. */
void scriptPlaylists (int count, std::int64_t songs = 0)
{
    // The name and the song count are set without a playlist address, so all rows read "List" and
    // report the same number of songs.
    auto& fake = FakeEngine::instance();
    fake.setInt ("playlistLibrary_nrOfPlaylists", count);
    for (int i = 0; i < count; ++i)
        fake.setPointerFor ("playlistLibrary_playlist", static_cast<std::uint64_t> (i), playlistAt (i));
    fake.setText ("playlist_name", "List");
    fake.setInt ("playlist_nrOfSongs", songs);
}

struct SidebarFixture
{
    // The engine is scripted and the first playlist selected before the sidebar is built, so its
    // rows start with two playlists in known states: row 0 selected, row 1 plain.
    explicit SidebarFixture (int playlists)
    {
        FakeEngine::instance().reset();
        scriptPlaylists (playlists);
        selection.selectPlaylist (0);
        // The parameter playlists hides the member of the same name, hence the this-> on the
        // service.
        sidebar = std::make_unique<editor::LibrarySidebar> (editor::LibrarySidebar::Services {
            selection, this->playlists, library, menus, drags,
            [this] (int index, bool selected, editor::LibrarySidebar::PlaylistRowActions actions, QWidget* parent) -> QWidget* {
                // Builds the row for one playlist and passes on the sidebar's own select, remove
                // and rebuild actions. The row is given a parent, and Qt deletes it with that
                // parent.
                return new library::PlaylistSidebarEntry ({ this->playlists, menus, this->playlists.playlist (index), selected,
                                                            std::move (actions.select), std::move (actions.remove),
                                                            std::move (actions.rebuild) },
                                                          parent);
            } });
        sidebar->resize (editor::LibrarySidebar::width, 400);
        sidebar->show();
    }
    // The sidebar goes first, while the services it refers to and the engine's answers are still
    // there.
    ~SidebarFixture()
    {
        sidebar.reset();
        FakeEngine::instance().reset();
    }

    // Looks the row up anew on each call; the cast also checks that the sidebar holds the kind of
    // row the factory made.
    library::PlaylistSidebarEntry& entry (int index)
    {
        auto* row = dynamic_cast<library::PlaylistSidebarEntry*> (sidebar->playlistRow (index));
        EXPECT_NE (row, nullptr);
        return *row;
    }

    uitest::ManualFrameClock frames;
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::LibrarySelection selection;
    uitest::FakeMenuHost menus;
    kit::DragController drags;
    std::unique_ptr<editor::LibrarySidebar> sidebar;
};
} // namespace

TEST (PlaylistSidebarEntry, RowsOfThePlaylistsWithTheirStatesAndMenu)
{
    SidebarFixture f (2);
    auto& first = f.entry (0);
    auto& second = f.entry (1);
    EXPECT_EQ (first.height(), 32);
    EXPECT_EQ (first.geometry(), f.sidebar->playlistRect (0));
    EXPECT_EQ (first.nameField().text(), "List");

    // Selected: dark, light text; hovered: the same dark at 66 %; else clear.
    EXPECT_EQ (first.background(), library::PlaylistSidebarEntry::selectedFill);
    EXPECT_EQ (first.textColour(), library::PlaylistSidebarEntry::selectedText);
    EXPECT_EQ (second.background().alpha(), 0);
    EXPECT_EQ (second.textColour(), library::PlaylistSidebarEntry::plainText);
    EXPECT_TRUE (second.optionsButton().isHidden());
    hover (second, true);
    // 0.66 * 255 is 168.3, rounded to 168.
    EXPECT_EQ (second.background().alpha(), qRound (0.66 * 255));
    EXPECT_FALSE (second.optionsButton().isHidden());
    EXPECT_EQ (second.optionsButton().toolTip(), "Show playlist options");
    QImage image (second.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill (Qt::transparent);
    // Drawn without the window background, so the transparent image receives just what the row
    // itself paints.
    second.render (&image, {}, {}, QWidget::DrawChildren);
    // Sampled near the left edge at half of the 32-pixel height; the margin of 2 allows for
    // rounding in the premultiplied image.
    EXPECT_NEAR (image.pixelColor (4, 16).alpha(), qRound (0.66 * 255), 2) << "the hovered fill as painted";

    // A secondary click opens "Rename...", a divider and a red "Delete" that deletes this playlist.
    QMouseEvent secondary (QEvent::MouseButtonPress, QPointF (100, 16), second.mapToGlobal (QPointF (100, 16)), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&second, &secondary);
    ASSERT_EQ (f.menus.openCount(), 1);
    const auto& rows = f.menus.last().menu.rows();
    std::vector<QString> labels;
    // Dividers are written as "-" so that their place among the entries is compared too; rows with
    // an empty label are removed afterwards.
    for (const auto& row : rows)
        labels.push_back (row.kind == kit::MenuEntry::Kind::divider ? QStringLiteral ("-") : row.label);
    labels.erase (std::remove (labels.begin(), labels.end(), QString()), labels.end());
    EXPECT_EQ (labels, (std::vector<QString> { "Rename...", "-", "Delete" }));
    EXPECT_EQ (f.menus.last().menu.find ("Delete")->textColour, library::PlaylistSidebarEntry::deleteColour);
    // The pointer leaves while the menu is still open, which would otherwise hide the button.
    hover (second, false);
    EXPECT_FALSE (second.optionsButton().isHidden()) << "the options button stays while the menu is open";
    // Token 0 is the first menu opened in this fixture. The argument 1 in the logged call is the
    // index of the second row, so the row that was clicked is deleted and not the selected one.
    ASSERT_TRUE (f.menus.choose (0, "Delete"));
    EXPECT_EQ (FakeEngine::instance().callsOf ("playlistLibrary_removePlaylist"), std::vector<std::string> { "playlistLibrary_removePlaylist(1)" });
}

TEST (PlaylistSidebarEntry, AClickSelectsAndRenameCommitsTheNameOnce)
{
    SidebarFixture f (2);
    uitest::clickCentre (f.entry (1));
    EXPECT_EQ (f.selection.playlist(), 1);
    // Steps the manual clock by one frame before the rows are read again, so that they have
    // followed the selection.
    f.frames.frame();
    EXPECT_TRUE (f.entry (0).nameField().isEditing() == false);

    // Fetched after that frame, not kept from before the click.
    auto& entry = f.entry (1);
    EXPECT_EQ (entry.background(), library::PlaylistSidebarEntry::selectedFill) << "the rows follow the selection";
    const int token = entry.openMenu (QPoint (10, 10));
    ASSERT_TRUE (f.menus.choose (token, "Rename..."));
    ASSERT_TRUE (entry.nameField().isEditing());
    auto* field = entry.nameField().field();
    ASSERT_NE (field, nullptr);
    // The text is left as it was on purpose: an unchanged name is committed too. The count of one
    // also rules out a second commit when the field closes after Return.
    field->setText ("List");
    QKeyEvent enter (QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent (field, &enter);
    EXPECT_EQ (FakeEngine::instance().callCount ("playlist_changeName"), 1) << "the same name is still committed, once";
    EXPECT_EQ (entry.nameField().text(), "List");
    EXPECT_FALSE (entry.nameField().isEditing());
}

TEST (PlaylistSidebarEntry, ADragOfSongsIsFramedAboveTheSelectedEntry)
{
    SidebarFixture f (2);
    const auto row = f.sidebar->playlistRect (0);
    f.drags.begin (kit::DragData { QStringLiteral ("songs"), std::vector<bridge::SongRecord> { song (1) }, {} });
    // The drag moves in screen coordinates, so the middle of the row is mapped from the sidebar
    // first.
    f.drags.moveTo (f.sidebar->mapToGlobal (row.center()));
    ASSERT_EQ (f.sidebar->hoveredDropRow(), 0);
    const auto image = f.sidebar->grab().toImage();
    // Looks at a patch 4 pixels wide and 3 high on the middle of the row's top edge, where the
    // frame has to lie over the dark fill of the selected row.
    EXPECT_TRUE (holdsColour (image, QRect (row.center().x() - 2, row.top(), 4, 3), editor::LibrarySidebar::dropFrameColour(), 40))
        << "the selected entry's fill does not hide the frame";
    // Ending the drag must also take the frame away.
    f.drags.cancel();
    EXPECT_TRUE (f.sidebar->dropFrameView()->isHidden());
}

namespace
{
/** A playlist panel over folder fixtures, with the import service answering through a dialog
    host over a window. */
class PlaylistPanelTest : public ::testing::Test
{
protected:
    // Sets the accepted extensions and two playlists of 40 songs before the panel is made, then
    // opens playlist 1. Forty songs are more than the 500-pixel panel can show, which the
    // scrolling check needs.
    void SetUp() override
    {
        ASSERT_TRUE (folder.isValid());
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setText ("kelvo_supportedAudioFileExtensions", "wav;mp3");
        scriptPlaylists (2, 40);
        window.resize (900, 600);
        panel = std::make_unique<library::PlaylistPanel> (
            library::PlaylistPanel::Services { playlists, library, *selection, service, drags, &sidebarSelection }, &window);
        panel->setGeometry (0, 0, 800, 500);
        panel->setPlaylist (1);
        panel->showSongs (songs (40), *selection);
        window.show();
        uitest::UiTestApp::processEvents();
    }

    // The panel is deleted by hand before the window and the services; its destructor takes it out
    // of the window's children, so it is not deleted twice.
    void TearDown() override
    {
        panel.reset();
        FakeEngine::instance().reset();
        std::filesystem::remove (storeFile);
    }

    // Creates a real file under the temporary folder, with any folders in between, so
    // "Beats/a.wav" also makes Beats. It has a few bytes of content, so it is not empty, and is
    // closed when the function returns.
    QString file (const QString& relative)
    {
        const auto path = folder.filePath (relative);
        QDir().mkpath (QFileInfo (path).path());
        QFile made (path);
        made.open (QIODevice::WriteOnly);
        made.write ("RIFF");
        return path;
    }

    static QList<QUrl> urlsOf (const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls.push_back (QUrl::fromLocalFile (path));
        return urls;
    }

    // Sends the event straight to the panel without a system drag. The mime data stays with the
    // test and has to live until the drop has been handled.
    void dragOver (QMimeData& data)
    {
        QDragEnterEvent enter (QPoint (200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent (panel.get(), &enter);
    }

    void drop (QMimeData& data)
    {
        QDropEvent event (QPointF (200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent (panel.get(), &event);
    }

    // Import runs continue after the drop returns, so engine calls are counted once no run is left
    // in flight.
    bool waitForRuns() { return uitest::UiTestApp::waitUntil ([this] { return service.runsInFlight() == 0; }); }

    QTemporaryDir folder;
    uitest::ManualFrameClock frames;
    QWidget window;
    kit::DialogHost host { window };
    uitest::FakeFileDialogs pickers;
    // The process id in the name keeps test programs running side by side from sharing a
    // preference file.
    std::filesystem::path storeFile = std::filesystem::temp_directory_path() / ("mixwell-playlist-panel-" + std::to_string (::getpid()) + ".json");
    std::shared_ptr<toolkit::PreferenceStore> store = toolkit::PreferenceStore::load (storeFile);
    // Refers to the store, so it has to be declared after it.
    bridge::UiPreferences preferences { *store };
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    std::unique_ptr<bridge::SongListSelection> selection = std::make_unique<bridge::SongListSelection> (library, playlists);
    // The playlist chosen in the sidebar, separate from the song selection above; the panel
    // changes it when an import creates a playlist.
    bridge::LibrarySelection sidebarSelection;
    kit::DragController drags;
    // Holds pointers to the preferences, the dialog host and the pickers, so it is declared after
    // them and destroyed before them.
    bridge::AudioImportService service { { library, playlists, &preferences, &host, &pickers } };
    std::unique_ptr<library::PlaylistPanel> panel;
};
} // namespace

TEST_F (PlaylistPanelTest, AnEmptyPlaylistShowsOnlyASmallBox)
{
    // Replaces the 40 songs from SetUp, so the engine's count and the list shown agree that the
    // playlist is empty.
    FakeEngine::instance().setInt ("playlist_nrOfSongs", 0);
    panel->showSongs ({}, *selection);
    EXPECT_TRUE (panel->showsEmptyBox());
    EXPECT_TRUE (panel->table().isHidden()) << "neither header nor list";
    EXPECT_EQ (panel->emptyBox().height(), 16);

    // No playlist means the library's own list, which shows its table even without songs.
    panel->setPlaylist (std::nullopt);
    EXPECT_FALSE (panel->showsEmptyBox()) << "the music library's list always shows";
}

TEST_F (PlaylistPanelTest, FilesOverTheListDimItAndTheirDropGoesIntoThePlaylistAtTheEnd)
{
    QStringList paths;
    for (int i = 0; i < 30; ++i)
        paths.push_back (file (QStringLiteral ("song%1.wav").arg (i)));
    QMimeData data;
    data.setUrls (urlsOf (paths));

    // A point inside the first row, mapped into the panel because the grabbed image is of the
    // whole panel. It is read before and during the drag at the same place.
    const QPoint probe = panel->table().viewport()->mapTo (panel.get(), panel->table().rowRect (0).center());
    const QColor plain = panel->grab().toImage().pixelColor (probe);
    dragOver (data);
    EXPECT_TRUE (panel->dragIsOver());
    EXPECT_DOUBLE_EQ (panel->listOpacity(), 0.5);
    // An entered item is reported for a drag of a single file or folder, as the folder test below
    // shows.
    EXPECT_FALSE (panel->enteredItem().has_value()) << "thirty items, not one";
    const QColor dimmed = panel->grab().toImage().pixelColor (probe);
    EXPECT_NE (dimmed.rgb(), plain.rgb()) << "the list is drawn at half opacity";

    // The list starts at the top, so its place at the end later comes from the drop.
    ASSERT_EQ (panel->table().verticalScrollBar()->value(), 0);
    drop (data);
    EXPECT_DOUBLE_EQ (panel->listOpacity(), 1.0);
    EXPECT_EQ (uitest::dialogTitled (host, "Import audio files"), nullptr) << "thirty files go in without a question";
    ASSERT_TRUE (waitForRuns());
    EXPECT_EQ (FakeEngine::instance().callsStartingWith ("musicLibrary_queueToImportUserAudioFile").size(), 30u);
    EXPECT_EQ (panel->table().verticalScrollBar()->value(), panel->table().verticalScrollBar()->maximum()) << "the list shows its last song";
    // Makes the check above meaningful: in a list too short to scroll, value and maximum would
    // both be 0.
    EXPECT_GT (panel->table().verticalScrollBar()->maximum(), 0);
}

TEST_F (PlaylistPanelTest, OneFolderOfTwoFilesAsksFirstAndALeftDragRestoresTheList)
{
    file ("Beats/a.wav");
    file ("Beats/b.mp3");
    QMimeData data;
    data.setUrls (urlsOf ({ folder.filePath ("Beats") }));
    dragOver (data);
    ASSERT_TRUE (panel->enteredItem().has_value());
    EXPECT_EQ (panel->enteredItem()->toLocalFile(), folder.filePath ("Beats"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent (panel.get(), &leave);
    EXPECT_DOUBLE_EQ (panel->listOpacity(), 1.0);

    // The drag enters again, because the leave before it ended the first one.
    dragOver (data);
    drop (data);
    kit::DialogFrame* prompt = nullptr;
    // The question may appear some time after the drop, so the test waits for it and keeps the
    // pointer it finds.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return (prompt = uitest::dialogTitled (host, "Import audio folder")) != nullptr; }));
    EXPECT_TRUE (FakeEngine::instance().callsStartingWith ("musicLibrary_queueToImportUserAudioFile").empty()) << "nothing before the answer";
}

TEST_F (PlaylistPanelTest, AFolderOnTheLibraryListIntoANewPlaylistSelectsIt)
{
    auto& fake = FakeEngine::instance();
    // Acts out the engine's side of creating a playlist: from this call on the library reports
    // three, the new one at index 2. Without it the panel would find no new playlist to select.
    fake.onCall ("playlistLibrary_createNewPlaylist", [] {
        auto& engine = FakeEngine::instance();
        engine.setInt ("playlistLibrary_nrOfPlaylists", 3);
        engine.setPointerFor ("playlistLibrary_playlist", 2, playlistAt (2));
    });
    panel->setPlaylist (std::nullopt);
    file ("Beats/a.wav");
    file ("Beats/b.wav");
    QMimeData data;
    data.setUrls (urlsOf ({ folder.filePath ("Beats") }));
    dragOver (data);
    drop (data);
    kit::DialogFrame* prompt = nullptr;
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return (prompt = uitest::dialogTitled (host, "Import audio folder")) != nullptr; }));
    auto* box = prompt->findChild<QCheckBox*>();
    ASSERT_NE (box, nullptr) << "the check box is offered without a target playlist";
    box->setChecked (true);
    // The button is found by its object name, which carries the number of files found in the
    // folder.
    auto* import = dynamic_cast<kit::AppButton*> (prompt->findChild<QWidget*> ("Import 2 files"));
    ASSERT_NE (import, nullptr);
    uitest::clickCentre (*import);
    ASSERT_TRUE (waitForRuns());
    // Three playlists now exist, so the last has index 3 - 1 = 2.
    EXPECT_EQ (sidebarSelection.playlist(), 2) << "the new playlist, the last one, is selected";
    EXPECT_EQ (panel->playlist(), 2) << "and the panel shows it";
}
