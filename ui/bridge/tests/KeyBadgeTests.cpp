/*
 * Checks the key badge, the tempo box and the drop hint by their pixels, sizes and texts. Colour
 * and layout tests hand content straight to the paint function and probe the resulting image. The
 * other tests script engine answers under a function name and a handle address, then let the
 * widgets read them through a record or handle with that same address. Answers have to be scripted
 * before a widget is built or refreshed, because that is when it reads them.
 */
#include "ui/bridge/DropHint.h"
#include "ui/bridge/KeyBadge.h"
#include "ui/bridge/TempoBox.h"
#include "ui/kit/ControlColours.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/UiTestApp.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using bridge::KeyBadge;
using uitest::FakeEngine;

class KeyBadges : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    // Fills in just the handle and the flag; the other fields keep their defaults. Keys and tempos
    // seen in the tests must therefore come from the fake engine.
    static bridge::SongRecord songAt (std::uintptr_t address)
    {
        bridge::SongRecord song;
        song.song = uitest::handleAt<SongHandle> (address);
        song.namesSong = true;
        return song;
    }

    // The badge painted over opaque black.
    static QImage painted (const KeyBadge::Content& content)
    {
        QImage image (KeyBadge::sizeFor (content), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it must be filled first. An opaque black ground
        // also makes the blend with a translucent background easy to compute.
        image.fill (Qt::black);
        QPainter painter (&image);
        KeyBadge::paint (painter, { 0, 0 }, content);
        return image;
    }

    // How many pixels of `area` are within a few steps of `colour`.
    static int pixelsNear (const QImage& image, const QRect& area, const QColor& colour, int tolerance = 6)
    {
        int count = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
        // <=. QRect (22, 2, 28, 16) covers x 22 to 49 and y 2 to 17.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += uitest::pixelIs (image, x, y, colour, tolerance) ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F (KeyBadges, EachKeyOfTheWheelHasItsColour)
{
    struct Entry
    {
        const char* key;
        int r, g, b;
    };
    // Twelve numbers with A and B give 24 entries. Colours are not unique: 2A and 3A share one,
    // and so do 8A and 9A, so a key cannot be worked out from its colour.
    const Entry table[] = {
        { "1A", 87, 241, 218 },   { "1B", 0, 238, 202 },   { "2A", 126, 242, 170 }, { "2B", 59, 238, 129 },  { "3A", 126, 242, 170 },
        { "3B", 133, 242, 79 },   { "4A", 233, 217, 162 }, { "4B", 224, 202, 115 }, { "5A", 254, 190, 167 }, { "5B", 255, 160, 124 },
        { "6A", 254, 175, 183 },  { "6B", 255, 136, 148 }, { "7A", 253, 170, 204 }, { "7B", 255, 129, 180 }, { "8A", 222, 180, 253 },
        { "8B", 238, 129, 217 },  { "9A", 222, 180, 253 }, { "9B", 206, 143, 255 }, { "10A", 190, 205, 253 }, { "10B", 159, 182, 255 },
        { "11A", 142, 228, 249 }, { "11B", 87, 217, 249 }, { "12A", 86, 240, 240 }, { "12B", 0, 235, 235 },
    };
    for (const auto& entry : table)
    {
        SCOPED_TRACE (entry.key);
        const auto colour = KeyBadge::keyColour (entry.key);
        ASSERT_TRUE (colour.has_value());
        EXPECT_EQ (*colour, QColor (entry.r, entry.g, entry.b));
    }
    // Near misses get no colour: nothing at all, a number above 12, a letter other than A or B,
    // another notation and a lower-case letter.
    for (const char* other : { "", "13A", "1C", "Am", "1a" })
        EXPECT_FALSE (KeyBadge::keyColour (other).has_value()) << other;
}

// The background is the key colour 90 % towards black at 85 % opacity; the text the key colour
// 70 % towards (192, 192, 192); the swatch the key colour itself.
TEST_F (KeyBadges, TheBackgroundTextAndSwatchAreMixedFromTheKeyColour)
{
    for (const char* key : { "8A", "1B", "12B" })
    {
        SCOPED_TRACE (key);
        const QColor colour = *KeyBadge::keyColour (key);
        // Moves a channel the given part of the way to a target and rounds. For 8A, red 222
        // becomes 22 in the background (222 - 199.8 = 22.2) and 201 in the text (222 - 21).
        const auto channel = [] (int value, int towards, double amount) { return static_cast<int> (std::lround (value + (towards - value) * amount)); };
        const QColor background (channel (colour.red(), 0, 0.9), channel (colour.green(), 0, 0.9), channel (colour.blue(), 0, 0.9));
        const QColor text (channel (colour.red(), 192, 0.7), channel (colour.green(), 192, 0.7), channel (colour.blue(), 192, 0.7));
        EXPECT_NEAR (KeyBadge::backgroundColour (colour).alphaF(), 0.85, 0.005);

        const auto image = painted ({ key, std::nullopt });
        ASSERT_EQ (image.size(), QSize (52, 20));
        // Over black, 85 % of the background shows.
        const QColor over (std::lround (background.red() * 0.85), std::lround (background.green() * 0.85), std::lround (background.blue() * 0.85));
        // The first two points lie near opposite corners of the 52 by 20 badge, where only
        // background is expected; the third lies in the swatch. Red of 8A should be 19 at the
        // corners, from 22 * 0.85 = 18.7.
        uitest::expectPixel (image, 2, 16, over, 2);
        uitest::expectPixel (image, 49, 3, over, 2);
        uitest::expectPixel (image, 12, 9, colour, 3);
        // The key's glyphs are drawn in the text colour: some pixels reach it.
        EXPECT_GT (pixelsNear (image, QRect (22, 2, 28, 16), text, 10), 3);
    }
}

TEST_F (KeyBadges, ThePitchWidensTheBadgeBrightUnlessZero)
{
    EXPECT_EQ (KeyBadge::pitchText (2), "+2");
    EXPECT_EQ (KeyBadge::pitchText (-1), "-1");
    EXPECT_EQ (KeyBadge::pitchText (0), "0");

    const QColor text = KeyBadge::textColour (*KeyBadge::keyColour ("5A"));
    // Starts at x 52, where a badge without a pitch ends, and lies inside the 20 pixels that the
    // pitch adds (52 + 20 = 72).
    const QRect pitchArea (52, 2, 18, 16);
    const auto bright = painted ({ "5A", 2 });
    const auto dim = painted ({ "5A", 0 });
    EXPECT_EQ (bright.size(), QSize (72, 20));
    EXPECT_GT (pixelsNear (bright, pitchArea, text, 10), 3);
    EXPECT_EQ (pixelsNear (dim, pitchArea, text, 10), 0);
    // The dim zero is there, only fainter.
    int inkDim = 0;
    for (int y = pitchArea.top(); y <= pitchArea.bottom(); ++y)
        for (int x = pitchArea.left(); x <= pitchArea.right(); ++x)
            inkDim = std::max (inkDim, qGray (dim.pixel (x, y)));
    // The bare background of 5A over black has a grey value of about 17, so a value above 60 can
    // only come from a drawn glyph. Together with the zero count above, this pins the dim text
    // between background and full text colour.
    EXPECT_GT (inkDim, 60);
}

// The engine's key: a clip's own (transposed), else the song's; while analysing, nothing.
TEST_F (KeyBadges, TheKeyComesFromTheClipOrTheSongAndNothingWhileAnalysing)
{
    auto& fake = FakeEngine::instance();
    const auto song = songAt (0x100);
    const auto clip = uitest::handleAt<MixClipHandle> (0x201);
    fake.setText ("songInfo_key@0x100", "8A");
    fake.setText ("mixClip_key@0x201", "10A");
    // A fractional offset; the content is expected to carry the whole number 2.
    fake.setRealFor ("mixClip_pitchOffset", 0x201, 2.4);

    EXPECT_EQ (KeyBadge::read (song, {}, false).key, "8A");
    const auto ofClip = KeyBadge::read (song, clip, true);
    EXPECT_EQ (ofClip.key, "10A");
    EXPECT_EQ (ofClip.pitch, 2);
    // The last argument asks for the pitch. Without it the content has none, even though a clip is
    // given and the engine has an offset for it.
    EXPECT_FALSE (KeyBadge::read (song, clip, false).pitch.has_value());
    // Texts the engine hands out as fresh have to be given back; zero means that each read above
    // released its own.
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);

    KeyBadge badge (song, clip, true);
    EXPECT_EQ (badge.size(), QSize (72, 20));

    fake.setIntFor ("songMusicalAnatomy_isAnalysing", 0x100, 1);
    // The badge took its content when it was built, so the analysing flag has no effect on it
    // until it reads again.
    badge.refresh();
    EXPECT_TRUE (badge.content().key.isEmpty());
    QImage image (72, 20, QImage::Format_ARGB32);
    image.fill (Qt::transparent);
    // Empty render flags leave out the window background and child widgets that render() draws by
    // default. What lands in the transparent image is the badge's own painting, and the next check
    // demands that all 1440 pixels are untouched.
    badge.render (&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ (pixelsNear (image, image.rect(), Qt::transparent, 0), 72 * 20);
}

TEST_F (KeyBadges, TheTempoBoxShowsTheTempoLoadingOrNA)
{
    struct Case
    {
        bool analysing;
        double bpm;
        const char* text;
    };
    // One decimal is kept and a zero decimal is dropped: 127.96 rounds to 128.0 and shows as "128
    // BPM", while 124.5 stays. Analysing wins over a usable tempo, and both zero and NaN count as
    // no tempo.
    for (const Case c : { Case { false, 128.0, "128 BPM" }, Case { false, 124.5, "124.5 BPM" }, Case { false, 127.96, "128 BPM" },
                          Case { true, 128.0, "Loading..." }, Case { false, 0.0, "N/A" }, Case { false, std::nan (""), "N/A" } })
        EXPECT_EQ (bridge::TempoBox::textFor (c.analysing, c.bpm), c.text);

    auto& fake = FakeEngine::instance();
    fake.setRealFor ("songInfo_bpm", 0x100, 122.0);
    bridge::TempoBox box (songAt (0x100));
    EXPECT_EQ (box.size(), QSize (76, 20));
    EXPECT_EQ (box.text(), "122 BPM");
}

TEST_F (KeyBadges, TheDropHintNamesTheEnginesFileTypes)
{
    FakeEngine::instance().setText ("kelvo_supportedAudioFileExtensions", "mp3;wav");
    bridge::DropHint files (false);
    EXPECT_EQ (files.text(), "Drop your own audio filesor folders");
    // The engine's semicolon list "mp3;wav" is turned into a comma list in brackets.
    EXPECT_EQ (files.fileTypes(), "(mp3, wav)");
    EXPECT_EQ (files.pieces()[2].icon, bridge::DropHint::audioFileIcon);
    EXPECT_EQ (files.pieces()[5].icon, bridge::DropHint::folderIcon);
    EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0);

    // With true the hint offers Music Library songs and names no file types, although the engine
    // still has its list of extensions.
    bridge::DropHint songs (true);
    EXPECT_EQ (songs.text(), "Drop audio files or songs from Music Library");
    EXPECT_EQ (songs.pieces()[4].icon, bridge::DropHint::musicLibraryIcon);
    EXPECT_TRUE (songs.fileTypes().isEmpty());
}
