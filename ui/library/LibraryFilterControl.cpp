/*
 * Draws either two icon buttons or one chip, from a snapshot of the song filter that refresh()
 * takes. The button rectangles are worked out from that snapshot, and painting and hit testing
 * both use them, so a button of the face not shown is an empty rectangle that contains no point. A
 * press changes the filter and leaves the snapshot alone. The new face comes back through the
 * listener set in the constructor, which takes a new snapshot, resizes and repaints.
 */
#include "ui/library/LibraryFilterControl.h"

#include "ui/bridge/LibrarySongFilter.h"
#include "ui/bridge/SongLabel.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/library/SongRowCells.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace library
{
namespace
{
    const QColor buttonTint { 0xE3, 0xE8, 0xEA };
    const QColor dark { 0x13, 0x15, 0x17 };
    const QColor yellowHover { 0xFF, 0xFA, 0xEB };
    const QColor greyHover { 0xF4, 0xF7, 0xF7 };
    // A 16 px icon with 8 px on either side, so 32 px, and 64 px for the pair in sizeHint().
    constexpr double buttonWidth = 16.0 + 2 * 8.0;
    constexpr double iconSide = 16.0;

    QFont labelFont()
    {
        return kit::Fonts::flex (14, 500);
    }

    // Works on a copy because QString::replace() edits in place: "x.svg" gives "x_dark.svg", and a
    // path without ".svg" comes back unchanged.
    QString darkIcon (const QString& path)
    {
        auto dark = path;
        return dark.replace (QStringLiteral (".svg"), QStringLiteral ("_dark.svg"));
    }
} // namespace

LibraryFilterControl::LibraryFilterControl (bridge::LibrarySongFilter& songFilter, QWidget* parent)
    : QWidget (parent), filter (songFilter)
{
    // Without tracking, Qt sends moves only while a button is held, and the close button would get
    // no hover colour.
    setMouseTracking (true);
    listening = filter.listen ([this] { refresh(); });
    refresh();
}

// The tests run in order and the first that holds decides the face. If none holds, or a stem kind
// is on but has no value, the default Face with `chip` false selects the two buttons.
LibraryFilterControl::Face LibraryFilterControl::faceOf (const bridge::LibrarySongFilter& filter)
{
    if (filter.samples())
        return { true, SongRowCells::samplesIcon, QStringLiteral ("Samples"), greyChip };
    if (filter.music())
        return { true, SongRowCells::musicIcon, QStringLiteral ("Music"), greyChip };
    if (filter.missing())
        return { true, QStringLiteral ("assets/icons/missing_files.svg"), QStringLiteral ("Showing missing"), yellowChip };
    if (filter.stemsOfSong())
    {
        const auto& song = filter.stemsOfSongSource();
        // With no source song the title is empty and the label ends after "Stems for "; a song
        // with an empty title is named by its file stem.
        const QString title = ! song.has_value() ? QString() : song->title.isEmpty() ? bridge::songFileStem (song->song) : song->title;
        return { true, QStringLiteral ("assets/icons/stems_dark.svg"), QStringLiteral ("Stems for ") + title, greyChip };
    }
    if (filter.stemsOfKind() && filter.stemsOfKindValue().has_value())
        return { true, darkIcon (SongRowCells::stemKindIcon (*filter.stemsOfKindValue())), QString(), greyChip };
    return {};
}

// The snapshot comes first because sizeHint() measures it. updateGeometry() tells a parent layout
// about the new size, and resize() covers a parent without one.
void LibraryFilterControl::refresh()
{
    shown = faceOf (filter);
    updateGeometry();
    resize (sizeHint());
    update();
}

double LibraryFilterControl::labelShownWidth() const
{
    if (shown.label.isEmpty())
        return 0.0;
    // The 8 is the gap after the label, left out when there is none. Text 60.2 wide gives 61 + 8 =
    // 69; text 200 wide is capped at 148 + 8 = 156 and elided when painted.
    return std::min (labelWidth, std::ceil (QFontMetricsF (labelFont()).horizontalAdvance (shown.label))) + 8.0;
}

QSize LibraryFilterControl::sizeHint() const
{
    if (! shown.chip)
        return { static_cast<int> (2 * buttonWidth), controlHeight };
    // Left padding, icon, gap, label, 1 px divider and close button: 65 with no label, 65 + 69 =
    // 134 with a label 61 wide.
    return { static_cast<int> (8.0 + iconSide + 8.0 + labelShownWidth() + 1.0 + 32.0), controlHeight };
}

QRectF LibraryFilterControl::samplesButton() const
{
    return shown.chip ? QRectF() : QRectF (0, 0, buttonWidth, controlHeight);
}

QRectF LibraryFilterControl::musicButton() const
{
    return shown.chip ? QRectF() : QRectF (buttonWidth, 0, buttonWidth, controlHeight);
}

QRectF LibraryFilterControl::closeButton() const
{
    return shown.chip ? QRectF (sizeHint().width() - 32.0, 0, 32, 32) : QRectF();
}

void LibraryFilterControl::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    auto iconIn = [] (const QRectF& box) { return QRectF (box.center() - QPointF (iconSide / 2, iconSide / 2), QSizeF (iconSide, iconSide)); };
    if (! shown.chip)
    {
        kit::Icons::paint (painter, iconIn (samplesButton()), SongRowCells::samplesIcon, buttonTint);
        kit::Icons::paint (painter, iconIn (musicButton()), SongRowCells::musicIcon, buttonTint);
        return;
    }
    const QRectF chip (0, 0, sizeHint().width(), controlHeight);
    const auto close = closeButton();
    painter.setPen (Qt::NoPen);
    painter.setBrush (shown.colour);
    painter.drawRoundedRect (chip, 4.0, 4.0);
    if (close.contains (pointer))
    {
        painter.save();
        // Filling the whole chip shape through a clip keeps the right corners rounded and the left
        // edge of the highlight straight. restore() then lifts the clip for the icon and label.
        painter.setClipRect (close);
        painter.setBrush (shown.colour == yellowChip ? yellowHover : greyHover);
        painter.drawRoundedRect (chip, 4.0, 4.0);
        painter.restore();
    }
    kit::Icons::paint (painter, QRectF (8.0, (controlHeight - iconSide) / 2.0, iconSide, iconSide), shown.icon, dark);
    if (! shown.label.isEmpty())
    {
        painter.setFont (labelFont());
        painter.setPen (dark);
        // Takes off the gap that labelShownWidth() added, so the text is elided at its own width
        // and stays clear of the divider.
        const QRectF labelBox (8.0 + iconSide + 8.0, 0, labelShownWidth() - 8.0, controlHeight);
        painter.drawText (labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetricsF (labelFont()).elidedText (shown.label, Qt::ElideRight, labelBox.width()));
    }
    painter.fillRect (QRectF (close.left() - 1.0, 0, 1.0, controlHeight), QColor (dark.red(), dark.green(), dark.blue(), 60));
    kit::Icons::paint (painter, iconIn (close), QStringLiteral ("assets/icons/close.svg"), dark);
}

void LibraryFilterControl::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto at = event->position();
    if (samplesButton().contains (at))
        filter.showSamples();
    else if (musicButton().contains (at))
        filter.showMusic();
    else if (closeButton().contains (at))
        filter.showAll();
}

void LibraryFilterControl::mouseMoveEvent (QMouseEvent* event)
{
    pointer = event->position();
    update();
}

void LibraryFilterControl::leaveEvent (QEvent*)
{
    // A point outside both faces, so the next paint drops the close button's highlight.
    pointer = { -1, -1 };
    update();
}
} // namespace library
