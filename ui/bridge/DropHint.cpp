/*
 * Builds and paints the one- or two-line hint shown where audio can be dropped. The constructor
 * fixes the pieces and, when songs cannot come from the library, the file types. After that,
 * sizeHint and paintEvent both measure through widthOf, so the size asked for and the layout
 * painted agree.
 */
#include "ui/bridge/DropHint.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QFontMetrics>
#include <QPainter>

namespace bridge
{
namespace
{
    constexpr int iconSize = 16;
    constexpr int lineHeight = 24;

    QFont fontOf (const DropHint::Piece& piece)
    {
        return kit::Fonts::roboto (14, piece.strong ? 500 : 400);
    }

    // An icon takes its 16 pixels plus 4, which paintEvent leaves as 2 on each side. A piece with
    // both a text and an icon counts as an icon, so its text is neither measured nor drawn.
    int widthOf (const DropHint::Piece& piece)
    {
        return piece.icon.isEmpty() ? QFontMetrics (fontOf (piece)).horizontalAdvance (piece.text) : iconSize + 4;
    }
} // namespace

DropHint::DropHint (bool fromLibrary, QWidget* parent) : QWidget (parent)
{
    if (fromLibrary)
        line = { { "Drop", {}, false },           { " audio files", {}, true }, { {}, audioFileIcon, false },
                 { " or songs from ", {}, false }, { {}, musicLibraryIcon, false }, { "Music Library", {}, true } };
    else
    {
        line = { { "Drop your own", {}, false }, { " audio files", {}, true }, { {}, audioFileIcon, false },
                 { "or ", {}, false },           { "folders", {}, true },     { {}, folderIcon, false } };
        // Filled in this branch only: an empty types is how sizeHint and paintEvent know to lay
        // out a single line.
        types = supportedFileTypes();
    }
    setAttribute (Qt::WA_TransparentForMouseEvents);
}

QString DropHint::supportedFileTypes()
{
    const QString extensions = EngineText (MIXWELL_ENGINE (kelvo_supportedAudioFileExtensions)()).text();
    // Skipping empty parts keeps a trailing semicolon from leaving a stray comma: "mp3;wav;" gives
    // "(mp3, wav)". With no extensions the result is "()", which still counts as a second line.
    return QLatin1Char ('(') + extensions.split (QLatin1Char (';'), Qt::SkipEmptyParts).join (QStringLiteral (", ")) + QLatin1Char (')');
}

QString DropHint::text() const
{
    QString joined;
    for (const auto& piece : line)
        joined += piece.text;
    return joined;
}

QSize DropHint::sizeHint() const
{
    int width = 0;
    for (const auto& piece : line)
        width += widthOf (piece);
    const int typesWidth = types.isEmpty() ? 0 : QFontMetrics (kit::Fonts::roboto (12)).horizontalAdvance (types);
    return { std::max (width, typesWidth) + 8, types.isEmpty() ? lineHeight : 2 * lineHeight };
}

void DropHint::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    int total = 0;
    for (const auto& piece : line)
        total += widthOf (piece);
    double x = (width() - total) / 2.0;
    // Centres the block of one or two lines: at height 100 with types, top is (100 - 48) / 2 = 26
    // and the types line starts at 50.
    const double top = types.isEmpty() ? (height() - lineHeight) / 2.0 : (height() - 2.0 * lineHeight) / 2.0;
    for (const auto& piece : line)
    {
        if (piece.icon.isEmpty())
        {
            painter.setFont (fontOf (piece));
            painter.setPen (piece.strong ? kit::controlColours::lightGrey : kit::controlColours::midGrey);
            painter.drawText (QRectF (x, top, widthOf (piece) + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, piece.text);
        }
        else
            kit::Icons::paint (painter, QRectF (x + 2, top + (lineHeight - iconSize) / 2.0, iconSize, iconSize), piece.icon,
                               kit::controlColours::lightGrey);
        x += widthOf (piece);
    }
    if (! types.isEmpty())
    {
        painter.setFont (kit::Fonts::roboto (12));
        painter.setPen (kit::controlColours::midGrey);
        painter.drawText (QRectF (0, top + lineHeight, width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, types);
    }
}
} // namespace bridge
