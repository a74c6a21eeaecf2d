#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace kit
{
/** Draws short texts of one or more lines ('\n' breaks them) with a line height of its own: a
    factor of the font's pixel size, as the design gives it, in place of the font's leading, so
    that stacked labels sit as tight as designed. GUI thread. */
class TextPainter
{
public:
    TextPainter (QFont font, double lineHeight, QColor colour);

    /** The width of the widest line and the lines' count × the line pitch. */
    QSizeF size (const QString& text) const;

    /** Lays the lines out from the top of `area` (vertically centred in it when it is taller),
        each aligned horizontally by `alignment`'s left, right or centre flag. */
    void paint (QPainter& painter, const QRectF& area, const QString& text, Qt::Alignment alignment = Qt::AlignLeft) const;

    /** The distance from one line's top to the next: the pixel size × the line height. */
    double linePitch() const noexcept;

    const QFont& font() const noexcept { return textFont; }
    const QColor& colour() const noexcept { return textColour; }

private:
    QFont textFont;
    double lineHeight;
    QColor textColour;
};
/** A widget that shows one text through a TextPainter, sized to it. GUI thread. */
class PaintedText : public QWidget
{
public:
    PaintedText (QString text, TextPainter painter, Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

    const QString& text() const noexcept { return shown; }
    /** Shows another text, sized to it. */
    void setText (QString text);
    const TextPainter& painter() const noexcept { return textPainter; }
    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    QString shown;
    TextPainter textPainter;
    Qt::Alignment alignment;
};
} // namespace kit
