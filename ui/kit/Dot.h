#pragma once

#include <QColor>
#include <QWidget>

namespace kit
{
/** A filled circle of a size and a colour. GUI thread. */
class Dot : public QWidget
{
public:
    Dot (double diameter, QColor colour, QWidget* parent = nullptr);

    void setColour (const QColor& colour);
    const QColor& colour() const noexcept { return fill; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    double diameter;
    QColor fill;
};
} // namespace kit
