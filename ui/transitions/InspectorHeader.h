#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kit
{
class SmallIconButton;
}

namespace transitions
{
/** The 48 px title row of an inspector in the bottom panel: its title view at the left, 16 px in
    and 8 px from the top and bottom, and the remove button at the right end. GUI thread. */
class InspectorHeader : public QWidget
{
public:
    static constexpr int height = 48;

    /** Takes `title` as its child. */
    InspectorHeader (QWidget* title, const QString& removeToolTip, std::function<void()> onRemove, QWidget* parent = nullptr);

    kit::SmallIconButton& removeButton() const noexcept { return *remove; }

private:
    kit::SmallIconButton* remove;
};
} // namespace transitions
