/*
 * Builds a tile with a square cover on the left and the title, artist and tempo box stacked beside
 * it. Everything is set up once in the constructor: texts are cut to a fixed 220 pixels there and
 * do not follow a later change of width. The child widgets belong to the tile through Qt's parent
 * ownership.
 */
#include "ui/library/SongTile.h"

#include "ui/bridge/ArtworkView.h"
#include "ui/bridge/SongLabel.h"
#include "ui/bridge/TempoBox.h"
#include "ui/kit/Fonts.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace library
{
namespace
{
    /** At most two lines of `text` at `width`, the second cut with an ellipsis. */
    QString twoLines (const QString& text, const QFont& font, double width)
    {
        const QFontMetricsF metrics (font);
        if (metrics.horizontalAdvance (text) <= width)
            return text;
        // The longest start that fits on the first line, broken at a space where there is one.
        int cut = 0;
        for (int i = 1; i <= text.size() && metrics.horizontalAdvance (text.left (i)) <= width; ++i)
            cut = i;
        // Looks one character past the fit, so a word that ends exactly at the edge stays whole:
        // if 5 characters of "Hello World" fit, the space at index 5 is found and the cut stays 5.
        // With no space, or only a leading one, the text breaks inside the word.
        const int space = text.left (cut + 1).lastIndexOf (QLatin1Char (' '));
        if (space > 0)
            cut = space;
        return text.left (cut) + QLatin1Char ('\n') + metrics.elidedText (text.mid (cut).trimmed(), Qt::ElideRight, width);
    }
} // namespace

SongTile::SongTile (bridge::SongRecord song, bridge::ArtworkLoader* artwork, QWidget* parent) : QWidget (parent)
{
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (16);
    QWidget* cover = artwork != nullptr && ! song.song.isNull() ? static_cast<QWidget*> (new bridge::ArtworkView (song.song, *artwork, this))
                                                                 : new QWidget (this);
    if (artwork == nullptr || song.song.isNull())
        cover->setStyleSheet (QStringLiteral ("background: #353C40; border: 1px solid #4A5358; border-radius: 4px;"));
    cover->setFixedSize (artworkSide, artworkSide);
    row->addWidget (cover, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);
    const QString shownTitle = song.title.isEmpty() ? bridge::songFileStem (song.song) : song.title;
    title = new QLabel (this);
    title->setFont (kit::Fonts::roboto (14, 500));
    title->setStyleSheet (QStringLiteral ("color: #E3E8EA;"));
    // Measured with the label's own font, so the font must be set first. The tooltip keeps the
    // uncut title.
    title->setText (twoLines (shownTitle, title->font(), 220));
    title->setToolTip (shownTitle);
    artist = new QLabel (this);
    artist->setFont (kit::Fonts::flex (14, 300, 90));
    artist->setStyleSheet (QStringLiteral ("color: #AFB9BD;"));
    artist->setText (QFontMetricsF (artist->font()).elidedText (song.artist, Qt::ElideRight, 220));
    tempoBox = new bridge::TempoBox (song, this);
    tempoBox->setFixedSize (bridge::TempoBox::boxWidth, bridge::TempoBox::boxHeight);
    column->addWidget (title);
    // The two equal stretches share spare height, keeping the title at the top and the tempo box
    // at the bottom.
    column->addStretch (1);
    column->addWidget (artist);
    column->addStretch (1);
    column->addWidget (tempoBox, 0, Qt::AlignLeft);
    row->addLayout (column, 1);
}

QString SongTile::titleText() const
{
    // Returns the text as displayed, including any line break and ellipsis.
    return title->text();
}

QString SongTile::artistText() const
{
    return artist->text();
}
} // namespace library
