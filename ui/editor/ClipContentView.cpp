/*
 * Turns one clip of a mix into a stack of canvas elements. elements() is the entry point:
 * bodyPaint() and titleRow() read the engine and resolve colours, badges and scales into plain
 * values, which the paint closures then keep as a snapshot. The free functions hold the badge, fit
 * and colour rules and work on flags and numbers, without the engine. Pointer events go the other
 * way, from the content element out through copied gesture callbacks. A change in the clip shows
 * once the elements are built again.
 */
#include "ui/editor/ClipContentView.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/SongLabel.h"
#include "ui/bridge/WaveformSources.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/paint/PaintRoutines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    const QColor bodyColour (0x28, 0x2D, 0x30);
    const QColor badgeYellow (0xFD, 0xE1, 0x8A);
    const QColor badgeLight (0xE3, 0xE8, 0xEA);
    const QColor progressColour (0xCA, 0xD4, 0xD7);
    const QColor handleGrey (0x45, 0x50, 0x54);
    constexpr double badgeSpace = 52.0;
    constexpr double rowTop = 4.0;
    constexpr double rowHeight = 20.0;
    constexpr double rowGap = 4.0;
    constexpr double rightPadding = 4.0;
    constexpr double leftPadding = 8.0;
    constexpr double headerHeight = 30.0;

    QFont titleFont()
    {
        return kit::Fonts::flex (14.0, 250, 90);
    }

    QFont freeFont()
    {
        return kit::Fonts::flex (11.0, 500);
    }

    // FREE is measured in the same font paintBadge() draws it with, plus 8 px, which centring
    // splits into 4 px on each side; with two different fonts the word could outgrow its box. The
    // ring takes 12 px and 6 px of space after it.
    QSizeF badgeSize (ClipBadge badge)
    {
        switch (badge)
        {
            case ClipBadge::warning: return { 16, 16 };
            case ClipBadge::free: return { QFontMetricsF (freeFont()).horizontalAdvance (QStringLiteral ("FREE")) + 8.0, 16 };
            case ClipBadge::deactivated: return { 16, 20 };
            case ClipBadge::stemProgress: return { 12 + 6, 12 };
        }
        return {};
    }

    void paintBadge (QPainter& painter, ClipBadge badge, const QRectF& box)
    {
        switch (badge)
        {
            case ClipBadge::warning:
                kit::Icons::paint (painter, box, QStringLiteral ("assets/icons/warning.svg"), badgeYellow);
                return;
            case ClipBadge::free:
            {
                QPainterPath shape;
                shape.addRoundedRect (box, 2.0, 2.0);
                painter.fillPath (shape, kit::paint::withOpacity (badgeYellow, 0.15));
                painter.setFont (freeFont());
                painter.setPen (badgeYellow);
                painter.drawText (box, Qt::AlignCenter, QStringLiteral ("FREE"));
                return;
            }
            case ClipBadge::deactivated:
            {
                QPainterPath shape;
                shape.addRoundedRect (box, 2.0, 2.0);
                painter.fillPath (shape, kit::paint::withOpacity (badgeLight, 0.15));
                kit::Icons::paint (painter, box, QStringLiteral ("assets/icons/clip_deactivated.svg"), badgeLight);
                return;
            }
            case ClipBadge::stemProgress:
            {
                // A still three-quarter ring: the canvas repaints when the analysis reports.
                const QRectF ring (box.left() + 0.5, box.top() + 0.5, 11.0, 11.0);
                painter.setPen (QPen (progressColour, 1.0));
                painter.setBrush (Qt::NoBrush);
                // Qt counts arcs in sixteenths of a degree from three o'clock, positive being
                // anticlockwise: this starts at 90, twelve o'clock, and runs 270 clockwise to end
                // at nine o'clock.
                painter.drawArc (ring, 90 * 16, -270 * 16);
                return;
            }
        }
    }

    void paintFrame (QPainter& painter, const QRectF& rect, const QColor& colour, double width)
    {
        // Written as a negated test so that a NaN width returns too, like zero and negative ones.
        if (! (width > 0.0))
            return;
        // A stroke is centred on its path, so the path is inset by half the width to keep the
        // frame inside the box: 1 px for a 2 px frame.
        const double half = width / 2.0;
        painter.setPen (QPen (colour, width));
        painter.setBrush (Qt::NoBrush);
        painter.drawRoundedRect (rect.adjusted (half, half, -half, -half), ClipContentView::bodyRadius, ClipContentView::bodyRadius);
    }

    std::optional<double> gridOriginBeatOf (bridge::Handle<BeatMapHandle> beatMap)
    {
        if (! beatMap)
            return std::nullopt;
        const double originSeconds = MIXWELL_ENGINE (beatMap_gridOriginSecs) (beatMap);
        return static_cast<double> (MIXWELL_ENGINE (beatMap_nearestBeatIndexTo) (beatMap, originSeconds));
    }
} // namespace

std::vector<ClipBadge> clipBadges (bool playable, bool stemMode, bool missingStems, bool playsAtOriginalSpeed, bool deactivated,
                                   bool analysingStems)
{
    std::vector<ClipBadge> badges;
    if (! playable || (stemMode && missingStems))
        badges.push_back (ClipBadge::warning);
    if (playsAtOriginalSpeed)
        badges.push_back (ClipBadge::free);
    if (deactivated)
        badges.push_back (ClipBadge::deactivated);
    if (stemMode && analysingStems)
        badges.push_back (ClipBadge::stemProgress);
    return badges;
}

bool clipBadgesFit (double width, double titleOffset, std::size_t count)
{
    // The comparison is strict: two badges at a width of 300 and an offset of 196 leave exactly
    // 104 px and do not fit, while 105 px would do.
    return width - titleOffset > badgeSpace * static_cast<double> (count);
}

QColor clipTitleColour (bool playable, bool explicitlySelected)
{
    if (playable)
        return explicitlySelected ? QColor (0xF4, 0xF7, 0xF7) : QColor (0xCA, 0xD4, 0xD7);
    return explicitlySelected ? QColor (0xFF, 0xFA, 0xEB) : badgeYellow;
}

const kit::WaveformGradients& clipViewGradients()
{
    static const kit::WaveformGradients gradients = [] {
        const auto rgba = [] (unsigned rgb, double opacity) {
            QColor colour (QRgb (rgb | 0xFF000000u));
            colour.setAlphaF (static_cast<float> (opacity));
            return colour;
        };
        const QColor top = rgba (0xE73550, 0.902);
        kit::WaveformGradients result;
        // Two stops share position 0.0, so the red belongs to the very edge. Equal colours at 0.0
        // and 0.2 hold a flat band over the first fifth, and the blend to the darker tone follows.
        result.mono = { { 0.0, top }, { 0.0, rgba (0x78ABCF, 0.706) }, { 0.2, rgba (0x78ABCF, 0.706) }, { 1.0, rgba (0x4C7B91, 0.706) } };
        const std::array<std::pair<unsigned, unsigned>, 4> stems { { { 0x266ACA, 0x1857AE }, { 0x5D8EA0, 0x5D8EA0 }, { 0xE39D6B, 0xE39D6B },
                                                                     { 0x6C7D85, 0x6C7D85 } } };
        for (std::size_t i = 0; i < stems.size(); ++i)
        {
            result.stems[i] = { { 0.0, top }, { 0.0, rgba (stems[i].first, 0.902) }, { 0.2, rgba (stems[i].first, 0.902) },
                                { 1.0, rgba (stems[i].second, 0.8) } };
            result.stemMain[i] = rgba (stems[i].first, 1.0);
        }
        return result;
    }();
    return gradients;
}

ClipContentView::TitleRow ClipContentView::titleRow (double width) const
{
    TitleRow row;
    const bool playable = bridge::isPlayable (clip);
    const bool stemMode = MIXWELL_ENGINE (mixClip_stemModeEnabled) (clip);
    const SongInfo info = MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip);
    // The && chains guard the engine calls: missing stems are asked about for a playable clip in
    // stem mode, and the analysis state when the song pointer is not null. Keep the null test
    // ahead of that call.
    row.badges = clipBadges (playable, stemMode, playable && stemMode && MIXWELL_ENGINE (mixClip_hasMissingStems) (clip),
                             bridge::playsAtOriginalSpeed (clip), MIXWELL_ENGINE (mixClip_deactivated) (clip),
                             stemMode && info.song != nullptr && MIXWELL_ENGINE (songInfo_isAnalysingStems) (info.song));
    // All or nothing: with three badges, a width of 180 and an offset of 20, 160 is more than 156
    // and they show; at an offset of 24 none is drawn.
    row.badgesShown = ! row.badges.empty() && clipBadgesFit (width, titleOffset, row.badges.size());
    row.title = bridge::songLabel (info);
    row.titleColour = clipTitleColour (playable, state == kit::ItemSelectionState::explicitly);
    return row;
}

kit::ClipViewPaint ClipContentView::bodyPaint (CanvasState& canvas, double width) const
{
    kit::ClipViewPaint paint;
    const bool silenced = MIXWELL_ENGINE (mixClip_isSilenced) (clip);
    paint.bodyColour = silenced ? kit::paint::withOpacity (bodyColour, 0.2) : bodyColour;
    paint.bodyRadius = bodyRadius;
    paint.headerColour = Qt::transparent;

    const auto song = bridge::sourceSongOf (clip);
    // The rest needs a playable clip whose song exists and has been analysed. Otherwise the caller
    // gets the body's colours and radius, with drawable false to say that nothing more was filled
    // in.
    paint.drawable = bridge::isPlayable (clip) && song.song && bridge::hasAnalysed (song);
    if (! paint.drawable)
        return paint;

    // Two measures of the same clip: range is its place on the mix, bounds the stretch of the
    // source it plays. The waveform request uses bounds, the grid's scale uses range.
    const auto range = bridge::rangeOnMixInBeats (clip);
    const auto bounds = bridge::boundsInBeats (clip);
    const bool sourceIsStem = bridge::isStem (song);
    const auto kind = kit::clipWaveformKind (bridge::isStemPlaybackEnabled (clip), sourceIsStem, false);
    paint.request = canvas.waveforms->clipRequest (clip, kind);
    paint.request.start = bounds.start;
    paint.request.length = bounds.length();
    // Source beats per pixel: the clip's bounds spread over its width on the mix.
    paint.request.perColumn = width > 0.0 ? bounds.length() / width : 0.0;
    paint.style.gradients = clipViewGradients();
    // The cast carries the number across unchanged, so the bridge's stem kinds and
    // kit::WaveformStem have to be numbered alike. Without a known kind, selectedStem stays as it
    // was.
    if (sourceIsStem)
        if (const auto stem = bridge::stemKind (song))
            paint.style.selectedStem = static_cast<kit::WaveformStem> (*stem);

    const TimeRange seconds = MIXWELL_ENGINE (mixClip_boundsInSecs) (clip);
    paint.phrases = bridge::WaveformSources::phrasesOf (bridge::phraseSummaryOf (song.song), seconds.start, seconds.end - seconds.start,
                                                        song.lengthInSeconds);
    paint.phraseRangeLength = seconds.end - seconds.start;

    paint.playsAtOriginalSpeed = bridge::playsAtOriginalSpeed (clip);
    paint.gridOriginBeat = gridOriginBeatOf (MIXWELL_ENGINE (mixClip_localBeatMap) (clip));
    paint.gridStep = gridStep;
    paint.drawnStartBeat = bounds.start;
    paint.pixelsPerBeat = kit::clipPixelsPerBeat (std::nullopt, width, range.length());
    return paint;
}

std::vector<kit::CanvasElement> ClipContentView::elements (CanvasState& canvas, const std::string& key, QRectF box) const
{
    std::vector<kit::CanvasElement> layers;

    // 1. The body and its frame.
    kit::CanvasElement body;
    body.key = key + ".body";
    body.rect = box;
    const auto style = kit::SelectionStyle::of (state);
    const bool highlighted = state == kit::ItemSelectionState::none && groupSelected;
    // Captures copies and not this, so the element can be painted after the view that built it is
    // gone. bodyPaint() runs here, at build time, and not on each paint.
    body.paint = [look = bodyPaint (canvas, box.width()), style, highlighted, state = state, shown = visibleArea] (QPainter& painter,
                                                                                                              const kit::CanvasElement& self) {
        kit::paintClipView (painter, self.rect, look, shown);
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        if (state != kit::ItemSelectionState::none)
            paintFrame (painter, self.rect, style.frameColour, style.frameWidth);
        else if (highlighted)
            paintFrame (painter, self.rect, kit::paint::withOpacity (Qt::white, 0.5), 1.0);
        painter.restore();
    };
    layers.push_back (std::move (body));

    // 2. The gesture area of the content.
    kit::CanvasElement content;
    content.key = key + ".content";
    content.rect = box;
    content.hit = kit::HitKind::opaque;
    // The return value says whether the press is held. A left press returns true even with no
    // press callback set; a right click is reported but returns false, and other buttons are
    // passed over.
    content.onPointer = [gestures = gestures] (const kit::CanvasPointerEvent& event) {
        using Type = kit::CanvasPointerEvent::Type;
        switch (event.type)
        {
            case Type::press:
                if (event.button == Qt::RightButton)
                {
                    if (gestures.secondaryClick)
                        gestures.secondaryClick (event);
                    return false;
                }
                if (event.button != Qt::LeftButton)
                    return false;
                if (gestures.press)
                    gestures.press (event);
                return true;
            case Type::move:
                if (event.buttons.testFlag (Qt::LeftButton) && gestures.drag)
                    gestures.drag (event);
                return false;
            // An interrupted press ends through the same callback as a finished one, so the owner
            // of a drag gets its closing call either way.
            case Type::release:
            case Type::cancel:
                if (gestures.release)
                    gestures.release (event);
                return false;
        }
        return false;
    };
    layers.push_back (std::move (content));

    // 3. The title row.
    kit::CanvasElement title;
    title.key = key + ".title";
    title.rect = QRectF (box.left(), box.top(), box.width(), std::min (box.height(), headerHeight));
    title.paint = [row = titleRow (box.width()), offset = titleOffset] (QPainter& painter, const kit::CanvasElement& self) {
        const QRectF area = self.rect;
        // The offset pushes the row right by what is out of view, and x then moves along as badges
        // are placed. The centre line is 14 px below the top, so a 16 px badge starts at 6 px.
        double x = area.left() + offset + leftPadding;
        const double right = area.right() - rightPadding;
        const double middle = area.top() + rowTop + rowHeight / 2.0;
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        if (row.badgesShown)
        {
            for (const auto badge : row.badges)
            {
                const QSizeF size = badgeSize (badge);
                paintBadge (painter, badge, QRectF (x, middle - size.height() / 2.0, size.width(), size.height()));
                x += size.width() + rowGap;
            }
            // With no offset, a lone warning takes x from 8 to 28 and this step takes it to 34,
            // where the title begins.
            x += 2.0 + rowGap;
        }
        if (x < right)
        {
            painter.setFont (titleFont());
            painter.setPen (row.titleColour);
            const QRectF words (x, area.top() + rowTop, right - x, rowHeight);
            painter.drawText (words, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetricsF (titleFont()).elidedText (row.title, Qt::ElideRight, words.width()));
        }
        painter.restore();
    };
    layers.push_back (std::move (title));

    // 4. The edge handles along the header's bottom.
    kit::EdgeHandlePair handles;
    handles.colour = state == kit::ItemSelectionState::explicitly ? style.accent : handleGrey;
    handles.startEdge = startEdge;
    handles.endEdge = endEdge;
    handles.gripWidth = 2.0;
    handles.shown = handlesOffered;
    // Lines the handles' lower edge up with the header's: in a 60 px box they span 6 to 30. In a
    // 20 px box the top is held at 0 and the height is cut to 20, so they stay inside the clip.
    const double handlesTop = box.top() + std::max (0.0, std::min (box.height(), headerHeight) - handlesHeight);
    layers.push_back (handles.element (key + ".edges", QRectF (box.left(), handlesTop, box.width(), std::min (handlesHeight, box.height())),
                                       canvas.edgeTrack));
    return layers;
}
} // namespace editor
