#pragma once

#include "ui/bridge/Handle.h"

#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace library
{
/** The clip transitions of a mix as a scrolling list, 400 × 240: one row each, in the mix's
    order, with a small icon and the transition's preset name followed by "*" while it is changed
    since its preset. The row under the pointer is highlighted; a click hands its transition to
    the caller. GUI thread. */
class TransitionNameList : public QScrollArea
{
public:
    static constexpr int listWidth = 400;
    static constexpr int listHeight = 240;
    static constexpr int rowHeight = 28;
    static constexpr const char* icon = "assets/icons/fade_in.svg";

    using Select = std::function<void (bridge::Handle<MixClipTransitionHandle>)>;

    TransitionNameList (bridge::Handle<MixHandle> mix, Select select, QWidget* parent = nullptr);
    ~TransitionNameList() override;

    /** Reads the mix's transitions and their names again. */
    void refresh();

    int rowCount() const noexcept { return static_cast<int> (rows.size()); }
    const QString& rowText (int index) const { return rows.at (static_cast<std::size_t> (index)).text; }
    std::optional<int> hoveredRow() const noexcept { return hovered; }
    /** Where row `index` lies in the list's content widget. */
    static QRect rowRect (int index) { return { 0, index * rowHeight, listWidth, rowHeight }; }

private:
    class Rows;
    struct Row
    {
        bridge::Handle<MixClipTransitionHandle> transition;
        QString text;
    };

    bridge::Handle<MixHandle> mix;
    Select select;
    std::vector<Row> rows;
    std::optional<int> hovered;
    Rows* content = nullptr;
};
} // namespace library
