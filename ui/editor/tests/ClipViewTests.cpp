#include "ClipCanvasFixture.h"

#include "ui/bridge/SongLabel.h"
#include "ui/editor/ClipContentView.h"
#include "ui/editor/TransitionBlockBody.h"
#include "ui/testing/FakeHandles.h"

#include <QFontMetricsF>

#include <cmath>
#include <string>

namespace
{
using cliptest::ClipCanvas;
using editing::EditItem;
using uitest::FakeClipMix;
using uitest::FakeEngine;

const FakeClipMix::Clip wide { 0x1000, 0, 10.0, 40.0, 0x9000 };
const FakeClipMix::Clip sameSong { 0x1100, 0, 40.0, 60.0, 0x9000 };
const QColor body (0x28, 0x2D, 0x30);
const QColor light (0xEF, 0xFF, 0xAE);
const QColor yellow (0xFD, 0xE1, 0x8A);

class ClipViews : public ClipCanvas
{
protected:
    void arrange() override
    {
        fakeMix->add (wide);
        fakeMix->add (sameSong);
        static const char title[] = "Ill Title";
        static const char artist[] = "Artist";
        SongInfo info {};
        info.title = title;
        info.artist = artist;
        info.song = reinterpret_cast<SongHandle> (wide.song);
        FakeEngine::instance().setRecord ("mixClip_sourceSongInfo", info, wide.address);
    }

    void SetUp() override
    {
        ClipCanvas::SetUp();
        rebuild();
    }

    void set (const char* flag, bool on) { FakeEngine::instance().setIntFor (flag, wide.address, on ? 1 : 0); }

    /** The clip's view as the canvas builds it now, painted alone. */
    QImage painted()
    {
        rebuild();
        const auto* view = element (editor::clipKey (FakeClipMix::clip (wide.address)));
        EXPECT_NE (view, nullptr);
        return view != nullptr ? cliptest::paintedAlone (*view, { 800, 600 }) : QImage();
    }

    QRectF box() { return element (editor::clipKey (FakeClipMix::clip (wide.address)))->rect; }

    /** Whether text of `colour` is drawn over `background` in the rectangle: a pixel covered at
        least 90 % that lies, within 2 on every channel, between the background and the colour.
        Thin glyphs rarely cover a whole pixel, so the colour is read along that line. */
    static bool showsText (const QImage& image, QRectF area, const QColor& background, const QColor& colour)
    {
        const int k[] = { colour.red(), colour.green(), colour.blue() };
        const int b[] = { background.red(), background.green(), background.blue() };
        const QRect pixels = area.toAlignedRect().intersected (image.rect());
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
            {
                const QColor found = image.pixelColor (x, y);
                const int p[] = { found.red(), found.green(), found.blue() };
                double along = 0.0, length = 0.0;
                for (int i = 0; i < 3; ++i)
                {
                    along += double (p[i] - b[i]) * (k[i] - b[i]);
                    length += double (k[i] - b[i]) * (k[i] - b[i]);
                }
                const double coverage = length > 0.0 ? along / length : 0.0;
                bool onLine = coverage >= 0.9;
                for (int i = 0; i < 3 && onLine; ++i)
                    onLine = std::abs (b[i] + coverage * (k[i] - b[i]) - p[i]) <= 2.0;
                if (onLine)
                    return true;
            }
        return false;
    }

    editor::ClipContentView contentView (kit::ItemSelectionState state = kit::ItemSelectionState::none) const
    {
        editor::ClipContentView view;
        view.clip = FakeClipMix::clip (wide.address);
        view.state = state;
        return view;
    }
};

// The body is #282D30, and 20 % of it while the clip is silenced; an explicitly selected clip has
// the #EFFFAE frame, an unselected one of a selected group the white one at 50 %.
TEST_F (ClipViews, TheBodyShowsTheSilenceAndTheSelection)
{
    const QPoint inside = (box().topLeft() + QPointF (60, 50)).toPoint();
    const QPoint edge (static_cast<int> (box().left()), static_cast<int> (box().center().y()));
    QImage image = painted();
    uitest::expectPixel (image, inside.x(), inside.y(), body, 2);
    EXPECT_TRUE (uitest::pixelIs (image, edge.x(), edge.y(), body, 2)) << "no frame";

    set ("mixClip_isSilenced", true);
    image = painted();
    uitest::expectPixel (image, inside.x(), inside.y(), QColor (0x28, 0x2D, 0x30, 51), 2);
    set ("mixClip_isSilenced", false);

    editorState->setSelection ({ EditItem::ofClip (FakeClipMix::clip (wide.address)) });
    image = painted();
    uitest::expectPixel (image, edge.x(), edge.y(), light, 2);
    uitest::expectPixel (image, edge.x() + 1, edge.y(), light, 2);
    uitest::expectPixel (image, inside.x(), inside.y(), body, 2);

    editorState->setSelection ({ EditItem::ofSong ({ 0, { FakeClipMix::clip (wide.address), FakeClipMix::clip (sameSong.address) }, {} }) });
    image = painted();
    EXPECT_TRUE (uitest::pixelIs (image, edge.x(), edge.y(), QColor (0x93, 0x96, 0x97), 3)) << "white at 50 % over the body";
}

// The title's colour follows the table of playable and explicitly selected; the row shows it.
TEST_F (ClipViews, TheTitleTakesItsColourFromTheTable)
{
    struct Case
    {
        bool playable;
        bool selected;
        QColor colour;
    };
    for (const Case& c : { Case { true, true, QColor (0xF4, 0xF7, 0xF7) }, Case { true, false, QColor (0xCA, 0xD4, 0xD7) },
                           Case { false, true, QColor (0xFF, 0xFA, 0xEB) }, Case { false, false, yellow } })
    {
        set ("mixClip_isPlayable", c.playable);
        editorState->setSelection (c.selected ? std::vector { EditItem::ofClip (FakeClipMix::clip (wide.address)) } : std::vector<EditItem> {});
        const auto state = c.selected ? kit::ItemSelectionState::explicitly : kit::ItemSelectionState::none;
        const auto row = contentView (state).titleRow (box().width());
        EXPECT_EQ (row.titleColour, c.colour) << c.playable << c.selected;
        EXPECT_EQ (row.title, QStringLiteral ("Artist - Ill Title"));
        const auto image = painted();
        EXPECT_TRUE (showsText (image, QRectF (box().left() + 30, box().top() + 4, 200, 20), body, c.colour)) << c.playable << c.selected;
    }
}

// "FREE" is drawn in #FDE18A; a clip that is not playable shows one warning even when its stems
// are missing too. Badges show only where the width after the title offset exceeds 52 px each.
TEST_F (ClipViews, BadgesShowTheClipsStatesWhenTheyFit)
{
    set ("mixClip_playAtOriginalSpeedEnabled", true);
    const QImage image = painted();
    const QColor badgeBox (0x49, 0x4A, 0x3F);
    EXPECT_TRUE (showsText (image, QRectF (box().left() + 8, box().top() + 4, 40, 20), badgeBox, yellow)) << "the FREE text";

    using editor::ClipBadge;
    EXPECT_EQ (editor::clipBadges (false, true, true, false, false, false), (std::vector { ClipBadge::warning }));
    EXPECT_EQ (editor::clipBadges (true, true, true, true, true, true),
               (std::vector { ClipBadge::warning, ClipBadge::free, ClipBadge::deactivated, ClipBadge::stemProgress }));
    EXPECT_TRUE (editor::clipBadges (true, false, true, false, false, true).empty()) << "stems count in stem mode only";

    struct Case
    {
        double width;
        double offset;
        std::size_t count;
        bool fit;
    };
    for (const Case& c : { Case { 150, 0, 3, false }, Case { 150, 0, 2, true }, Case { 156, 0, 3, false }, Case { 157, 0, 3, true },
                           Case { 150, 50, 2, false } })
        EXPECT_EQ (editor::clipBadgesFit (c.width, c.offset, c.count), c.fit) << c.width << " " << c.offset << " " << c.count;

    // Through the view: a 150 px row with three badges shows none, with two shows both.
    set ("mixClip_isPlayable", false);
    set ("mixClip_deactivated", true);
    EXPECT_FALSE (contentView().titleRow (150).badgesShown);
    set ("mixClip_isPlayable", true);
    const auto row = contentView().titleRow (150);
    EXPECT_TRUE (row.badgesShown);
    EXPECT_EQ (row.badges, (std::vector { ClipBadge::free, ClipBadge::deactivated }));
}

// The label is "<artist> - <title>", or the file name up to its first dot when there is no title.
TEST (SongLabel, ReadsTheTagsOrTheFileStem)
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    struct Case
    {
        const char* title;
        const char* artist;
        const char* fileName;
        const char* label;
    };
    const Case cases[] = {
        { "Title", "", "x.mp3", " - Title" },
        { "Title", "Artist", "x.mp3", "Artist - Title" },
        { "", "Artist", ".hidden", ".hidden" },
        { "", "", "01. Title.mp3", "01" },
        { nullptr, nullptr, "song.flac", "song" },
        { "", "", "no dot", "no dot" },
    };
    const auto song = uitest::handleAt<SongHandle> (0x9100);
    for (const auto& c : cases)
    {
        fake.setText ("songInfo_fileName@" + uitest::hex (0x9100), c.fileName);
        SongInfo info {};
        info.title = c.title;
        info.artist = c.artist;
        info.song = song.get();
        EXPECT_EQ (bridge::songLabel (info), QString::fromUtf8 (c.label)) << c.fileName;
    }
    EXPECT_EQ (fake.freshTextsOutstanding(), 0) << "every file name is released";
    EXPECT_EQ (bridge::songFileStem (bridge::Handle<SongHandle>()), QString());
}

// A transition block shows its content from 33 px on and its edge handles from 49 px on.
TEST_F (ClipViews, TransitionBlocksShowContentAndHandlesByWidth)
{
    const auto transition = uitest::handleAt<MixClipTransitionHandle> (0x3000);
    editor::TransitionBlockBody body;
    body.transition = transition;
    body.titleSpan = editor::TransitionBlockBody::TitleSpan { 0.0, 200.0 };
    body.compactMark = [] (auto, QRectF rect) {
        kit::CanvasElement mark;
        mark.key = "mark";
        mark.rect = rect;
        return std::vector { mark };
    };
    struct Case
    {
        double width;
        bool content;
        bool handles;
    };
    for (const Case& c : { Case { 40, true, false }, Case { 30, false, false }, Case { 60, true, true } })
    {
        const std::vector built { body.element (canvas(), "MixClipTransition_1", QRectF (0, 0, c.width, 40), 1.0) };
        EXPECT_EQ (cliptest::findIn (built, "mark") != nullptr, c.content) << c.width;
        const auto* handle = cliptest::findIn (built, "MixClipTransition_1.edges.end");
        ASSERT_NE (handle, nullptr) << "the handles keep their place";
        EXPECT_EQ (handle->hit == kit::HitKind::opaque, c.handles) << c.width;
    }
    EXPECT_TRUE (canvas().transitionWatchers.isWatching (transition));
}
} // namespace
