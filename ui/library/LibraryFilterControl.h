#pragma once

#include "ui/kit/Notifier.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace bridge
{
class LibrarySongFilter;
}

namespace library
{
/** The library toolbar's filter: with no filter on, two icon buttons that show only samples or
    only music; with one on, a chip naming it ("Samples", "Music", "Showing missing",
    "Stems for <title>", or only the icon of a stem type) with a button that clears it. It
    follows the filter as it changes. GUI thread; the filter outlives the control. */
class LibraryFilterControl : public QWidget
{
public:
    static constexpr int controlHeight = 32;
    static constexpr double labelWidth = 148.0;
    static inline const QColor greyChip { 0xCA, 0xD4, 0xD7 };
    static inline const QColor yellowChip { 0xFE, 0xF1, 0xC7 };

    /** What the control shows for the filter's choice. */
    struct Face
    {
        bool chip = false;
        QString icon;
        QString label;
        QColor colour;
    };

    explicit LibraryFilterControl (bridge::LibrarySongFilter& filter, QWidget* parent = nullptr);

    static Face faceOf (const bridge::LibrarySongFilter& filter);
    const Face& face() const noexcept { return shown; }

    QRectF samplesButton() const;
    QRectF musicButton() const;
    QRectF closeButton() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void leaveEvent (QEvent*) override;

private:
    void refresh();
    double labelShownWidth() const;

    bridge::LibrarySongFilter& filter;
    Face shown;
    QPointF pointer { -1, -1 };
    kit::Listening listening;
};
} // namespace library
