#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace library
{
/** One entry of a colour choice list, 24 high with 2 of padding: a 32-wide rounded swatch in the
    colour's main shade, then, 8 further, its name. Selected, the row is backed by the colour's
    darkest shade, the swatch edged by the same at half opacity, and the name brighter.
    Codes 0 to 4: Grey, Blue, Green, Orange, Red; others read as Grey. GUI thread. */
class ColourOption : public QWidget
{
public:
    static constexpr int rowHeight = 24;
    static constexpr int padding = 2;
    static constexpr int swatchWidth = 32;
    static constexpr int nameGap = 8;
    static constexpr int colourCount = 5;
    static inline const QColor nameColour { 0xCA, 0xD4, 0xD7 };
    static inline const QColor selectedNameColour { 0xE3, 0xE8, 0xEA };

    explicit ColourOption (int code, bool selected = false, QWidget* parent = nullptr);

    static QString nameOf (int code);
    static QColor mainShade (int code);
    /** The palette's shade 10, the one that backs a selected row. */
    static QColor backingShade (int code);

    void setSelected (bool selected);
    bool isSelected() const noexcept { return chosen; }
    int code() const noexcept { return colour; }
    QRect swatchRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;

private:
    int colour;
    bool chosen;
};
} // namespace library
