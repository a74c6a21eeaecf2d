/*
 * Decides whether a drag of library songs may start, and draws the two overlays that go with the
 * answer. beginSongDrag counts the analysed songs and, if none is lacking, hands the songs and a
 * feedback card to the drag controller. Otherwise it returns the counts, which are what the notice
 * needs for its text. The card is painted by hand from one set of measurements, while the notice
 * leaves its label and ring to a layout and paints only the dark layer.
 */
#include "ui/editor/AddSongsDragFeedback.h"

#include "ui/bridge/EngineQueries.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/kit/DragController.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ProgressRing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QLabel>

#include <algorithm>
#include <memory>

namespace editor
{
namespace
{
    const QColor cardColour { 0x36, 0x3E, 0x43 };
    const QColor iconBoxColour { 0x28, 0x2D, 0x30 };
    const QColor cardText { 0xF4, 0xF7, 0xF7 };
    const QColor noticeText { 0xE3, 0xE8, 0xEA };
    const QColor layerColour { 0, 0, 0, 128 };
    constexpr int layerMargin = 12;
    constexpr int cardPadding = 16;
    constexpr int iconSize = 24;

    QFont cardFont()
    {
        return kit::Fonts::flex (18, 350, 90);
    }
} // namespace

AddSongsDragFeedback::AddSongsDragFeedback (int songCount, QWidget* parent) : QWidget (parent), shown (textFor (songCount))
{
    // The size depends on the text, so the text must be set first, as the initialiser list does.
    resize (sizeHint());
}

QString AddSongsDragFeedback::textFor (int songCount)
{
    return QStringLiteral ("Add ") + QString::number (songCount) + QStringLiteral (" ")
           + (songCount < 2 ? QStringLiteral ("song") : QStringLiteral ("songs")) + QStringLiteral (" to mix");
}

QSize AddSongsDragFeedback::sizeHint() const
{
    // The fixed parts add up to 76 px: 16 + 24 + 16 + 4 + 16. A text 100 px wide gives a card of
    // 176 px and, with 12 px of layer on each side, a widget of 200 × 84. The same font must be
    // used here and in paintEvent, or the text won't fit its space.
    const int card = cardPadding + iconSize + 16 + QFontMetrics (cardFont()).horizontalAdvance (shown) + 4 + cardPadding;
    return { card + 2 * layerMargin, cardHeight + 2 * layerMargin };
}

QRect AddSongsDragFeedback::cardRect() const
{
    // The card keeps its hinted size even if the widget is given another, and is centred in
    // whatever room there is.
    const QSize card (sizeHint().width() - 2 * layerMargin, cardHeight);
    return { QPoint ((width() - card.width()) / 2, (height() - card.height()) / 2), card };
}

void AddSongsDragFeedback::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    // Painted from back to front: layer, shadow, card, icon box, icon, text.
    painter.fillRect (rect(), layerColour);

    const QRect card = cardRect();
    QPainterPath cardShape;
    cardShape.addRoundedRect (QRectF (card), 4.0, 4.0);
    // Raised: a soft shadow below the card.
    painter.fillPath (cardShape.translated (0, 2), QColor (0, 0, 0, 90));
    painter.fillPath (cardShape, cardColour);

    // Centred in the card's height: (60 - 24) / 2 puts it 18 px below the top. The icon is then
    // inset by 4 px a side, so it covers 16 × 16 of the box.
    const QRectF iconBox (card.left() + cardPadding, card.top() + (cardHeight - iconSize) / 2.0, iconSize, iconSize);
    QPainterPath box;
    box.addRoundedRect (iconBox, 2.0, 2.0);
    painter.fillPath (box, iconBoxColour);
    kit::Icons::paint (painter, iconBox.adjusted (4, 4, -4, -4), QString::fromLatin1 (iconAsset), cardText);

    painter.setFont (cardFont());
    painter.setPen (cardText);
    // QRect::right() is left + width - 1, so this space is the measured text width plus 3 px, not
    // the full 4 that sizeHint adds.
    painter.drawText (QRectF (iconBox.right() + 16, card.top(), card.right() - iconBox.right() - 16 - cardPadding, cardHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, shown);
}

AnalysingSongsNotice::AnalysingSongsNotice (int analysed, int total, QWidget* parent) : QWidget (parent)
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (16, 16, 16, 16);
    column->setSpacing (24);
    // Together with the stretch at the end, this keeps label and ring centred vertically as one
    // group.
    column->addStretch (1);
    auto* label = new QLabel (textFor (analysed, total), this);
    // text() finds the label by this name, so change both together.
    label->setObjectName (QStringLiteral ("noticeText"));
    label->setWordWrap (true);
    label->setAlignment (Qt::AlignCenter);
    label->setFont (cardFont());
    QPalette colours = label->palette();
    colours.setColor (QPalette::WindowText, noticeText);
    label->setPalette (colours);
    column->addWidget (label);
    auto* ring = new kit::ProgressRing (Qt::white, 16, 2.0, this);
    column->addWidget (ring, 0, Qt::AlignHCenter);
    column->addStretch (1);
}

QString AnalysingSongsNotice::textFor (int analysed, int total)
{
    return QStringLiteral ("Analysing songs to be added in mix (") + QString::number (analysed) + QStringLiteral ("/")
           + QString::number (total) + QStringLiteral (")");
}

QString AnalysingSongsNotice::text() const
{
    const auto* label = findChild<QLabel*> (QStringLiteral ("noticeText"));
    return label != nullptr ? label->text() : QString();
}

void AnalysingSongsNotice::paintEvent (QPaintEvent*)
{
    QPainter (this).fillRect (rect(), layerColour);
}

SongDragStart beginSongDrag (kit::DragController& drags, std::vector<bridge::SongRecord> songs)
{
    SongDragStart start;
    start.total = static_cast<int> (songs.size());
    start.analysed = static_cast<int> (std::count_if (songs.begin(), songs.end(), [] (const bridge::SongRecord& song) { return bridge::hasAnalysed (song); }));
    // The empty check is needed on its own: with no songs both counts are 0 and the comparison
    // would let the drag start.
    if (songs.empty() || start.analysed != start.total)
        return start;
    auto feedback = std::make_unique<AddSongsDragFeedback> (start.total);
    // The songs are moved away here, so the counts have to be taken before this line.
    drags.begin (kit::DragData { songsDragKind, std::move (songs), {} }, std::move (feedback));
    start.dragging = true;
    return start;
}
} // namespace editor
