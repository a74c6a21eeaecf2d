#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace kit
{
/** A length in beats as a badge: `barsBeatsText` centred in a box at least 32 × 16 px with 4 px
    on either side of the text, on #171A1C with 2 px corners, in Roboto Mono 11 of #667579.
    GUI thread. */
class BarsBeatsBadge : public QWidget
{
public:
    static constexpr int minimumWidth = 32;
    static constexpr int minimumHeight = 16;
    static constexpr int sidePadding = 4;

    explicit BarsBeatsBadge (double beats, QWidget* parent = nullptr);

    void setBeats (double beats);
    const QString& text() const noexcept { return shown; }

    /** The badge's size for a text. */
    static QSize sizeFor (const QString& text);
    /** Paints the badge of `text` over `rect`. */
    static void paint (QPainter& painter, const QRectF& rect, const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;

private:
    QString shown;
};
} // namespace kit
