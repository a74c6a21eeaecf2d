#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace library
{
/** A placeholder badge: a 60 × 60 circle in the app's blue with a white icon at its centre.
    GUI thread. */
class RoundBadge : public QWidget
{
public:
    static constexpr int side = 60;
    static constexpr int iconSize = 28;
    static inline const QColor fill { 0x46, 0x89, 0x9D };

    /** `icon` is an asset path. */
    explicit RoundBadge (QString icon, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    QString icon;
};
} // namespace library
