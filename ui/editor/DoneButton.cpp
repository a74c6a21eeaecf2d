/*
 * Paints a two-part button and turns clicks into the caller's handlers. A release on the left part
 * runs `saveToClip`; the right part is covered by a child widget that paints nothing and serves as
 * the anchor of a `MenuButton`, which gets its rows from `menuEntries`. `mainPart` and `menuPart`
 * both derive from the widget's width and leave one pixel between them for the divider, and
 * painting and placement share them.
 */
#include "ui/editor/DoneButton.h"

#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace editor
{
namespace
{
    constexpr int leftInset = 8;
    constexpr int rightInset = 12;
    constexpr int iconSide = 16;
    constexpr int iconGap = 8;
    const QColor face (0xE3, 0xE8, 0xEA);
    const QColor hoveredFace (0xCA, 0xD4, 0xD7);
    const QColor ink (0x17, 0x1A, 0x1C);
    const QChar menuGlyph (0xE798);

    // Rounds up so that the fixed width has room for the label's last fraction of a pixel. The
    // font and the text must match those in `paintEvent`.
    int labelWidth()
    {
        return static_cast<int> (std::ceil (QFontMetricsF (kit::Fonts::roboto (12.0, 500)).horizontalAdvance (QStringLiteral ("DONE"))));
    }

    // Two ticks, the second over the first: "all done".
    void paintDoneIcon (QPainter& painter, const QRectF& box)
    {
        // The points lie on a 16-unit grid scaled to the box: at 16 px one unit is 1 px, at 32 px
        // it is 2 px, and the pen's width scales along.
        const double s = box.width() / 16.0;
        QPainterPath ticks;
        ticks.moveTo (box.left() + 1.0 * s, box.top() + 8.5 * s);
        ticks.lineTo (box.left() + 4.5 * s, box.top() + 12.0 * s);
        ticks.lineTo (box.left() + 11.5 * s, box.top() + 4.5 * s);
        ticks.moveTo (box.left() + 7.5 * s, box.top() + 11.0 * s);
        ticks.lineTo (box.left() + 8.5 * s, box.top() + 12.0 * s);
        ticks.lineTo (box.left() + 15.0 * s, box.top() + 4.5 * s);
        painter.setPen (QPen (ink, 1.6 * s, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush (Qt::NoBrush);
        painter.drawPath (ticks);
    }
} // namespace

DoneButton::DoneButton (Handlers h, kit::MenuHost& menus, QWidget* parent) : kit::HoverWidget (parent), handlers (std::move (h))
{
    // Has to come before `menuPart` is used below, which reads `width()`.
    setFixedSize (sizeHint());
    setCursor (Qt::PointingHandCursor);

    menuAnchor = new QWidget (this);
    menuAnchor->setGeometry (menuPart());
    menuAnchor->setAttribute (Qt::WA_TransparentForMouseEvents, false);
    kit::MenuButton::Options options;
    options.toolTip = QString::fromUtf8 (menuToolTip);
    options.offset = QPoint (0, 4);
    options.owner = owner;
    menuButton = std::make_unique<kit::MenuButton> (menus, std::move (options));
    // The callback captures `this`, which holds because `menuButton` is a member and ends with the
    // button. Members are destroyed before the QWidget base deletes its children, so `menuButton`
    // also goes before `menuAnchor`.
    menuButton->attach (*menuAnchor, [this] { return menuEntries(); });
}

DoneButton::~DoneButton() = default;

QSize DoneButton::sizeHint() const
{
    // Everything but the label adds up to 8 + 16 + 8 + 12 + 1 + 28 = 73 px, so a 32 px label makes
    // the button 105 px wide.
    return { leftInset + iconSide + iconGap + labelWidth() + rightInset + 1 + menuPartWidth, height };
}

QRect DoneButton::mainPart() const
{
    // At a width of 105 the main part covers columns 0 to 75, the divider is column 76 and the
    // menu part starts at 77.
    return { 0, 0, width() - menuPartWidth - 1, height };
}

QRect DoneButton::menuPart() const
{
    return { width() - menuPartWidth, 0, menuPartWidth, height };
}

std::vector<kit::MenuEntry> DoneButton::menuEntries() const
{
    kit::MenuEntry clip;
    clip.label = QStringLiteral ("Save to Clip (default)");
    clip.leadingIcon = QStringLiteral ("assets/icons/clip.svg");
    clip.iconTint = hoveredFace;
    // The actions are copies of the handlers, so a handler that isn't set leaves its entry with an
    // empty action.
    clip.action = handlers.saveToClip;

    kit::MenuEntry music;
    music.label = QStringLiteral ("Save to Music");
    music.leadingIcon = QStringLiteral ("assets/icons/music_library.svg");
    music.iconSize = QSize (20, 20);
    music.iconTint = face;
    music.action = handlers.saveToMusic;

    kit::MenuEntry reset;
    reset.label = QStringLiteral ("Reset");
    reset.leadingIcon = QStringLiteral ("assets/icons/reset.png");
    reset.textColour = QColor (0xE7, 0x35, 0x50);
    reset.action = handlers.reset;
    return { clip, music, reset };
}

void DoneButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (QRectF (rect()), 4.0, 4.0);
    painter.fillPath (box, hovered() ? hoveredFace : face);

    const QRect main = mainPart();
    paintDoneIcon (painter, QRectF (leftInset, (height - iconSide) / 2.0, iconSide, iconSide));
    painter.setFont (kit::Fonts::roboto (12.0, 500));
    painter.setPen (ink);
    painter.drawText (QRect (leftInset + iconSide + iconGap, 0, main.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral ("DONE"));

    // QRect::right() is the last column inside the rectangle, so one more is the divider's column.
    painter.fillRect (QRect (main.right() + 1, 0, 1, height), ink);
    painter.setFont (kit::Fonts::icons (16.0));
    painter.drawText (menuPart(), Qt::AlignCenter, QString (menuGlyph));
}

void DoneButton::mouseReleaseEvent (QMouseEvent* event)
{
    // A release on the divider lies outside the main part and does nothing.
    if (event->button() == Qt::LeftButton && mainPart().contains (event->position().toPoint()) && handlers.saveToClip)
        handlers.saveToClip();
}
} // namespace editor
