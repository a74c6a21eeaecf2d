#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace kit
{
/** An icon drawn from a vector image asset (kit::Icons) at a fixed size in one tint; a missing
    asset draws nothing. The rendering is kept until the size, tint or asset changes. GUI thread. */
class IconView : public QWidget
{
public:
    IconView (QString assetPath, QSize size, QColor tint, QWidget* parent = nullptr);

    const QString& assetPath() const noexcept { return path; }
    const QColor& tint() const noexcept { return colour; }
    void setTint (const QColor& tint);
    void setAssetPath (const QString& assetPath);

    QSize sizeHint() const override { return iconSize; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    QString path;
    QSize iconSize;
    QColor colour;
    QImage rendered;
};
} // namespace kit
