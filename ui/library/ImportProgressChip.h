#pragma once

#include "ui/kit/HoverWidget.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace bridge
{
class MusicLibraryService;
}

namespace kit
{
class ProgressRing;
}

namespace library
{
/** The chip beside the music library's list while files wait in the analysis queue: a small
    spinning ring and "N files remaining" ("1 file remaining" for one). While the pointer is over
    it, a red stop mark and "Abort remaining"; a click then empties the queue and tells
    `onCancelled`. It reads the count when `refresh` is called. GUI thread; the library outlives
    the chip. */
class ImportProgressChip : public kit::HoverWidget
{
public:
    static constexpr int chipHeight = 32;
    static constexpr int paddingX = 8;
    static constexpr int paddingY = 4;
    static constexpr int gap = 4;
    static constexpr int iconSize = 16;
    static constexpr int minTextWidth = 120;
    static constexpr int maxTextWidth = 180;
    static constexpr const char* stopIcon = "assets/icons/stop.svg";
    static inline const QColor background { 0x28, 0x2D, 0x30 };
    static inline const QColor textColour { 0xCA, 0xD4, 0xD7 };
    static inline const QColor stopColour { 0xE7, 0x35, 0x50 };

    ImportProgressChip (bridge::MusicLibraryService& library, std::function<void()> onCancelled = {}, QWidget* parent = nullptr);

    /** Reads the queue's length again. */
    void refresh();
    std::int64_t count() const noexcept { return queued; }
    /** What the chip reads now. */
    QString text() const;
    static QString remainingText (std::int64_t count);
    const kit::ProgressRing& spinner() const noexcept { return *ring; }
    QRect iconRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void hoverChanged() override;

private:
    int textWidth() const;

    bridge::MusicLibraryService& library;
    std::function<void()> onCancelled;
    std::int64_t queued = 0;
    kit::ProgressRing* ring = nullptr;
};
} // namespace library
