#pragma once

#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/KeyBadge.h"
#include "ui/bridge/SongRecord.h"
#include "ui/library/SongStatusBadge.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace library
{
/** The cells between a song row's leading and trailing columns: artwork or the missing-file
    marker, title, artist, duration, then either the status badge or the type or stems icon,
    the key badge and the tempo badge. `read` takes what a row shows from the engine at once;
    `layout` and `paint` work from those values alone, so a table paints its visible rows
    without a widget per row. GUI thread. */
class SongRowCells
{
public:
    static constexpr const char* missingFileIcon = "assets/icons/missing-audio-file.svg";
    static constexpr const char* stemsIcon = "assets/icons/stems.svg";
    static constexpr const char* stemsHoverIcon = "assets/icons/stems_hover.svg";
    static constexpr const char* samplesIcon = "assets/icons/samples.svg";
    static constexpr const char* musicIcon = "assets/icons/music.svg";
    static constexpr const char* missingStemsTooltip = "Stem files are missing on disk";

    /** The engine's state of one song as its row shows it. */
    struct Facts
    {
        bridge::SongRecord song;
        /** The title, or the file name up to its first "." when the song has none. */
        QString displayTitle;
        bool hasOwnTitle = false;
        /** "mm:ss" of the whole seconds; "00:00" for a length that is not a number. */
        QString duration;
        bool existsOnDisk = true;
        int status = 0;
        bool splittingStems = false;
        double stemsProgress = 0.0;
        bool missingStems = false;
        bool stemsAvailable = false;
        std::optional<bridge::StemKind> stemKind;
        bool isSample = false;
        bool anatomyAnalysing = false;
        bridge::KeyBadge::Content key;
        QString tempo;
    };

    /** What a press on the type cell does. */
    enum class TypeAction
    {
        none,
        stemsOfSong,
        stemKind
    };

    struct Layout
    {
        QRectF artwork;
        QRectF title;
        QRectF artist;      // empty without the song's own title
        QRectF duration;
        QRectF status;      // the badge's area while the status is not idle, else empty
        QRectF typeIcon;
        QRectF key;
        QRectF tempo;
    };

    struct Colours
    {
        QColor title;
        QColor other;
    };

    /** How the row looks beyond the facts. */
    struct Look
    {
        bool compact = false;
        bool hovered = false;
        bool active = false;
        bool typeHovered = false;
        /** The play mark over the artwork (a hovered row of a list that plays songs). */
        bool playOverlay = false;
        /** The song's cover, or null for the placeholder. */
        QImage artwork;
        double pulseSeconds = 0.0;
    };

    static Facts read (const bridge::SongRecord& song);
    /** The text of a duration: the whole seconds as "mm:ss". */
    static QString durationText (double seconds);
    /** The cells laid out from the left of `area`, vertically centred. */
    static Layout layout (const QRectF& area, bool compact, const Facts& facts);
    static Colours colours (const Facts& facts, bool hovered, bool active);
    /** The type cell's icon path. */
    static QString typeIcon (const Facts& facts, bool hovered);
    static TypeAction typeAction (const Facts& facts);
    static QString stemKindIcon (bridge::StemKind kind);
    static void paint (QPainter& painter, const Layout& layout, const Facts& facts, const Look& look);

    static int sizeUnit (bool compact) noexcept { return compact ? 24 : 32; }
};
} // namespace library
