/*
 * Checks how library songs are dragged towards a mix and how the picker chooses the source of the
 * listed songs. Tests that need an engine script the one shared fake, keyed by made-up handle
 * numbers, and then read the widgets' text and pixels or the calls and values left behind. The
 * drag test builds records with `songs` and hands them to `beginSongDrag`; the picker tests go
 * through `PickerFixture`, whose hooks let the scripted playlist library grow while a test runs.
 * The script outlives a single test, so whoever sets it also resets it.
 */
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SongSourceSelection.h"
#include "ui/editor/AddSongsDragFeedback.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/editor/SongSourcePicker.h"
#include "ui/kit/DragController.h"
#include "ui/kit/MenuButton.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

// The handle is just `address` as a number, the same one under which the fake engine files its
// answers for the song. It points at nothing and must not be dereferenced.
bridge::SongRecord songAt (std::uintptr_t address)
{
    SongInfo info {};
    info.title = "Title";
    info.song = reinterpret_cast<SongHandle> (address);
    return bridge::SongRecord::fromInfo (info);
}

// The songs get the handles 0x20, 0x21 and so on, and the first `analysed` of them answer 1 when
// asked whether they are analysed. `songs (3, 2)` gives 1 for 0x20 and 0x21 and 0 for 0x22.
std::vector<bridge::SongRecord> songs (int count, int analysed)
{
    auto& fake = FakeEngine::instance();
    std::vector<bridge::SongRecord> made;
    for (int i = 0; i < count; ++i)
    {
        const std::uintptr_t address = 0x20 + static_cast<std::uintptr_t> (i);
        fake.setIntFor ("songMusicalAnatomy_hasAnalysed", address, i < analysed ? 1 : 0);
        made.push_back (songAt (address));
    }
    return made;
}

// The view's own drawing, without the window background a top-level widget gets.
QImage drawn (QWidget& widget, QSize size)
{
    uitest::UiTestApp::render (widget, size);
    QImage image (size, QImage::Format_ARGB32);
    image.fill (Qt::transparent);
    // Leaving out `DrawWindowBackground` keeps the transparent fill wherever the widget paints
    // nothing, so the alpha read from the image is the widget's own.
    widget.render (&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST (AddToMix, DragFeedbackCountsTheSongs)
{
    EXPECT_EQ (editor::AddSongsDragFeedback::textFor (1), "Add 1 song to mix");
    EXPECT_EQ (editor::AddSongsDragFeedback::textFor (2), "Add 2 songs to mix");

    editor::AddSongsDragFeedback card (2);
    const auto image = drawn (card, card.sizeHint());
    const auto box = card.cardRect();
    EXPECT_EQ (box.height(), 60);
    // The card's fill beside its icon box; the layer around it is black at half strength.
    uitest::expectPixel (image, box.left() + 6, box.center().y(), QColor (0x36, 0x3E, 0x43));
    uitest::expectPixel (image, box.left() + 16 + 2, box.center().y() - 10, QColor (0x28, 0x2D, 0x30));
    // This corner lies outside the card. Half of 255 rounds to 128, and as `Format_ARGB32` is not
    // premultiplied, a red of 0 is the layer's real colour and not one darkened by its alpha.
    EXPECT_EQ (qAlpha (image.pixel (2, 2)), 128);
    EXPECT_EQ (qRed (image.pixel (2, 2)), 0);
}

TEST (AddToMix, OnlyFullyAnalysedSongsStartADrag)
{
    // One unanalysed song among three refuses the whole drag, and so does an empty choice,
    // although it holds no unanalysed song. The refused cases leave `feedback` empty because the
    // loop goes on before comparing it.
    struct Case
    {
        int count, analysed;
        bool dragging;
        const char* feedback;
    };
    for (const auto& c : { Case { 1, 1, true, "Add 1 song to mix" }, Case { 2, 2, true, "Add 2 songs to mix" },
                           Case { 3, 2, false, "" }, Case { 0, 0, false, "" } })
    {
        FakeEngine::instance().reset();
        // Each case has its own controller, so `isDragging()` cannot report the drag of the case
        // before.
        kit::DragController drags;
        const auto chosen = songs (c.count, c.analysed);
        const auto start = editor::beginSongDrag (drags, chosen);
        EXPECT_EQ (start.dragging, c.dragging) << c.count << " " << c.analysed;
        EXPECT_EQ (drags.isDragging(), c.dragging);
        // The counts are filled in for a refused drag too: 2 of 3 in the third case.
        EXPECT_EQ (start.analysed, c.analysed);
        EXPECT_EQ (start.total, c.count);
        if (! c.dragging)
            continue;
        // Asserted first because the next line dereferences the result.
        ASSERT_NE (editor::draggedSongs (*drags.data()), nullptr);
        EXPECT_EQ (*editor::draggedSongs (*drags.data()), chosen);
        const auto* card = dynamic_cast<const editor::AddSongsDragFeedback*> (drags.feedback());
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (card->text(), c.feedback);
    }
    FakeEngine::instance().reset();
}

TEST (AddToMix, TheNoticeTellsHowManyAreAnalysed)
{
    editor::AnalysingSongsNotice notice (2, 3);
    EXPECT_EQ (notice.text(), "Analysing songs to be added in mix (2/3)");
    const auto image = drawn (notice, QSize (300, 160));
    EXPECT_EQ (qAlpha (image.pixel (2, 2)), 128) << "over a black layer at half strength";
}

// The playlist library holds `names`; each playlist's name is its own.
struct PickerFixture
{
    explicit PickerFixture (std::vector<std::string> playlistNames)
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        names = std::move (playlistNames);
        fake.setInt ("playlistLibrary_nrOfPlaylists", static_cast<std::int64_t> (names.size()));
        // There is one handle more than there are names, for the playlist a test may create. With
        // one name, index 0 gives 0x500 and index 1, not counted yet, gives 0x501.
        for (std::size_t i = 0; i < names.size() + 1; ++i)
            fake.setPointerFor ("playlistLibrary_playlist", i, reinterpret_cast<void*> (0x500 + i));
        fake.onCall ("playlist_name", [this, &fake] {
            const auto call = fake.calls().back();
            // The hook learns which playlist is meant from the text of the call just recorded: the
            // hex digits between `0x` and `)`, less the base 0x500. A call with 0x501 gives index
            // 1, and an index past the end of `names` is answered with "New Playlist".
            const auto index = std::stoul (call.substr (call.find ("0x") + 2, call.find (')') - call.find ("0x") - 2), nullptr, 16) - 0x500;
            fake.setText ("playlist_name", index < names.size() ? names[index] : "New Playlist");
        });
        // A new playlist is appended to the library.
        fake.onCall ("playlistLibrary_createNewPlaylist", [this, &fake] {
            // This name differs from the "New Playlist" the picker gives, so the renaming shows up
            // as a call of its own.
            names.push_back ("My Playlist #1");
            fake.setInt ("playlistLibrary_nrOfPlaylists", static_cast<std::int64_t> (names.size()));
        });
        // Built last, when the count, the handles and the names can already be answered.
        picker = std::make_unique<editor::SongSourcePicker> (selection, *playlists, menus);
    }
    ~PickerFixture()
    {
        // The picker was built on the playlist service and goes before it, and both go while the
        // script still stands. The engine is reset last because its hooks hold `this` and must not
        // run once the fixture is gone.
        picker.reset();
        playlists.reset();
        FakeEngine::instance().reset();
    }

    // Dividers stay in the list as "---", so a label's position equals its index in
    // `menuEntries()`, by which the tests run an entry.
    std::vector<QString> menuLabels()
    {
        std::vector<QString> labels;
        for (const auto& entry : picker->menuEntries())
            labels.push_back (entry.kind == kit::MenuEntry::Kind::divider ? QStringLiteral ("---") : entry.label);
        return labels;
    }

    // The hooks read this at each call, so a name added later changes what the engine answers from
    // then on.
    std::vector<std::string> names;
    uitest::FakeMenuHost menus;
    bridge::SongSourceSelection selection;
    std::unique_ptr<bridge::PlaylistLibraryService> playlists = std::make_unique<bridge::PlaylistLibraryService>();
    std::unique_ptr<editor::SongSourcePicker> picker;
};

TEST (AddToMix, PickerMenuListsTheLibraryNewPlaylistAndThePlaylists)
{
    {
        // This fixture has a block of its own because its destructor resets the shared engine,
        // which would wipe the script of the second fixture if both lived at once.
        PickerFixture f ({});
        EXPECT_EQ (f.menuLabels(), (std::vector<QString> { "Music Library", "---", "New Playlist", "---" }));
        EXPECT_TRUE (f.picker->menuEntries().front().checked);
        EXPECT_EQ (f.picker->label(), "Music");
        EXPECT_EQ (f.picker->icon(), "assets/icons/music_library.svg");

        // Opened by a click: the title row first.
        f.picker->show();
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
        {
            QMouseEvent event (type, QPointF (10, 10), QPointF (f.picker->mapToGlobal (QPoint (10, 10))), Qt::LeftButton,
                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent (f.picker.get(), &event);
        }
        ASSERT_EQ (f.menus.openCount(), 1);
        const auto& rows = f.menus.last().menu.rows();
        // The title is a row of the opened menu alone; the list from `menuEntries()` compared
        // above has no such row.
        const auto title = std::find_if (rows.begin(), rows.end(), [] (const kit::MenuEntry& row) { return row.kind == kit::MenuEntry::Kind::header; });
        ASSERT_NE (title, rows.end());
        EXPECT_EQ (title->label, "Select song library");
    }

    PickerFixture f ({ "Warm-up", "Peak" });
    EXPECT_EQ (f.menuLabels(), (std::vector<QString> { "Music Library", "---", "New Playlist", "---", "Warm-up", "Peak" }));
    int notices = 0;
    auto listening = f.selection.listen ([&] { ++notices; });
    // Four fixed rows come first, so entry 5 is playlist 5 - 4 = 1, "Peak".
    f.picker->menuEntries()[5].action();
    EXPECT_EQ (f.selection.playlistIndex(), 1);
    EXPECT_FALSE (f.selection.isLibrary());
    EXPECT_EQ (f.picker->label(), "Peak");
    EXPECT_EQ (f.picker->icon(), "assets/icons/playlist.png");
    const auto entries = f.picker->menuEntries();
    EXPECT_FALSE (entries[0].checked);
    EXPECT_TRUE (entries[5].checked);
    f.picker->menuEntries()[5].action();
    EXPECT_EQ (notices, 1) << "choosing the chosen one tells nobody";
    f.picker->menuEntries()[0].action();
    EXPECT_TRUE (f.selection.isLibrary());
    EXPECT_EQ (notices, 2);
}

TEST (AddToMix, NewPlaylistChoosesTheCreatedOneOrNothing)
{
    PickerFixture f ({ "Warm-up" });
    f.picker->menuEntries()[2].action();
    EXPECT_EQ (FakeEngine::instance().callCount ("playlistLibrary_createNewPlaylist"), 1);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("playlist_changeName"), "New Playlist");
    EXPECT_EQ (f.selection.playlistIndex(), 1) << "the new playlist is the last";

    // The engine made none: the choice stays.
    auto& fake = FakeEngine::instance();
    fake.onCall ("playlistLibrary_createNewPlaylist", [] {});
    fake.setPointerFor ("playlistLibrary_playlist", 1, nullptr);
    // The playlist made above is still chosen. Going back to the library first lets the last check
    // notice a playlist chosen by mistake.
    f.selection.chooseLibrary();
    fake.setInt ("playlistLibrary_nrOfPlaylists", 0);
    f.picker->menuEntries()[2].action();
    EXPECT_TRUE (f.selection.isLibrary());
}

TEST (AddToMix, PickerBoxAtRestAndHovered)
{
    PickerFixture f ({});
    const QSize size (f.picker->sizeHint().width(), 32);
    EXPECT_EQ (f.picker->sizeHint().height(), 32);
    const auto atRest = uitest::UiTestApp::render (*f.picker, size);
    QEvent leave (QEvent::Leave);
    QApplication::sendEvent (f.picker.get(), &leave);
    QImage rest (size, QImage::Format_ARGB32);
    rest.fill (Qt::transparent);
    f.picker->render (&rest);
    const QPoint inside (size.width() - 4, 4);
    uitest::expectPixel (rest, inside.x(), inside.y(), QColor (0x17, 0x1A, 0x1C));

    QEnterEvent enter (QPointF (5, 5), QPointF (5, 5), f.picker->mapToGlobal (QPointF (5, 5)));
    QApplication::sendEvent (f.picker.get(), &enter);
    QImage hovered (size, QImage::Format_ARGB32);
    hovered.fill (Qt::transparent);
    f.picker->render (&hovered);
    const QColor window = f.picker->palette().window().color();
    // Blends a colour of alpha 17 over an opaque one and rounds: 0x85 over 0x20 gives (133 * 17 +
    // 32 * 238) / 255 = 38.7, so 39. The colour below comes from the palette, so the expected
    // value follows the window's theme.
    const auto blend = [] (int over, int under) { return static_cast<int> (std::lround ((over * 17 + under * (255 - 17)) / 255.0)); };
    uitest::expectPixel (hovered, inside.x(), inside.y(),
                         QColor (blend (0x85, window.red()), blend (0x94, window.green()), blend (0x9C, window.blue())), 4);
    (void) atRest;
}
} // namespace
