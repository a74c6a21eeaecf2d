#pragma once

#include "ui/kit/HoverWidget.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace bridge
{
class UiPreferences;
}

namespace kit
{
class AppButton;
}

namespace library
{
/** The chip beside the music library's list while songs could not be analysed: a light yellow
    warning mark, "N files not analysed" (brighter while hovered) and a small close button,
    "Dismiss warning", that sets `unanalysedWarningDismissed` for good. A click elsewhere on the
    chip runs the action its owner gives. GUI thread; the preferences outlive the chip. */
class UnanalysedWarningChip : public kit::HoverWidget
{
public:
    static constexpr int chipHeight = 32;
    static constexpr int paddingX = 8;
    static constexpr int gap = 4;
    static constexpr int iconSize = 16;
    static constexpr const char* warningIcon = "assets/icons/warning.svg";
    static inline const QColor background { 0x28, 0x2D, 0x30 };
    static inline const QColor iconColour { 0xFE, 0xF1, 0xC7 };
    static inline const QColor textColour { 0xAF, 0xB9, 0xBD };
    static inline const QColor hoveredText { 0xE3, 0xE8, 0xEA };

    UnanalysedWarningChip (bridge::UiPreferences& preferences, std::function<void()> onClick, QWidget* parent = nullptr);

    void setCount (std::int64_t count);
    QString text() const;
    kit::AppButton* dismissButton() const noexcept { return dismiss; }
    QRect iconRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    std::function<void()> onClick;
    std::int64_t failed = 0;
    kit::AppButton* dismiss = nullptr;
};
} // namespace library
