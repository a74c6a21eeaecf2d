/*
 * Covers the preview player bar, the song card in its full and compact forms, and the artwork
 * view, using real player services over the fake engine. Tests of the bar and the card create
 * Players first, since that resets the fake, then script a song and build the widget. Reports from
 * a player take effect on the manual clock's next frame, so a test decides when a change becomes
 * visible. Drawing is checked by pixels over a black box, where partial opacity becomes a
 * predictable colour.
 */
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/ArtworkView.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/editor/PreviewPlayerBar.h"
#include "ui/editor/SongPreviewCard.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using editor::PreviewPlayerBar;
using editor::SongPreviewCard;

constexpr std::uintptr_t songAddress = 0x4100;
constexpr std::uintptr_t projectAddress = 0x4200;

// This loads a song but leaves the previewing and playing flags alone; a test that needs them sets
// them itself.
void loadSong (double durationSecs, double position = 0.0)
{
    auto& fake = FakeEngine::instance();
    fake.setRecord ("songPlayer_loadedSong", SongInfo { 0, "Song", "Artist", durationSecs, reinterpret_cast<SongHandle> (songAddress) });
    fake.setReal ("songPlayer_playheadPositionInSeconds", position);
}

void click (QWidget& widget, QPointF at)
{
    // The press reports the left button as held and the release reports none, as Qt does for a
    // real click.
    uitest::sendMouse (widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    uitest::sendMouse (widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The players over the fake engine, on a manual frame clock.
struct Players
{
    // Members are built before this body runs, so the reset also clears any calls they made to the
    // engine meanwhile. Answers must therefore be scripted after Players is created.
    Players() { FakeEngine::instance().reset(); }
    ~Players() { FakeEngine::instance().reset(); }

    // Declared first because the two players below take its clock when they are built; it is also
    // destroyed after them.
    uitest::ManualFrameClock frames;
    bridge::SongPlayerService songPlayer { frames.clock() };
    bridge::MixPlayerModel mixModel { frames.clock() };
    bridge::MixPlayerFunctions mixPlayer;
    bridge::ArtworkLoader artwork;
};

// A widget painted black, so that opacities read as plain colours.
struct BlackBox : QWidget
{
    BlackBox()
    {
        // A plain QWidget does not paint its own background when it is a child or is grabbed
        // unless told to; with this set it fills itself from the palette's Window colour.
        setAutoFillBackground (true);
        QPalette black = palette();
        black.setColor (QPalette::Window, Qt::black);
        setPalette (black);
    }
};
} // namespace

TEST (PreviewPlayerBar, ShowsWhatThePlayersPreview)
{
    struct Case
    {
        const char* name;
        bool songLoaded, songPreviewing, projectLoaded, mixPreviewing;
        PreviewPlayerBar::Shown shown;
    };
    using Shown = PreviewPlayerBar::Shown;
    const Case cases[] = {
        { "nothing loaded", false, false, false, false, Shown::nothing },
        { "both preview: the song wins", true, true, true, true, Shown::song },
        { "a mix preview", false, false, true, true, Shown::mix },
        { "a song loaded, not previewing", true, false, false, false, Shown::emptyPanes },
        { "a project loaded, not previewing", false, false, true, false, Shown::emptyPanes },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh set for each case resets the fake, so flags from the case before do not carry
        // over.
        Players players;
        auto& fake = FakeEngine::instance();
        if (c.songLoaded)
            loadSong (200.0);
        fake.setInt ("songPlayer_isPreviewing", c.songPreviewing ? 1 : 0);
        fake.setPointer ("mixPlayer_loadedProject", c.projectLoaded ? reinterpret_cast<void*> (projectAddress) : nullptr);
        fake.setInt ("mixPlayer_isPreviewing", c.mixPreviewing ? 1 : 0);
        fake.setText ("mixProject_name", "Friday Mix");

        // The bar is built after the scripting because it settles what to show in its constructor;
        // no frame is run before the checks.
        PreviewPlayerBar bar ({ players.songPlayer, players.mixModel, players.mixPlayer, players.artwork });
        EXPECT_EQ (bar.shown(), c.shown);
        // The bar collapses to nothing only when neither player has anything loaded. Loaded but
        // not previewing, it keeps its full height with empty panes.
        EXPECT_EQ (bar.height(), c.shown == Shown::nothing ? 0 : PreviewPlayerBar::barHeight);
        const bool emptyPanes = c.shown == Shown::nothing || c.shown == Shown::emptyPanes;
        EXPECT_EQ (bar.leftPane().findChildren<QWidget*>().isEmpty(), emptyPanes);
        EXPECT_EQ (bar.rightPane().findChild<SongPreviewCard*>() != nullptr, c.shown == Shown::song);
        if (c.shown == Shown::mix)
        {
            // ASSERT ends the test here if the label is missing, before the next line would
            // dereference a null pointer.
            ASSERT_NE (bar.leftPane().findChild<QLabel*>(), nullptr);
            EXPECT_EQ (bar.leftPane().findChild<QLabel*>()->text(), "Friday Mix");
        }
        if (c.shown == Shown::song)
        {
            ASSERT_NE (bar.leftPane().findChild<QLabel*>(), nullptr);
            EXPECT_EQ (bar.leftPane().findChild<QLabel*>()->text(), "Artist - Song");
        }
    }
}

TEST (PreviewPlayerBar, RebuildsTheFrameAfterAPlayerReports)
{
    Players players;
    PreviewPlayerBar bar ({ players.songPlayer, players.mixModel, players.mixPlayer, players.artwork });
    ASSERT_EQ (bar.shown(), PreviewPlayerBar::Shown::nothing);

    loadSong (200.0);
    FakeEngine::instance().setInt ("songPlayer_isPreviewing", 1);
    // The song player is told of the change by calling its entry point directly. It passes this on
    // at the next frame, so the bar must still be empty straight afterwards.
    players.songPlayer.loadedSongEntry();
    EXPECT_EQ (bar.shown(), PreviewPlayerBar::Shown::nothing) << "not before the frame";
    players.frames.frame();
    EXPECT_EQ (bar.shown(), PreviewPlayerBar::Shown::song);
    EXPECT_EQ (bar.height(), PreviewPlayerBar::barHeight);
}

TEST (SongPreviewCard, DrawsTheButtonAndThePlayedPartOfTheBar)
{
    Players players;
    loadSong (200.0, 100.0);
    // Declared after the players, so it is destroyed before them and takes the card, its child,
    // along while the song player still exists.
    BlackBox box;
    auto* card = new SongPreviewCard (players.songPlayer, SongPreviewCard::Form::card, &box);
    card->setGeometry (0, 0, 300, SongPreviewCard::cardHeight);
    EXPECT_EQ (card->height(), 102);
    const auto image = uitest::UiTestApp::render (box, { 300, SongPreviewCard::cardHeight });

    const auto bar = card->barRect();
    EXPECT_EQ (bar.height(), SongPreviewCard::barHeight);
    // The playhead is at 100 of 200 s, so the fill ends halfway: a quarter along is played, three
    // quarters along is bare track.
    uitest::expectPixel (image, bar.left() + bar.width() / 4, bar.center().y(), SongPreviewCard::playedColour());
    uitest::expectPixel (image, bar.left() + bar.width() * 3 / 4, bar.center().y(), SongPreviewCard::trackColour());

    // Counting matching pixels, instead of probing one point, keeps the test independent of the
    // icon's exact shape.
    EXPECT_GT (uitest::pixelsNear (image, card->buttonRect(), SongPreviewCard::buttonColour(), 6), 20);
}

TEST (SongPreviewCard, ClicksToggleAndSeekToTheFractionOfTheArea)
{
    Players players;
    loadSong (200.0, 10.0);
    SongPreviewCard card (players.songPlayer, SongPreviewCard::Form::card);
    card.resize (300, SongPreviewCard::cardHeight);

    click (card, card.buttonRect().center());
    // The first click does not change the fake's state, so playing is set by hand to make the
    // second click a stop.
    FakeEngine::instance().setInt ("songPlayer_isPlaying", 1);
    click (card, card.buttonRect().center());
    EXPECT_EQ (FakeEngine::instance().callsOf ("songPlayer_play").size(), 1u);
    EXPECT_EQ (FakeEngine::instance().callsOf ("songPlayer_stop").size(), 1u);

    const auto area = card.seekAreaRect();
    ASSERT_GT (area.height(), 0);
    click (card, QPointF (area.left() + area.width() / 4.0, area.center().y()));
    // QRect::right() is the last column inside the area, one less than left + width; a click there
    // must still seek to the very end, 1.
    click (card, QPointF (area.right(), area.center().y()));
    EXPECT_EQ (FakeEngine::instance().callsOf ("songPlayer_seekTo"), (std::vector<std::string> { "songPlayer_seekTo(0.25)", "songPlayer_seekTo(1)" }));
}

TEST (SongPreviewCard, ASongWithoutDurationShowsNoFillAndTakesNoSeek)
{
    Players players;
    loadSong (0.0, 3.0);
    BlackBox box;
    auto* card = new SongPreviewCard (players.songPlayer, SongPreviewCard::Form::card, &box);
    card->setGeometry (0, 0, 300, SongPreviewCard::cardHeight);
    // With a duration of 0 there is no fraction to compute for the position of 3 s, so the
    // optional stays empty instead of holding a division by zero.
    EXPECT_FALSE (card->playedFraction().has_value());
    const auto image = uitest::UiTestApp::render (box, { 300, SongPreviewCard::cardHeight });
    const auto bar = card->barRect();
    // Sampling every seventh column finds a fill of any real length, and the two outermost pixels
    // at the ends are left out.
    for (int x = bar.left() + 2; x < bar.right() - 2; x += 7)
        uitest::expectPixel (image, x, bar.center().y(), SongPreviewCard::trackColour());
    // The seek area still has a place to click, but the click must not reach the engine.
    click (*card, card->seekAreaRect().center());
    EXPECT_TRUE (FakeEngine::instance().callsOf ("songPlayer_seekTo").empty());
}

TEST (SongPreviewCard, TheCompactFormFollowsItsWidth)
{
    struct Case
    {
        int width;
        bool loaded;
        bool content;
        bool time;
    };
    // The widths sit on both sides of the two thresholds: content appears from 68 px and the time
    // from 100 px. At 160 px without a song nothing appears, so width alone is not enough.
    const Case cases[] = { { 67, true, false, false }, { 68, true, true, false }, { 99, true, true, false },
                           { 100, true, true, true }, { 160, false, false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        Players players;
        if (c.loaded)
            loadSong (200.0, 50.0);
        SongPreviewCard compact (players.songPlayer, SongPreviewCard::Form::compact);
        compact.resize (c.width, SongPreviewCard::compactHeight);
        EXPECT_EQ (compact.showsContent(), c.content);
        // An empty rectangle is how the card says that the time is not shown.
        EXPECT_EQ (! compact.elapsedRect().isEmpty(), c.time);
        if (c.content)
        {
            EXPECT_EQ (compact.buttonRect().width(), SongPreviewCard::buttonSize);
            EXPECT_EQ (compact.barRect().left(), SongPreviewCard::buttonSize + 2);
            EXPECT_GT (compact.barRect().width(), 0);
        }
    }

    // New players reset the log, so the seek below is the only one in it. In the compact form the
    // click goes on the bar itself.
    Players players;
    loadSong (200.0, 50.0);
    SongPreviewCard compact (players.songPlayer, SongPreviewCard::Form::compact);
    compact.resize (160, SongPreviewCard::compactHeight);
    const auto bar = compact.barRect();
    click (compact, QPointF (bar.right(), bar.center().y()));
    EXPECT_EQ (FakeEngine::instance().callsOf ("songPlayer_seekTo"), std::vector<std::string> { "songPlayer_seekTo(1)" });
}

namespace
{
// A 4 × 4 red PNG, as a cover picture holds it.
const QByteArray& redPicture()
{
    // Encoded once, on the first call, and kept until the program ends. That matters because
    // ArtworkData holds a bare pointer into these bytes.
    static const QByteArray bytes = [] {
        QImage image (4, 4, QImage::Format_ARGB32);
        image.fill (Qt::red);
        QByteArray png;
        QBuffer buffer (&png);
        // QImage can write its PNG only to an open, writable device; the buffer then appends to
        // the byte array behind it.
        buffer.open (QIODevice::WriteOnly);
        image.save (&buffer, "PNG");
        return png;
    }();
    return bytes;
}
} // namespace

TEST (ArtworkView, DrawsNothingPendingThenThePictureOrThePlaceholder)
{
    struct Case
    {
        const char* name;
        bool picture;
        bool dimmed;
        QColor corner;   // the colour inside the box, off the icon
    };
    // Dimming leaves a quarter of the strength over the black box: 255 * 0.25 = 63.75, or 0x40 in
    // the red case.
    const Case cases[] = {
        { "a picture", true, false, QColor (0xFF, 0, 0) },
        { "a dimmed picture", true, true, QColor (0x40, 0, 0) },
        { "no picture", false, false, bridge::ArtworkView::placeholderBackground() },
        { "no picture, dimmed", false, true, QColor (0x0F, 0x11, 0x12) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeEngine::instance().reset();
        // Without a record for this song, the cases with no picture get the placeholder.
        if (c.picture)
            FakeEngine::instance().setRecord ("songInfo_loadArtwork",
                                              ArtworkData { reinterpret_cast<const std::uint8_t*> (redPicture().constData()),
                                                            static_cast<std::uint32_t> (redPicture().size()) },
                                              songAddress);
        // The song address is the same in every case, so a new loader keeps an earlier picture
        // from being reused.
        bridge::ArtworkLoader loader;
        // Declared after the loader, so the box and its child view are destroyed before the loader
        // the view refers to.
        BlackBox box;
        box.resize (64, 64);
        bridge::ArtworkView::Options options;
        options.dimmed = c.dimmed;
        auto* view = new bridge::ArtworkView (bridge::Handle<SongHandle> (reinterpret_cast<SongHandle> (songAddress)), loader, options, &box);
        view->setGeometry (0, 0, 64, 64);

        // Before the answer: the box behind shows through.
        auto image = box.grab().toImage();
        uitest::expectPixel (image, 32, 10, Qt::black);

        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return view->isAnswered(); }));
        image = box.grab().toImage();
        uitest::expectPixel (image, 32, 6, c.corner, 4);
        // The icon takes half of the 64 px box, so its area starts at (64 - 32) / 2 = 16. The
        // dimmed placeholder is held to the same count, so dimming must not change the note's
        // colour by more than the tolerance.
        const int notes = uitest::pixelsNear (image, QRect (16, 16, 32, 32), bridge::ArtworkView::placeholderIconColour(), 4);
        if (c.picture)
            EXPECT_EQ (notes, 0);
        else
            EXPECT_GT (notes, 40) << "the double note, centred at half the box";
        // Black can only be the box showing through: even the dimmed placeholder, at 0F1112, is
        // further from black than the tolerance of 4.
        EXPECT_GT (uitest::pixelsNear (image, QRect (0, 0, 8, 8), Qt::black, 4), 0) << "corners clipped";
    }
    // There is no Players object in this test to reset the fake at the end, so it is done here.
    FakeEngine::instance().reset();
}
