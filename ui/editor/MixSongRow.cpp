/*
 * Builds and paints one row of the song list from a clip group. The constructor creates the child
 * widgets once, then refresh reads the engine and hands the results to them. refresh ends in
 * layOut, which places the readout and the badge from the right edge, and titleRect then takes
 * what is left between the artwork and the badge. The title and the artwork's frame are painted by
 * the row itself; the artwork, highlight, badge and readout are child widgets. Selection touches
 * only the highlight's visibility and the title's colour, so it needs no engine read.
 */
#include "ui/editor/MixSongRow.h"

#include "ui/bridge/ArtworkView.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/KeyBadge.h"
#include "ui/bridge/SongLabel.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/TempoReadout.h"
#include "ui/kit/Fonts.h"

#include <QPainter>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace editor
{
namespace
{
    const QColor titleColour { 0xE3, 0xE8, 0xEA };
    const QColor selectedTitleColour { 0xF4, 0xF7, 0xF7 };
    const QColor frameColour { 0x3C, 0x45, 0x49 };
    const QColor placeholderColour { 0x23, 0x28, 0x2B };
    const QColor highlightColour { 0xEF, 0xFF, 0xAE, 64 };

    constexpr int artworkSize = 24;
    constexpr int artworkLeft = 8;
    // 8 + 24 + 8 + 16 = 56, so the title starts 24 px right of the artwork's frame.
    constexpr int titleLeft = artworkLeft + artworkSize + 8 + 16;

    // The artwork box without a loader: the placeholder the artwork view shows until it knows.
    class ArtworkPlaceholder : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent (QPaintEvent*) override { QPainter (this).fillRect (rect(), placeholderColour); }
    };

    // Over the artwork of a selected row: a light veil and a frame in the selection colour.
    class ArtworkHighlight : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.fillRect (rect(), highlightColour);
            painter.setPen (QColor (0xEF, 0xFF, 0xAE));
            // A 1 px pen draws one pixel beyond the rectangle's width and height, so the rectangle
            // is shrunk by one to keep the right and bottom edges inside the widget.
            painter.drawRect (rect().adjusted (0, 0, -1, -1));
        }
    };

    std::optional<bridge::TimeRange> rangeOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        // The engine is not asked about a null handle; the caller skips a transition without a
        // range.
        if (! transition)
            return std::nullopt;
        return bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }

    bridge::Handle<MixClipHandle> keyClipOf (const editing::Song& group)
    {
        // The first clip with a non-zero offset wins, even if later clips have other offsets. An
        // empty group gives a null handle.
        for (const auto clip : group.clips)
            if (MIXWELL_ENGINE (mixClip_pitchOffset) (clip) != 0)
                return clip;
        return group.clips.empty() ? bridge::Handle<MixClipHandle> {} : group.clips.front();
    }
} // namespace

// Starts from the group's whole span and narrows it by the transitions that overlap its ends. For
// a span of 100 to 200 with transitions at 90 to 116 and 184 to 210, the tempo is read at beats
// 116 and 184.
RowTempoRange rowTempoRange (bridge::Handle<MixHandle> mix, const editing::Song& group)
{
    const auto span = clipGroupSpan (group);
    double start = span.start;
    double end = span.end;
    // The latest-ending transition over the start and the earliest-starting one over the end.
    std::optional<double> incomingEnd, outgoingStart;
    for (const auto transition : group.transitions)
    {
        const auto range = rangeOf (transition);
        if (! range)
            continue;
        // The end must lie strictly after the span's start, so a transition that merely touches
        // the start does not count. Of several that qualify, the latest end is kept, as the group
        // plays alone only once all of them are over.
        if (range->start <= span.start && range->end > span.start && (! incomingEnd || range->end > *incomingEnd))
            incomingEnd = range->end;
        // The mirror case: the start must lie strictly before the span's end, and the earliest
        // start is kept.
        if (range->start < span.end && range->end >= span.end && (! outgoingStart || range->start < *outgoingStart))
            outgoingStart = range->start;
    }
    if (incomingEnd)
        start = *incomingEnd;
    if (outgoingStart)
        end = *outgoingStart;

    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    // Rounded here, so a tempo of 127.6 reaches the readout as 128.
    return { std::round (MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (timeline, start)),
             std::round (MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (timeline, end)) };
}

MixSongRow::MixSongRow (bridge::Handle<MixHandle> mixToShow, editing::Song entry, bool selected, bridge::ArtworkLoader* artwork,
                        QWidget* parent)
    : QWidget (parent), mix (mixToShow), group (std::move (entry)), selectedNow (selected)
{
    // A group without clips gets an empty SongInfo instead of a call on a clip that does not
    // exist; refresh does the same.
    const SongInfo info = group.clips.empty() ? SongInfo {} : MIXWELL_ENGINE (mixClip_sourceSongInfo) (group.clips.front());
    const bridge::Handle<SongHandle> song (info.song);
    if (artwork != nullptr)
        artworkView = new bridge::ArtworkView (song, *artwork, this);
    else
        artworkView = new ArtworkPlaceholder (this);
    // Qt then delivers presses on the artwork to the row beneath; the highlight and the badge are
    // set the same way.
    artworkView->setAttribute (Qt::WA_TransparentForMouseEvents);
    // Inset by 1 px on each side: a 22 px box at (9, 9) inside the 24 px box at (8, 8), which
    // leaves the frame drawn by paintEvent visible.
    artworkView->setGeometry (artworkLeft + 1, (rowHeight - artworkSize) / 2 + 1, artworkSize - 2, artworkSize - 2);

    // Made after the artwork view, because later siblings stack above earlier ones.
    highlight = new ArtworkHighlight (this);
    highlight->setAttribute (Qt::WA_TransparentForMouseEvents);
    highlight->setGeometry (artworkLeft, (rowHeight - artworkSize) / 2, artworkSize, artworkSize);
    highlight->setVisible (selectedNow);

    badge = new bridge::KeyBadge (bridge::SongRecord::fromInfo (info), keyClipOf (group), true, this);
    badge->setAttribute (Qt::WA_TransparentForMouseEvents);
    readout = new TempoReadout ({}, this);
    // Must come last, since it uses both the badge and the readout.
    refresh();
}

void MixSongRow::setSelected (bool selected)
{
    if (selected == selectedNow)
        return;
    selectedNow = selected;
    highlight->setVisible (selectedNow);
    // The highlight repaints itself, but the title's colour is painted by the row.
    update();
}

void MixSongRow::refresh()
{
    const SongInfo info = group.clips.empty() ? SongInfo {} : MIXWELL_ENGINE (mixClip_sourceSongInfo) (group.clips.front());
    titleText = bridge::songTitle (info);
    if (titleText.isEmpty())
        titleText = bridge::songFileStem (info);

    TempoReadout::Content tempo;
    const auto range = rowTempoRange (mix, group);
    tempo.low = range.low;
    tempo.high = range.high;
    // Without a clip there is no analysed tempo, and NaN stands for that rather than a number that
    // could be taken for one.
    tempo.analysedBpm = group.clips.empty() ? std::numeric_limits<double>::quiet_NaN()
                                            : MIXWELL_ENGINE (beatMap_bpm) (MIXWELL_ENGINE (mixClip_localBeatMap) (group.clips.front()));
    tempo.songLabel = bridge::songLabel (info);
    readout->setContent (std::move (tempo));
    badge->refresh();
    // Runs after the badge's refresh so that it works with the badge's current size hint.
    layOut();
    update();
}

QRect MixSongRow::titleRect() const
{
    // Depends on the badge's position, so it is right only after layOut has run for the current
    // width.
    const int right = badge->x() - 8;
    // In a narrow row the badge may start left of the title's end gap; the width is then 0, not
    // negative.
    return { titleLeft, 0, std::max (0, right - titleLeft), rowHeight };
}

void MixSongRow::resizeEvent (QResizeEvent*)
{
    layOut();
}

void MixSongRow::layOut()
{
    // From the right: the readout, 8, the badge, 8 before the title's end.
    const int readoutLeft = std::max (titleLeft, width() - 8 - TempoReadout::readoutWidth);
    readout->move (readoutLeft, (rowHeight - TempoReadout::readoutHeight) / 2);
    const auto badgeSize = badge->sizeHint();
    // Both left edges are held at titleLeft, so in a very narrow row the badge and readout overlap
    // each other rather than cover the artwork.
    badge->setGeometry (std::max (titleLeft, readoutLeft - 8 - badgeSize.width()), (rowHeight - badgeSize.height()) / 2, badgeSize.width(),
                        badgeSize.height());
}

void MixSongRow::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    const QRect artwork (artworkLeft, (rowHeight - artworkSize) / 2, artworkSize, artworkSize);
    painter.setPen (frameColour);
    painter.drawRect (artwork.adjusted (0, 0, -1, -1));

    const auto title = titleRect();
    painter.setFont (kit::Fonts::flex (14, 250, 90));
    painter.setPen (selectedNow ? selectedTitleColour : titleColour);
    // The font must be set before this, as the elision measures with the painter's current font.
    painter.drawText (title, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText (titleText, Qt::ElideRight, title.width()));
}
} // namespace editor
