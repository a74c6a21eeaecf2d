/*
 * Shows the mix's gain as text and as a fader under a level meter, with the peak level beside it.
 * The three child widgets keep no values of their own: they paint from this field's gain, level,
 * peak and clipping state and pass mouse input back to it. A gain change goes to the engine and is
 * read back before the repaint, while levels arrive from the player through `levelChanged`. A
 * press has to come before its drags, since it opens the edit transaction they belong to.
 */
#include "ui/editor/MixGainField.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/paint/MeterPainters.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace editor
{
const QColor MixGainField::clippedColour = QColor::fromRgbF (0.906f, 0.208f, 0.314f);

namespace
{
    const QColor textGrey { 0xAF, 0xB9, 0xBD };
    const QColor borderColour { 0x3C, 0x45, 0x49 };
    const QColor meterBackground { 0x1E, 0x22, 0x24 };
    const QColor meterMark { 0xE3, 0xE8, 0xEA };
    const QColor barColour { 0x85, 0x94, 0x9C };
    const QColor handleColour { 0xE3, 0xE8, 0xEA };
    const QColor readoutBox { 0x14, 0x18, 0x1B };
    constexpr double gainBarHeight = 12.0;
    constexpr double gap = 1.5;
    constexpr double handleWidth = 14.0;

    // False for mouse events Qt makes out of touch or tablet input; the fader ignores those, which
    // passes them on to its parent.
    bool fromMouse (const QMouseEvent& event)
    {
        return event.source() == Qt::MouseEventNotSynthesized;
    }

    class GainText : public QWidget
    {
    public:
        explicit GainText (MixGainField& owner) : QWidget (&owner), field (owner) { setFixedSize (MixGainField::textWidth, MixGainField::rowHeight); }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setFont (kit::Fonts::roboto (14));
            painter.setPen (textGrey);
            painter.drawText (rect(), Qt::AlignRight | Qt::AlignVCenter, field.gainText());
        }

    private:
        MixGainField& field;
    };
} // namespace

class GainFader : public QWidget
{
public:
    explicit GainFader (MixGainField& owner) : QWidget (&owner), field (owner)
    {
        setFixedSize (MixGainField::faderWidth, MixGainField::rowHeight);
    }

protected:
    void paintEvent (QPaintEvent*) override
    {
        QPainter painter (this);
        painter.setRenderHint (QPainter::Antialiasing);
        // Half the 0.5 pen width on each side, so the stroke falls inside the widget.
        const QRectF area = QRectF (rect()).adjusted (0.25, 0.25, -0.25, -0.25);
        QPainterPath border;
        border.addRoundedRect (area, 3.0, 3.0);
        painter.setPen (QPen (borderColour, 0.5));
        painter.setBrush (Qt::NoBrush);
        painter.drawPath (border);

        // Inside the border: the meter fills what the gain bar and its gap leave above it.
        const double inner = 1.5;
        // At a height of 40 the bar starts at 26.5 and the meter runs from 1.5 to 25, leaving the
        // 1.5 gap. Below a height of 16.5 nothing is left for the meter, and the maximum keeps its
        // height from going negative.
        const double barTop = height() - inner - gainBarHeight;
        const QRectF meter (inner, inner, width() - 2.0 * inner, std::max (0.0, barTop - gap - inner));
        painter.setRenderHint (QPainter::Antialiasing, false);
        kit::paintLevelMeter (painter, meter, field.levelDb, meterBackground, meterMark);

        const double bar = MixGainField::barWidth (field.gain, width());
        painter.fillRect (QRectF (inner, barTop, bar, gainBarHeight), barColour);
        painter.setRenderHint (QPainter::Antialiasing);
        QPainterPath handle;
        handle.addRoundedRect (QRectF (inner + bar - handleWidth / 2.0, barTop, handleWidth, gainBarHeight), 2.0, 2.0);
        painter.fillPath (handle, handleColour);
    }

    void mousePressEvent (QMouseEvent* event) override
    {
        if (! fromMouse (*event) || event->button() != Qt::LeftButton)
            return event->ignore();
        field.pressedAt (event->position().x(), width());
    }

    void mouseMoveEvent (QMouseEvent* event) override
    {
        // During a move `button()` names no button, so the held ones are read from `buttons()`.
        if (! fromMouse (*event) || ! (event->buttons() & Qt::LeftButton))
            return event->ignore();
        field.draggedTo (event->position().x(), width());
    }

    // Qt sends the second press of a double click here and not to `mousePressEvent`, so no second
    // transaction is begun.
    void mouseDoubleClickEvent (QMouseEvent* event) override
    {
        if (! fromMouse (*event))
            return event->ignore();
        field.resetToZero();
    }

private:
    MixGainField& field;
};

class PeakReadout : public QWidget
{
public:
    explicit PeakReadout (MixGainField& owner) : QWidget (&owner), field (owner)
    {
        setFixedSize (MixGainField::readoutWidth, MixGainField::rowHeight);
    }

protected:
    void paintEvent (QPaintEvent*) override
    {
        QPainter painter (this);
        painter.setRenderHint (QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect (QRectF (rect()), 4.0, 4.0);
        painter.fillPath (box, readoutBox);
        painter.setFont (kit::Fonts::mono (12, 500));
        painter.setPen (field.showsClipping() ? MixGainField::clippedColour : textGrey);
        painter.drawText (rect(), Qt::AlignCenter, field.peakText());
    }

    void mouseReleaseEvent (QMouseEvent* event) override
    {
        // Letting go outside the box leaves the clipping mark as it is.
        if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()))
            field.clearClipping();
    }

private:
    MixGainField& field;
};

MixGainField::MixGainField (bridge::Handle<MixHandle> editedMix, bridge::MixPlayerModel* levels, QWidget* parent)
    : QWidget (parent), mix (editedMix), player (levels)
{
    gainLabel = new GainText (*this);
    gainFader = new GainFader (*this);
    peakReadout = new PeakReadout (*this);
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);
    row->addWidget (gainLabel);
    row->addSpacing (8);
    row->addWidget (gainFader);
    row->addSpacing (4);
    row->addWidget (peakReadout);
    setFixedHeight (rowHeight);

    // Without a player no listener is installed, which is why `levelChanged` can use the pointer
    // untested. The present level is copied at once so the first paint does not wait for a change.
    if (player != nullptr)
    {
        kit::ViewScope::Config config;
        config.push_back (kit::ViewScope::listening ("master level", player->masterLevel, [this] { levelChanged(); }));
        scope.reconfigure (std::move (config));
        const auto& level = player->masterLevel.get();
        levelDb = level.levelDb;
        peakDb = player->peakHoldDb();
        clipping = level.clipping;
    }
    refresh();
}

// Maps the pointer linearly onto the gain range: x = 50 in a width of 200 lies a quarter of the
// way up from the minimum. A drag may leave the widget, so x is clamped to its ends. The negated
// test also catches a NaN width, and zero never reaches the division.
double MixGainField::gainAt (double x, double width) noexcept
{
    if (! (width > 0.0) || ! std::isfinite (x))
        return minimumDb;
    return std::clamp (x, 0.0, width) * (maximumDb - minimumDb) / width + minimumDb;
}

double MixGainField::barWidth (double gainDb, double width) noexcept
{
    const double share = std::isfinite (gainDb) ? std::clamp ((gainDb - minimumDb) / (maximumDb - minimumDb), 0.0, 1.0) : 0.0;
    // The 3 pixels are the 1.5 inset on both sides: a gain halfway up the range in a width of 103
    // gives a bar of 50.
    return share * std::max (0.0, width - 3.0);
}

// Reads the engine's value instead of keeping the requested one, so the text and fader show what
// the mix holds, also after an undo. It does not call `onGainChanged`.
void MixGainField::refresh()
{
    gain = MIXWELL_ENGINE (mix_gaindB) (mix);
    gainLabel->update();
    gainFader->update();
}

QString MixGainField::gainText() const
{
    return QString::number (gain, 'f', 1) + QStringLiteral (" dB");
}

QString MixGainField::peakText() const
{
    // Also true for NaN and for the minimum itself, which `clearClipping` stores, so a cleared
    // readout shows "-Inf".
    if (! (peakDb > minimumDb))
        return QStringLiteral ("-Inf");
    return QString::number (peakDb, 'f', 1) + QStringLiteral ("dB");
}

void MixGainField::pressedAt (double x, double width)
{
    // Begun before the first change; the drags that follow call `setGain` alone and so add to this
    // step.
    editing::beginEditTransaction (mix, QString());
    setGain (gainAt (x, width));
}

void MixGainField::draggedTo (double x, double width)
{
    setGain (gainAt (x, width));
}

void MixGainField::resetToZero()
{
    // A double click's first press opened the step this joins.
    setGain (0.0);
}

void MixGainField::setGain (double gainDb)
{
    MIXWELL_ENGINE (mix_changeGaindB) (mix, static_cast<float> (gainDb));
    // The new value is read back before the callback, so its receiver finds the field up to date.
    refresh();
    if (onGainChanged)
        onGainChanged();
}

void MixGainField::levelChanged()
{
    const auto& level = player->masterLevel.get();
    levelDb = level.levelDb;
    peakDb = level.peakHoldDb;
    clipping = level.clipping;
    gainFader->update();
    peakReadout->update();
}

void MixGainField::clearClipping()
{
    if (player != nullptr)
        player->resetMasterClipping();
    else
        MIXWELL_ENGINE (mixPlayer_clearClipping)();
    // Reset here as well, so the readout changes at once instead of at the next level report.
    peakDb = minimumDb;
    clipping = false;
    peakReadout->update();
}
} // namespace editor
