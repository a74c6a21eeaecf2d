/*
 * Fills a fixed-size badge with the one face that its state calls for. The constructor runs the
 * state through showsFor once and builds the child widgets of that case; neither the state nor the
 * choice can be changed afterwards, so another state takes a new badge. Apart from the four stem
 * cells, each face is a BadgeText, which is local to these sources, so faceText and faceColour get
 * back to it by a cast. While splitting, a frame ticker moves the highlight by writing the text's
 * sweep and asking for a repaint. The destructor stops that ticker before the text goes.
 */
#include "ui/editor/StemsBadge.h"

#include "ui/editor/CopyStemButton.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverWidget.h"
#include "ui/kit/Icons.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>
#include <cmath>

namespace editor
{
namespace
{
    const QColor paleYellow (0xFE, 0xF1, 0xC7);
    const QColor grey (0x66, 0x75, 0x79);
    const QColor lightGrey (0xAF, 0xB9, 0xBD);

    // A one-line mono text, 24 px high with 4 px each side, optionally clickable and hover-lit.
    class BadgeText : public kit::HoverWidget
    {
    public:
        // Without a click handler the text is a plain label; without a hover colour it keeps its
        // colour under the pointer.
        BadgeText (QString text, QColor colour, std::optional<QColor> hoverColour, std::function<void()> onClick, QWidget* parent)
            : kit::HoverWidget (parent), text (std::move (text)), colour (colour), hoverColour (hoverColour), onClick (std::move (onClick))
        {
            setFixedHeight (24);
            // The two 4 px sides add up to 8 px, so the text area never gets a negative width.
            setMinimumWidth (8);
            // The parameter of the same name has been moved from by now, so the member has to be
            // tested.
            if (this->onClick)
                setCursor (Qt::PointingHandCursor);
        }

        void setText (QString now)
        {
            text = std::move (now);
            update();
        }
        const QString& shownText() const noexcept { return text; }
        // Worked out at each call, so the answer follows the hover state of that moment.
        QColor shownColour() const { return hovered() && hoverColour ? *hoverColour : colour; }
        /** The sweep's place, 0…1 across the text, or none. */
        std::optional<double> sweep;

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setFont (kit::Fonts::mono (12.0, 500));
            const QRect area = rect().adjusted (4, 0, -4, 0);
            // The text is cut to the width inside the sides and ends in an ellipsis when it does
            // not fit.
            const QString elided = painter.fontMetrics().elidedText (text, Qt::ElideRight, area.width());
            painter.setPen (shownColour());
            painter.drawText (area, Qt::AlignLeft | Qt::AlignVCenter, elided);
            if (sweep)
            {
                // The sweep places the middle of a 24 px band: at a width of 115 the area runs 107
                // px from 4, so 0.5 gives 4 + 53.5 = 57.5. At 0 and 1 half of the band lies beyond
                // the area's edge, which lets it slide in and out.
                const double x = area.left() + *sweep * area.width();
                QLinearGradient band (x - 12.0, 0.0, x + 12.0, 0.0);
                band.setColorAt (0.0, Qt::transparent);
                band.setColorAt (0.5, QColor (0xE3, 0xE8, 0xEA, 128));
                band.setColorAt (1.0, Qt::transparent);
                // SourceAtop keeps the alpha of what is already there, so the text must be drawn
                // before the band.
                painter.setCompositionMode (QPainter::CompositionMode_SourceAtop);
                painter.fillRect (QRectF (x - 12.0, 0.0, 24.0, height()), band);
            }
        }
        void mouseReleaseEvent (QMouseEvent* event) override
        {
            // A release outside the text calls nothing, so a press can be taken back by dragging
            // away. The handler is tested first because calling an empty std::function throws.
            if (onClick && event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()))
                onClick();
        }

    private:
        QString text;
        QColor colour;
        std::optional<QColor> hoverColour;
        std::function<void()> onClick;
    };

    // A stem whose file is absent: its icon with the missing-file mark over it; no click.
    class AbsentStemCell : public QWidget
    {
    public:
        AbsentStemCell (int stemIndex, QWidget* parent) : QWidget (parent), stem (stemIndex)
        {
            // Four cells of 28 px and three dividers of 1 px make 115 px, the badge's width.
            setFixedSize (28, 24);
            new kit::DelayedToolTip (*this, QStringLiteral ("Stem file missing"));
        }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            const QRectF icon (4, 2, 20, 20);
            kit::Icons::paint (painter, icon, CopyStemButton::stemIcon (stem), QColor (0x3C, 0x45, 0x49));
            // Painted second to lie over the stem's icon; the 4 px inset leaves a 12 px mark in
            // the middle of the 20 px icon.
            kit::Icons::paint (painter, icon.adjusted (4, 4, -4, -4), QStringLiteral ("assets/icons/missing-audio-file.svg"), paleYellow);
        }

    private:
        int stem;
    };

} // namespace

QWidget* stemsDivider (QWidget* parent)
{
    auto* line = new QWidget (parent);
    line->setFixedSize (1, 24);
    // A plain QWidget does not paint its palette's window colour unless this is on.
    line->setAutoFillBackground (true);
    QPalette palette = line->palette();
    palette.setColor (QPalette::Window, QColor (0x28, 0x2D, 0x30));
    line->setPalette (palette);
    return line;
}

QString StemsBadge::splittingText (float progress)
{
    // A progress that is NaN or infinite reads as 0, and one outside 0…1 is clamped, so the cast
    // to int only sees 0 to 100. For example 0.426 gives 42.6, rounds to 43 and is padded to "
    // 43".
    const double percent = std::isfinite (progress) ? std::round (std::clamp (double (progress), 0.0, 1.0) * 100.0) : 0.0;
    return QStringLiteral ("SPLITTING ") + QString::number (static_cast<int> (percent)).rightJustified (3, ' ') + QStringLiteral ("%");
}

StemsBadge::Shows StemsBadge::showsFor (const State& state)
{
    // The order of the tests is the precedence: with missing and splitting both set, missing is
    // shown.
    if (state.missing)
        return Shows::missing;
    if (state.available)
        return Shows::available;
    if (state.splitting)
        return Shows::splitting;
    return Shows::split;
}

StemsBadge::StemsBadge (State state, StemActionHandlers actions, kit::MenuHost& menus, QWidget* parent, toolkit::FrameClock& clock)
    : QWidget (parent), kind (showsFor (state))
{
    setFixedSize (badgeWidth, 24);
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);

    switch (kind)
    {
        case Shows::missing:
        {
            faceWidget = new BadgeText (QStringLiteral ("STEMS MISSING"), paleYellow, std::nullopt, {}, this);
            row->addWidget (faceWidget);
            menu = std::make_unique<kit::MenuButton> (menus, kit::MenuButton::Options { QStringLiteral ("Stem files missing"),
                                                                                        QStringLiteral ("Stem files are missing on disk"),
                                                                                        { 0, 4 }, owner });
            // The handlers are captured by value, so the entries can be built whenever the menu
            // asks for them, after the constructor's argument is gone.
            menu->attach (*faceWidget, [actions] { return missingStemsEntries (actions); });
            break;
        }
        case Shows::available:
            for (int stem = 0; stem < 4; ++stem)
            {
                if (stem > 0)
                    row->addWidget (stemsDivider (this));
                QWidget* cellWidget = nullptr;
                // The handler is copied into each button and tested at the click, so a present
                // stem has its button even when no copy handler was given.
                if (state.present[static_cast<std::size_t> (stem)])
                    cellWidget = copyStemButton (stem, [copy = actions.copyStem, stem] {
                        if (copy)
                            copy (stem);
                    }, this);
                else
                    cellWidget = new AbsentStemCell (stem, this);
                cells[static_cast<std::size_t> (stem)] = cellWidget;
                row->addWidget (cellWidget);
            }
            // Takes up any width left over, so the cells stay together at the left.
            row->addStretch (1);
            break;
        case Shows::splitting:
        {
            auto* text = new BadgeText (splittingText (state.progress), grey, std::nullopt, {}, this);
            faceWidget = text;
            row->addWidget (faceWidget);
            const auto started = std::chrono::steady_clock::now();
            sweep = std::make_unique<toolkit::FrameTicker> ([text, started] {
                // The place comes from the time passed, not from a count of frames, so dropped
                // frames do not slow the sweep: after 3.5 s it is fmod(3.5, 2) / 2 = 0.75.
                const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
                text->sweep = std::fmod (seconds, sweepSeconds) / sweepSeconds;
                text->update();
            }, clock);
            sweep->start();
            break;
        }
        case Shows::split:
            faceWidget = new BadgeText (QStringLiteral ("SPLIT STEMS"), grey, lightGrey, actions.splitStems, this);
            row->addWidget (faceWidget);
            break;
    }
}

QString StemsBadge::faceText() const
{
    // With stem cells there is no face; the cast of a null pointer gives null, and the caller gets
    // an empty text, or an invalid colour from faceColour.
    const auto* text = dynamic_cast<const BadgeText*> (faceWidget);
    return text != nullptr ? text->shownText() : QString();
}

QColor StemsBadge::faceColour() const
{
    const auto* text = dynamic_cast<const BadgeText*> (faceWidget);
    return text != nullptr ? text->shownColour() : QColor();
}

StemsBadge::~StemsBadge()
{
    // The ticker's callback holds a bare pointer to the text. Children are deleted by the QWidget
    // base after this body and the members are done, so the text still exists here.
    if (sweep != nullptr)
        sweep->stop();
}
} // namespace editor
