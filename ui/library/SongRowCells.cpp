/*
 * Turns a song into the cells of a table row in three steps. read() asks the engine for the song's
 * state and keeps it in Facts; layout() derives the rectangles from the area and those facts;
 * paint() draws both with the row's Look. The same Facts must go to layout() and paint(), since
 * the status and the song's own title decide which rectangles are filled in. colours(), typeIcon()
 * and typeAction() choose from the facts by a fixed precedence, in which the first match wins.
 */
#include "ui/library/SongRowCells.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/SongLabel.h"
#include "ui/bridge/TempoBox.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/TimeTexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace library
{
namespace
{
    const QColor missingTitle { 0xFE, 0xF1, 0xC7 };
    const QColor missingOther { 0xFD, 0xE1, 0x8A };
    const QColor missingHovered { 0xFF, 0xFA, 0xEB };
    const QColor statusText { 0xAF, 0xB9, 0xBD };
    const QColor activeText { 0x89, 0xE1, 0xFA };
    const QColor titleText { 0xE3, 0xE8, 0xEA };
    const QColor otherText { 0xAF, 0xB9, 0xBD };
    const QColor hoveredText { 0xF4, 0xF7, 0xF7 };
    const QColor placeholder { 0x35, 0x3C, 0x40 };
    const QColor frame { 0x4A, 0x53, 0x58 };

    constexpr double statusWidth = 212.0;
    // The 20 wide icon with 24 at either side, 68 in all. With the key and tempo widths this makes
    // 68 + 60 + 84 = 212, the status width, so the badge takes the place of exactly these three
    // cells.
    constexpr double typeCellWidth = 20.0 + 2 * 24.0;
    constexpr double keyWidth = 60.0;
    constexpr double tempoWidth = 84.0;

    QFont cellFont()
    {
        // Light condensed type: RobotoFlex's 400 instance, narrowed.
        return kit::Fonts::flex (14, 300, 90);
    }

    // Measures with the font already set on the painter, so the caller sets it first. A box
    // without width is skipped, as happens to the title when the row is too narrow.
    void drawText (QPainter& painter, const QRectF& box, const QString& text, const QColor& colour)
    {
        if (box.width() <= 0.0)
            return;
        const QFontMetricsF metrics (painter.font());
        painter.setPen (colour);
        painter.drawText (box, Qt::AlignVCenter | Qt::AlignLeft, metrics.elidedText (text, Qt::ElideRight, box.width()));
    }
} // namespace

SongRowCells::Facts SongRowCells::read (const bridge::SongRecord& song)
{
    Facts facts;
    facts.song = song;
    facts.hasOwnTitle = ! song.title.isEmpty();
    const auto handle = song.song.get();
    facts.displayTitle = facts.hasOwnTitle ? song.title : bridge::songFileStem (song.song);
    facts.duration = durationText (song.lengthInSeconds);
    // A null song keeps the defaults of Facts, among them `existsOnDisk` true, and the engine is
    // not asked about it.
    if (song.song.isNull())
        return facts;
    facts.existsOnDisk = MIXWELL_ENGINE (songInfo_existsOnDisk) (handle);
    facts.status = MIXWELL_ENGINE (songInfo_annotationStatus) (handle);
    facts.splittingStems = MIXWELL_ENGINE (songInfo_isAnalysingStems) (handle);
    if (facts.splittingStems)
        facts.stemsProgress = MIXWELL_ENGINE (songInfo_stemsAnalysisProgress) (handle);
    facts.missingStems = MIXWELL_ENGINE (songInfo_hasMissingStems) (handle);
    // Missing stems rule out available ones, so the two flags are never both true.
    facts.stemsAvailable = ! facts.missingStems && MIXWELL_ENGINE (songInfo_areStemsAvailable) (handle);
    facts.stemKind = bridge::stemKind (song);
    facts.isSample = MIXWELL_ENGINE (songInfo_isSample) (handle);
    facts.anatomyAnalysing = MIXWELL_ENGINE (songMusicalAnatomy_isAnalysing) (handle);
    facts.key = bridge::KeyBadge::read (song, {}, false);
    // While the analysis runs the tempo is not read; textFor() gets the flag and 0 instead.
    facts.tempo = bridge::TempoBox::textFor (facts.anatomyAnalysing, facts.anatomyAnalysing ? 0.0 : MIXWELL_ENGINE (songInfo_bpm) (handle));
    return facts;
}

QString SongRowCells::durationText (double seconds)
{
    // Not a number and infinities read as none: a cast of them to an integer is undefined.
    return kit::clockText (kit::minutesSeconds (seconds));
}

// Fixed widths are taken off first, then title and artist share the rest. Not compact, with an own
// title and an area from 0 to 800: the text starts at 32 + 16 = 48 and 800 - 48 - 312 = 440 is
// left, 220 for each. The title is at 48, the artist at 276, the duration at 496, and the status,
// or the type cell in its place, at 588.
SongRowCells::Layout SongRowCells::layout (const QRectF& area, bool compact, const Facts& facts)
{
    const double unit = sizeUnit (compact);
    const double centre = area.center().y();
    auto box = [centre] (double x, double width, double height) { return QRectF (x, centre - height / 2.0, width, height); };

    Layout layout;
    double x = area.left();
    layout.artwork = box (x, unit, unit);
    x += unit + 16.0;

    const double durationWidth = compact ? 54.0 : 100.0;
    const double fixedRight = durationWidth + statusWidth;
    // Kept from going negative in a narrow area; the fixed cells then run past its right edge
    // rather than overlap.
    const double flexible = std::max (0.0, area.right() - x - fixedRight);
    const double titleFlex = compact ? 3.0 : 2.0;
    // The artist's share is 2, so the title gets 2/4 of the space, or 3/5 when compact. Without an
    // own title, it takes the artist's space too.
    const double titleWidth = facts.hasOwnTitle ? flexible * titleFlex / (titleFlex + 2.0) : flexible;
    layout.title = box (x, std::max (0.0, titleWidth - 8.0), unit);
    x += titleWidth;
    if (facts.hasOwnTitle)
    {
        const double artistWidth = flexible - titleWidth;
        layout.artist = box (x + 8.0, std::max (0.0, artistWidth - 16.0), unit);
        x += artistWidth;
    }
    layout.duration = box (x + 8.0, durationWidth - 16.0, unit);
    x += durationWidth;
    if (facts.status != SONG_ANNOTATION_IDLE)
    {
        layout.status = box (x, statusWidth - 8.0, unit);
        // The type, key and tempo rectangles stay empty; paint() tests the same status and does
        // not draw them.
        return layout;
    }
    layout.typeIcon = box (x + 24.0, 20.0, 20.0);
    x += typeCellWidth;
    layout.key = box (x, keyWidth, bridge::KeyBadge::height);
    x += keyWidth;
    layout.tempo = box (x, std::min (tempoWidth, double (bridge::TempoBox::boxWidth)), bridge::TempoBox::boxHeight);
    return layout;
}

// A missing file comes before a running status, that before the active song, and that before
// hover. So an active song whose file is missing keeps the missing colours.
SongRowCells::Colours SongRowCells::colours (const Facts& facts, bool hovered, bool active)
{
    if (! facts.existsOnDisk)
        return hovered ? Colours { missingHovered, missingHovered } : Colours { missingTitle, missingOther };
    if (facts.status != SONG_ANNOTATION_IDLE)
        return { statusText, statusText };
    if (active)
        return { activeText, activeText };
    if (! hovered)
        return { titleText, otherText };
    return { hoveredText, hoveredText };
}

QString SongRowCells::stemKindIcon (bridge::StemKind kind)
{
    switch (kind)
    {
        case bridge::StemKind::bass: return QStringLiteral ("assets/icons/stems_bass.svg");
        case bridge::StemKind::drums: return QStringLiteral ("assets/icons/stems_drums.svg");
        case bridge::StemKind::vocals: return QStringLiteral ("assets/icons/stems_vocals.svg");
        case bridge::StemKind::other: break;
    }
    // Reached for `other`, and for a value outside the enumeration.
    return QStringLiteral ("assets/icons/stems_other.svg");
}

QString SongRowCells::typeIcon (const Facts& facts, bool hovered)
{
    // Missing stems have no hover icon; paint() marks them with a tint of their own instead.
    if (facts.missingStems)
        return stemsIcon;
    if (facts.stemsAvailable)
        return hovered ? stemsHoverIcon : stemsIcon;
    if (facts.stemKind.has_value())
        return stemKindIcon (*facts.stemKind);
    return facts.isSample ? samplesIcon : musicIcon;
}

SongRowCells::TypeAction SongRowCells::typeAction (const Facts& facts)
{
    // Tests in the same order as typeIcon(), so a press does what the icon shows: stems of the
    // song come before the kind of a stem.
    if (facts.missingStems || facts.stemsAvailable)
        return TypeAction::stemsOfSong;
    return facts.stemKind.has_value() ? TypeAction::stemKind : TypeAction::none;
}

void SongRowCells::paint (QPainter& painter, const Layout& layout, const Facts& facts, const Look& look)
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    if (! facts.existsOnDisk)
        kit::Icons::paint (painter, layout.artwork, missingFileIcon, missingOther);
    else
    {
        QPainterPath rounded;
        rounded.addRoundedRect (layout.artwork, 2.0, 2.0);
        painter.save();
        // The clip rounds the cover's corners. The inner save and restore end it before the frame
        // is drawn, which would otherwise be cut.
        painter.setClipPath (rounded);
        if (look.artwork.isNull())
            painter.fillRect (layout.artwork, placeholder);
        else
            painter.drawImage (layout.artwork, look.artwork);
        painter.restore();
        painter.setPen (QPen (frame, 1.0));
        painter.setBrush (Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the path lies half a pixel inside to keep the
        // frame within the artwork.
        painter.drawRoundedRect (layout.artwork.adjusted (0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
        // Sits in the branch for files on disk, so a missing file shows no play mark.
        if (look.playOverlay && ! facts.anatomyAnalysing)
        {
            // The play overlay: a dimmed square with the play mark at two thirds of its size.
            painter.fillRect (layout.artwork, QColor (0, 0, 0, 110));
            const double side = layout.artwork.width() * 0.66;
            kit::Icons::paint (painter, QRectF (layout.artwork.center() - QPointF (side / 2, side / 2), QSizeF (side, side)),
                               QStringLiteral ("assets/icons/play.svg"), hoveredText);
        }
    }

    const auto colour = colours (facts, look.hovered, look.active);
    painter.setFont (cellFont());
    drawText (painter, layout.title, facts.displayTitle, colour.title);
    if (facts.hasOwnTitle)
        drawText (painter, layout.artist, facts.song.artist, colour.other);
    drawText (painter, layout.duration, facts.duration, colour.other);

    if (facts.status != SONG_ANNOTATION_IDLE)
        SongStatusBadge::paint (painter, layout.status,
                                SongStatusBadge::contentFor (facts.status, facts.splittingStems, facts.stemsProgress), look.pulseSeconds);
    else
    {
        const auto icon = typeIcon (facts, look.typeHovered);
        // The warning tint of missing stems wins over hover.
        const QColor tint = facts.missingStems ? missingTitle : (look.typeHovered ? hoveredText : titleText);
        kit::Icons::paint (painter, layout.typeIcon, icon, tint);
        // A song without a key leaves its cell blank; the tempo does not move up, as its place is
        // fixed by layout().
        if (! facts.key.key.isEmpty())
            bridge::KeyBadge::paint (painter, layout.key.topLeft(), facts.key);
        bridge::TempoBox::paint (painter, layout.tempo, facts.tempo);
    }
    painter.restore();
}
} // namespace library
