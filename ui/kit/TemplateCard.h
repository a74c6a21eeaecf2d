#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kit
{
/** A template to pick: its title (Roboto Flex 18, 350, width 90, 6 px around it) over a box
    (99 wide, 180 high unless told otherwise) on #171A1C with 4 px corners and a 0.5 px #AFB9BD border holding its picture. A
    selected card's box casts a shadow of elevation 3; an unselected card is drawn at half opacity.
    A tap on the box calls `onTap`. GUI thread. */
class TemplateCard : public QWidget
{
public:
    static constexpr int boxWidth = 99;
    static constexpr int boxHeight = 180;
    static constexpr int titlePadding = 6;

    TemplateCard (QString title, QString picture, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected (bool selected);
    /** The box's size in px (99 × 180 at first). */
    void setBoxSize (QSize size);
    QSize boxSize() const noexcept { return box; }
    bool isSelected() const noexcept { return selected; }
    /** Where the box lies in the card. */
    QRect boxRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    int titleHeight() const;

    QString title;
    QString picture;
    bool selected;
    QSize box { boxWidth, boxHeight };
    std::function<void()> onTap;
};
} // namespace kit
