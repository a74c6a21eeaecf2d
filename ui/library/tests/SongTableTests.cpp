/*
 * Tests the song table from the outside: geometry is asked of the table or its header, presses are
 * sent as Qt mouse events, and the outcome is read from engine calls, the selection, the scroll
 * bar or the pixels of a rendered image. Facts about a song live in the fake engine, so a test
 * changes them there and renders to see them drawn. Row and cell rectangles are in viewport
 * coordinates while the image shows the whole table, so drawn areas are shifted down by the
 * header's height. Resetting the engine midway empties its call log but also its script, which
 * then has to be written again.
 */
#include "ui/library/SongDragImage.h"
#include "ui/library/SongRowCells.h"
#include "ui/library/SongStatusBadge.h"
#include "ui/library/SongTableHeader.h"
#include "ui/library/SongTile.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/bridge/TempoBox.h"
#include "ui/library/tests/SongTableFixture.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace librarytest;

const QColor headText { 0x85, 0x94, 0x9C };
const QColor divider { 0x3C, 0x45, 0x49 };

QRect boxOf (const QRectF& area)
{
    return area.toAlignedRect();
}

// Looks a head up by its text. A text that is not found gives an empty rectangle, in which
// holdsColour finds nothing, so a missing head fails the check.
QRect headerBoxOf (const char* text, double width)
{
    for (const auto& head : library::SongTableHeader::heads (width))
        if (head.text == text)
            return boxOf (head.box);
    return {};
}
} // namespace

TEST (SongTable, TheHeadsLieAtTheirWidthsInGreyOverTheDividerAndSortTheirColumns)
{
    TableFixture f (3);
    const auto heads = library::SongTableHeader::heads (800);
    std::vector<QString> texts;
    for (const auto& head : heads)
        texts.push_back (head.text);
    EXPECT_EQ (texts, (std::vector<QString> { "#", "TITLE", "ARTIST", "DURATION", "TYPE", "KEY", "TEMPO", "" }));
    // 8 at the left, 8 + 16 at the right; the two flexible columns share what the fixed leave.
    const std::vector<double> widths { 32, (800 - 32 - 392) / 2.0, (800 - 32 - 392) / 2.0, 100, 68, 60, 100, 32 };
    // The fixed columns add up to 32 + 100 + 68 + 60 + 100 + 32 = 392 and the margins to 32, which
    // leaves 376, or 188 each for TITLE and ARTIST.
    for (std::size_t i = 0; i < heads.size(); ++i)
        EXPECT_DOUBLE_EQ (heads[i].box.width(), widths[i]) << heads[i].text.toStdString();
    EXPECT_DOUBLE_EQ (heads.front().box.left(), 8.0);
    EXPECT_TRUE (heads[4].alignment & Qt::AlignRight) << "TYPE";

    const auto image = f.render();
    for (const char* head : { "#", "TITLE", "TYPE", "TEMPO" })
        EXPECT_TRUE (holdsColour (image, headerBoxOf (head, 800), headText)) << head;
    uitest::expectPixel (image, 400, library::SongTableHeader::lineHeight, divider);
    uitest::expectPixel (image, 400, library::SongTableHeader::lineHeight + 4, f.background());

    struct Case
    {
        const char* head;
        const char* sort;
    };
    for (const auto& c : std::vector<Case> { { "TITLE", "musicLibrary_sort(0, 0)" }, { "ARTIST", "musicLibrary_sort(1, 0)" },
                                             { "DURATION", "musicLibrary_sort(2, 0)" }, { "TYPE", "musicLibrary_sort(2, 0)" },
                                             { "KEY", "musicLibrary_sort(4, 0)" }, { "TEMPO", "musicLibrary_sort(3, 0)" } })
    {
        // Forty rows are taller than the view, so the list can really be scrolled to 200. Scroll
        // position and selection are set away from their defaults, or the checks for 0 and an
        // empty selection would pass without the press doing anything.
        f.table->showSongs (songs (40), *f.selection);
        f.table->verticalScrollBar()->setValue (200);
        f.selection->selectSingle (song (1));
        // Empties the call log so that the sort is counted from this press alone; scriptSongs then
        // puts the songs' facts back before the press makes the table read them.
        FakeEngine::instance().reset();
        scriptSongs (40);
        const QPointF at = headerBoxOf (c.head, 800).center();
        QMouseEvent press (QEvent::MouseButtonPress, at, f.table->header().mapToGlobal (at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent (&f.table->header(), &press);
        EXPECT_TRUE (f.selected().empty()) << c.head;
        EXPECT_EQ (f.table->verticalScrollBar()->value(), 0) << c.head;
        const auto calls = FakeEngine::instance().calls();
        EXPECT_EQ (std::count (calls.begin(), calls.end(), std::string (c.sort)), 1) << c.head;
    }
    // "#" sorts nothing.
    FakeEngine::instance().reset();
    const QPointF number = headerBoxOf ("#", 800).center();
    QMouseEvent press (QEvent::MouseButtonPress, number, f.table->header().mapToGlobal (number), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent (&f.table->header(), &press);
    EXPECT_EQ (FakeEngine::instance().callCount ("musicLibrary_sort"), 0);
}

TEST (SongTable, RowsAreOneSizeUnitHighAndCompactRowsNarrowTheirCells)
{
    struct Case
    {
        bool compact;
        int unit;
        double duration;
        double titleShare;   // of the title and artist together
    };
    // A unit of 32 gives rows 40 apart and the compact 24 gives rows 32 apart. The duration cell
    // is 16 narrower than its column: 100 - 16 = 84, or 54 - 16 = 38 when compact.
    for (const auto& c : std::vector<Case> { { false, 32, 100 - 16, 2.0 / 4.0 }, { true, 24, 54 - 16, 3.0 / 5.0 } })
    {
        TableFixture f (5, c.compact);
        EXPECT_EQ (f.table->sizeUnit(), c.unit);
        EXPECT_EQ (f.table->rowRect (3).top() - f.table->rowRect (2).top(), c.unit + 8);
        const auto layout = f.table->cellsLayout (1);
        EXPECT_DOUBLE_EQ (layout.artwork.height(), c.unit);
        EXPECT_DOUBLE_EQ (layout.duration.width(), c.duration);
        // The duration cell starts 8 inside its column, so this is the room that title and artist
        // share, and the 8 added to the title's width is the gap after it. If both were 400, a
        // share of 3/5 would mean a title 232 wide.
        const double both = layout.duration.left() - 8.0 - layout.title.left();
        EXPECT_NEAR ((layout.title.width() + 8.0) / both, c.titleShare, 0.01) << c.compact;
    }

    // A song without a title shows its file's name up to the first "." and no artist cell.
    TableFixture f (2);
    FakeEngine::instance().setText ("songInfo_fileName@" + hex (1), "Night Drive.final.wav");
    const auto untitled = song (1, QStringLiteral (""), QStringLiteral ("Someone"));
    // The record does name an artist, so the empty artist cell below can only come from the
    // missing title.
    const auto facts = library::SongRowCells::read (untitled);
    EXPECT_EQ (facts.displayTitle, "Night Drive");
    EXPECT_TRUE (library::SongRowCells::layout (QRectF (0, 0, 700, 32), false, facts).artist.isEmpty());
    EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0);
}

TEST (SongTable, DurationsAreWholeMinutesAndSecondsAndNoNumberReadsAsNone)
{
    struct Case
    {
        double seconds;
        const char* text;
    };
    // Part seconds are dropped, not rounded: 59.9 stays 00:59. Minutes run on past an hour, so
    // 7500 is 125 × 60 and reads 125:00. NaN and infinity need care of their own, because turning
    // them into an integer is undefined in C++.
    for (const auto& c : std::vector<Case> { { 185, "03:05" }, { 7500, "125:00" }, { 59.9, "00:59" }, { 3600, "60:00" },
                                             { std::numeric_limits<double>::quiet_NaN(), "00:00" },
                                             { std::numeric_limits<double>::infinity(), "00:00" },
                                             { -4, "00:00" } })
        EXPECT_EQ (library::SongRowCells::durationText (c.seconds), c.text) << c.seconds;
}

TEST (SongTable, StatusBadgesNameTheAnalysisAndClampTheirPercentage)
{
    struct Case
    {
        int status;
        bool stems;
        double progress;
        const char* text;
        QColor colour;
    };
    const QColor muted (0x66, 0x75, 0x79);
    // The percentage is rounded, so 0.996 reads 100, and it fills three places, so a 5 has two
    // spaces of padding. Values outside 0 to 1 are held to the ends. NaN fails every ordered
    // comparison and would slip through a plain clamp, so it has its own case and reads 0.
    for (const auto& c : std::vector<Case> { { SONG_ANNOTATION_QUEUED, false, 0, "QUEUED", muted },
                                             { SONG_ANNOTATION_QUEUED, true, 0, "QUEUED STEMS", muted },
                                             { SONG_ANNOTATION_ANALYSING, false, 0, "ANALYSING", muted },
                                             { SONG_ANNOTATION_ANALYSING, true, 0.05, "SPLITTING STEMS   5%", muted },
                                             { SONG_ANNOTATION_ANALYSING, true, 0.996, "SPLITTING STEMS 100%", muted },
                                             { SONG_ANNOTATION_ANALYSING, true, 1.7, "SPLITTING STEMS 100%", muted },
                                             { SONG_ANNOTATION_ANALYSING, true, -0.3, "SPLITTING STEMS   0%", muted },
                                             { SONG_ANNOTATION_ANALYSING, true, std::numeric_limits<double>::quiet_NaN(),
                                               "SPLITTING STEMS   0%", muted },
                                             { SONG_ANNOTATION_ABORTED, true, 0.5, "ABORTED", QColor (0xFB, 0xD0, 0xD4) } })
    {
        const auto content = library::SongStatusBadge::contentFor (c.status, c.stems, c.progress);
        EXPECT_EQ (content.text, c.text) << c.text;
        EXPECT_EQ (content.colour, c.colour) << c.text;
        EXPECT_EQ (content.pulses, c.status == SONG_ANNOTATION_ANALYSING) << c.text;
    }
    // The second argument moves through a period of 2: at 1.0 the colour is fully the lighter one,
    // and at 2.0 it is back where it began.
    const auto pulsed = library::SongStatusBadge::pulsedColour (muted, 1.0);
    EXPECT_EQ (pulsed.rgb(), QColor (0xE3, 0xE8, 0xEA).rgb()) << "half way through the period";
    EXPECT_EQ (library::SongStatusBadge::pulsedColour (muted, 2.0).rgb(), muted.rgb());

    // Drawn in a row in place of the type, key and tempo: light text on the dark box.
    TableFixture f (2);
    FakeEngine::instance().setIntFor ("songInfo_annotationStatus", keyOf (1), SONG_ANNOTATION_ABORTED);
    const auto image = f.render();
    const auto badgeArea = f.table->cellsLayout (1).status.translated (0, library::SongTableHeader::totalHeight).toAlignedRect();
    EXPECT_TRUE (holdsColour (image, badgeArea, library::SongStatusBadge::background, 1));
    EXPECT_TRUE (holdsColour (image, badgeArea, QColor (0xFB, 0xD0, 0xD4), 10));
    EXPECT_TRUE (f.table->cellsLayout (1).key.isEmpty());
    EXPECT_FALSE (f.table->cellsLayout (0).key.isEmpty());
    EXPECT_FALSE (f.table->isPulsing()) << "an aborted badge stays still";

    // An analysed song pulses while it is in sight, and only while the table shows.
    FakeEngine::instance().setIntFor ("songInfo_annotationStatus", keyOf (1), SONG_ANNOTATION_ANALYSING);
    // Scripting a status sends the table no notice. Drawing is what makes it read the new value,
    // so the change is followed by a render before isPulsing is asked.
    f.render();
    EXPECT_TRUE (f.table->isPulsing());
    f.table->hide();
    EXPECT_FALSE (f.table->isPulsing());
    f.table->show();
    FakeEngine::instance().setIntFor ("songInfo_annotationStatus", keyOf (1), SONG_ANNOTATION_IDLE);
    f.render();
    EXPECT_FALSE (f.table->isPulsing());
}

TEST (SongTable, RowTextsTakeTheColoursOfTheirState)
{
    const QColor missingTitle (0xFE, 0xF1, 0xC7), missingOther (0xFD, 0xE1, 0x8A), statusGrey (0xAF, 0xB9, 0xBD),
        hovered (0xF4, 0xF7, 0xF7), plainTitle (0xE3, 0xE8, 0xEA);
    struct Case
    {
        const char* what;
        bool missing;
        int status;
        bool hover;
        QColor title;
        QColor duration;
    };
    for (const auto& c : std::vector<Case> { { "plain", false, SONG_ANNOTATION_IDLE, false, plainTitle, statusGrey },
                                             { "missing", true, SONG_ANNOTATION_IDLE, false, missingTitle, missingOther },
                                             { "queued", false, SONG_ANNOTATION_QUEUED, false, statusGrey, statusGrey },
                                             { "hovered", false, SONG_ANNOTATION_IDLE, true, hovered, hovered } })
    {
        TableFixture f (3);
        // Row 1 gets a title of upright strokes, which leave pixels in the full text colour for
        // holdsColour to find; smoothed edges alone would be blends with the background.
        f.table->showSongs ({ song (0), song (1, "HHHH HHHH", "Artist"), song (2) }, *f.selection);
        auto& fake = FakeEngine::instance();
        fake.setIntFor ("songInfo_existsOnDisk", keyOf (1), c.missing ? 0 : 1);
        fake.setIntFor ("songInfo_annotationStatus", keyOf (1), c.status);
        if (c.hover)
            f.send (QEvent::MouseMove, f.inRow (1), Qt::NoButton, Qt::NoButton);
        const auto image = f.render();
        const auto layout = f.table->cellsLayout (1);
        const int header = library::SongTableHeader::totalHeight;
        EXPECT_TRUE (holdsColour (image, layout.title.translated (0, header).toAlignedRect(), c.title)) << c.what;
        EXPECT_TRUE (holdsColour (image, layout.duration.translated (0, header).toAlignedRect(), c.duration)) << c.what;
        if (c.missing)
        {
            EXPECT_TRUE (holdsColour (image, layout.artwork.translated (0, header).toAlignedRect(), missingOther)) << "the marker";
            // This rectangle is worked out by hand within the leading column: 8 from the left and
            // 4 below the row's top, which with a height of 32 stays inside a row pitch of 40.
            const QRect number (8, f.table->rowRect (1).top() + header + 4, 36, 32);
            EXPECT_TRUE (holdsColour (image, number, missingOther)) << "the row number";
        }
    }
}

TEST (SongTable, SelectedRowsAreTintedAndSeveralShowTheirTicks)
{
    TableFixture f (4);
    f.selection->selectSingle (song (1));
    f.selection->toggle (song (2));
    const auto image = f.render();
    const int header = library::SongTableHeader::totalHeight;
    const QColor tinted = over (f.background(), library::SongTable::selectedTint);
    for (int row : { 1, 2 })
    {
        const auto rect = f.table->rowRect (row).translated (0, header);
        // Points near the top and the bottom of the row are both probed, close to its left edge,
        // to show that the tint fills the height and not just the cells.
        uitest::expectPixel (image, rect.left() + 2, rect.top() + 1, tinted);
        uitest::expectPixel (image, rect.left() + 2, rect.bottom() - 1, tinted);
        EXPECT_TRUE (holdsColour (image, f.table->trailingRect (row).translated (0, header).toAlignedRect(), QColor (0x99, 0xBE, 0xC7), 2))
            << "the tick box of row " << row;
    }
    uitest::expectPixel (image, 2, f.table->rowRect (0).top() + header + 1, f.background());
    EXPECT_NEAR (library::SongTable::selectedTint.alphaF(), 0.33, 0.005);
}

TEST (SongTable, AReveaLScrollsTheLeastAndTheControllersShowTheirSongsOnIt)
{
    TableFixture f (100);
    auto* bar = f.table->verticalScrollBar();
    const int visible = f.table->viewport()->height();
    f.table->revealRow (40);
    // Row 40 ends 41 pitches from the top of the list, so the smallest scroll that shows it whole
    // puts that edge at the bottom of the view. With a pitch of 40 the edge lies at 1640.
    EXPECT_EQ (bar->value(), 41 * f.table->rowPitch() - visible) << "the row comes in at the bottom";
    const int at = bar->value();
    f.table->revealRow (39);
    EXPECT_EQ (bar->value(), at) << "already shown";
    f.table->revealRow (2);
    EXPECT_EQ (bar->value(), 2 * f.table->rowPitch());
    // With 100 songs the last row is 99, so 100 is one past the end and must leave the scroll
    // position alone.
    f.table->revealRow (100);
    EXPECT_EQ (bar->value(), 2 * f.table->rowPitch()) << "no such row";
    // The list's end: every row, the spacer and the bottom padding.
    EXPECT_EQ (bar->maximum(), 100 * f.table->rowPitch() + 16 + 16 - visible);
}

TEST (SongTable, TheDragImageNamesOneSongOrCountsSeveral)
{
    library::SongDragImage one (1, QStringLiteral ("Night Drive"), {});
    EXPECT_EQ (one.label(), "Night Drive");
    library::SongDragImage three (3, QStringLiteral ("Night Drive"), {});
    EXPECT_EQ (three.label(), "3 items");
    const auto image = three.render();
    // The grey square of the note mark, inside the 8-pixel padding.
    uitest::expectPixel (image, 10, image.height() / 2, QColor (0x85, 0x94, 0x9C));
    EXPECT_EQ (image.height(), 48);
}

TEST (SongTable, TheLeadingColumnShowsTheRingWhileAnalysedTheWaveWhilePlayingElseTheNumber)
{
    TableFixture f (4);
    bridge::SongPlayerService player;
    // The fixture's own table is given no player, so the test makes a second one over the same
    // selection and drags. It is declared after the player and so is destroyed before it.
    library::SongTable table ({ .selection = *f.selection, .drags = f.drags, .player = &player });
    table.setGeometry (0, 0, 800, 300);
    table.showSongs (songs (4), *f.selection);
    auto& fake = FakeEngine::instance();
    fake.setIntFor ("songInfo_annotationStatus", keyOf (1), SONG_ANNOTATION_ANALYSING);
    fake.setIntFor ("songInfo_annotationStatus", keyOf (2), SONG_ANNOTATION_ANALYSING);
    fake.setIntFor ("songInfo_existsOnDisk", keyOf (2), 0);
    fake.setRecord ("songPlayer_loadedSong", SongInfo { 0, "", "", 0.0, handleOf (3) });
    fake.setInt ("songPlayer_isPlaying", 1);
    // Scripting the fake tells nobody, so the notifier has to be fired by hand for the table to
    // learn which song is playing.
    player.playStatusNotifier.notify();

    const QColor grey (0xCA, 0xD4, 0xD7), yellow (0xFD, 0xE1, 0x8A), blue (0x89, 0xE1, 0xFA);
    auto leading = [&] (int row) {
        return QRect (8, table.rowRect (row).top() + library::SongTableHeader::totalHeight + 4, library::SongTable::leadingWidth, 32);
    };
    auto image = uitest::UiTestApp::render (table, table.size());
    // The ring is drawn about the column's centre; a number sits at its left.
    const auto ringArea = leading (1).adjusted (10, 0, -10, 0);
    // The first area cuts 10 pixels off both sides and keeps the middle, where the ring is. The
    // next keeps only the left end, where a number would start, so the two cannot be confused
    // though both are grey.
    EXPECT_TRUE (holdsColour (image, ringArea, grey, 12)) << "the ring";
    EXPECT_FALSE (holdsColour (image, leading (1).adjusted (0, 0, -28, 0), grey, 12)) << "no number beside it";
    EXPECT_TRUE (holdsColour (image, leading (2), yellow)) << "a missing file shows its number, not the ring";
    EXPECT_TRUE (holdsColour (image, leading (3), blue)) << "the wave of the playing song";
    EXPECT_FALSE (holdsColour (image, leading (3), grey, 4));

    fake.setInt ("songPlayer_isPlaying", 0);
    player.playStatusNotifier.notify();
    image = uitest::UiTestApp::render (table, table.size());
    EXPECT_FALSE (holdsColour (image, leading (3), blue, 12)) << "stopped: the number again";
    EXPECT_TRUE (holdsColour (image, leading (3), grey, 12));
}

TEST (SongTable, TheArtworkPlaysTheSongAndTheTypeCellSetsTheStemsFilter)
{
    struct PlayCase
    {
        const char* what;
        int loaded;
        bool playing;
        std::vector<std::string> calls;
    };
    // A different song is loaded only after a stop if something is playing. When this song is
    // already loaded it is not loaded again, and the press just switches between play and stop.
    for (const auto& c : std::vector<PlayCase> {
             { "another song playing", 0, true, { "songPlayer_stop()", "songPlayer_loadSong(" + hex (1) + ")", "songPlayer_play()" } },
             { "nothing playing", 0, false, { "songPlayer_loadSong(" + hex (1) + ")", "songPlayer_play()" } },
             { "this song loaded, stopped", 1, false, { "songPlayer_play()" } },
             { "this song playing", 1, true, { "songPlayer_stop()" } } })
    {
        TableFixture f (3);
        bridge::SongPlayerService player;
        library::SongTable table ({ .selection = *f.selection, .drags = f.drags, .player = &player });
        table.setGeometry (0, 0, 800, 300);
        table.show();
        table.showSongs (songs (3), *f.selection);
        auto& fake = FakeEngine::instance();
        fake.setRecord ("songPlayer_loadedSong", SongInfo { 0, "", "", 0.0, handleOf (c.loaded) });
        fake.setInt ("songPlayer_isPlaying", c.playing ? 1 : 0);
        const auto art = table.cellsLayout (1).artwork.center();
        QMouseEvent press (QEvent::MouseButtonPress, art, table.viewport()->mapToGlobal (art), Qt::LeftButton, Qt::LeftButton, {});
        // The reset empties the log of calls made while the table was built and laid out, so the
        // same player state has to be scripted a second time before the press is sent.
        fake.reset();
        scriptSongs (3);
        fake.setRecord ("songPlayer_loadedSong", SongInfo { 0, "", "", 0.0, handleOf (c.loaded) });
        fake.setInt ("songPlayer_isPlaying", c.playing ? 1 : 0);
        QCoreApplication::sendEvent (table.viewport(), &press);
        std::vector<std::string> playerCalls;
        // The two questions about the player's state are left out, because how often the table
        // asks is not under test; the remaining player calls are compared in order.
        for (const auto& call : fake.calls())
            if (call.rfind ("songPlayer_", 0) == 0 && call != "songPlayer_isPlaying()" && call != "songPlayer_loadedSong()")
                playerCalls.push_back (call);
        EXPECT_EQ (playerCalls, c.calls) << c.what;
        EXPECT_TRUE (f.selected().empty()) << "a press on the artwork selects nothing";
    }

    TableFixture f (3);
    auto& fake = FakeEngine::instance();
    // Song 0 has missing stems, song 1 is itself a drum stem and song 2 is left plain, one row for
    // each outcome of a press on the type icon.
    fake.setIntFor ("songInfo_hasMissingStems", keyOf (0), 1);
    fake.setIntFor ("songInfo_isStem", keyOf (1), 1);
    fake.setIntFor ("songInfo_stemType", keyOf (1), SONG_STEM_DRUMS);
    auto pressType = [&] (int row) {
        const auto at = f.table->cellsLayout (row).typeIcon.center();
        QMouseEvent press (QEvent::MouseButtonPress, at, f.table->viewport()->mapToGlobal (at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent (f.table->viewport(), &press);
    };
    const auto& filter = f.library.songFilter;
    EXPECT_EQ (f.table->toolTipAt (f.table->cellsLayout (0).typeIcon.center()), "Stem files are missing on disk");
    EXPECT_EQ (f.table->toolTipAt (f.table->cellsLayout (1).typeIcon.center()), "");
    EXPECT_EQ (f.table->toolTipAt (f.table->cellsLayout (0).title.center()), "");
    // The plain song goes first, while the filter is still empty; after the other presses this
    // check could no longer show that it does nothing.
    pressType (2);
    EXPECT_FALSE (filter.stemsOfSong() || filter.stemsOfKind()) << "a plain song's type icon does nothing";
    pressType (0);
    ASSERT_TRUE (filter.stemsOfSong());
    EXPECT_EQ (*filter.stemsOfSongSource(), song (0));
    pressType (1);
    EXPECT_TRUE (filter.stemsOfKind());
    EXPECT_EQ (filter.stemsOfKindValue(), bridge::StemKind::drums);
    EXPECT_EQ (library::SongRowCells::typeIcon (library::SongRowCells::read (song (1)), false), "assets/icons/stems_drums.svg");
    EXPECT_EQ (library::SongRowCells::typeIcon (library::SongRowCells::read (song (2)), false), "assets/icons/music.svg");
}

TEST (SongTable, ATileShowsTheArtworkTitleArtistAndTempo)
{
    TableFixture f (1);
    FakeEngine::instance().setRealFor ("songInfo_bpm", keyOf (0), 128.0);
    library::SongTile tile (song (0, QStringLiteral ("A title long enough to need a second line and then some more words"),
                                 QStringLiteral ("Artist")));
    // The title is broken and shortened to fit the tile's width, so the size is set before the
    // text is read. One line break means two lines, and the ellipsis shows that the rest was cut.
    tile.resize (320, 66);
    EXPECT_EQ (tile.titleText().count (QLatin1Char ('\n')), 1) << "two lines at most";
    EXPECT_TRUE (tile.titleText().endsWith (QChar (0x2026)));
    EXPECT_EQ (tile.artistText(), "Artist");
    EXPECT_EQ (tile.tempo().text(), "128 BPM");
}

TEST (SongTable, ATableMadeAgainUnderItsKeyComesBackWhereTheLastWasLeft)
{
    TableFixture f (200);
    const auto playlist = bridge::Handle<PlaylistHandle> (reinterpret_cast<PlaylistHandle> (0x9a0));
    EXPECT_EQ (library::SongTable::playlistViewKey (playlist), "PlaylistView:0x9a0");
    auto make = [&] (const QString& key) {
        // The tables share size, songs and selection and differ in their key alone, so a different
        // scroll position can come only from the key.
        auto table = std::make_unique<library::SongTable> (library::SongTable::Config { .selection = *f.selection, .drags = f.drags, .persistentKey = key });
        table->setGeometry (0, 0, 800, 400);
        table->show();
        table->showSongs (songs (200), *f.selection);
        return table;
    };
    auto first = make (library::SongTable::playlistViewKey (playlist));
    first->verticalScrollBar()->setValue (1200);
    // The first table is destroyed before the next is made, so the position has to be kept outside
    // both.
    first.reset();
    EXPECT_EQ (make (library::SongTable::playlistViewKey (playlist))->verticalScrollBar()->value(), 1200);
    EXPECT_EQ (make (library::SongTable::libraryViewKey)->verticalScrollBar()->value(), 0) << "another list";
    EXPECT_EQ (make (QString())->verticalScrollBar()->value(), 0) << "no key: nothing kept";
}
