#pragma once

#include "ui/kit/Value.h"

#include <QVariantAnimation>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace kit
{
class SearchField;
}

namespace library
{
/** The search box above the library list. Collapsed, exactly 48 wide, it is only the search
    icon; pressing that opens it (widening over a short animation) and puts the keyboard focus
    into its field. Open, it is a field with the search icon, the hint "Search music" and a
    clear button. The field's text is the library's search text; when it becomes empty, typed
    away or cleared (which also calls the clear callback), the box closes again. GUI thread;
    the text outlives the box. */
class SongSearchBox : public QWidget
{
public:
    static constexpr int collapsedWidth = 48;
    static constexpr int expandedWidth = 240;
    static constexpr int boxHeight = 32;
    static constexpr int animationMs = 200;

    SongSearchBox (kit::Value<QString>& searchText, std::function<void()> onCleared, QWidget* parent = nullptr);

    bool isCollapsed() const { return width() == collapsedWidth; }
    /** Opens at once (a press on the icon animates). */
    void expandNow();

    kit::SearchField& field() const noexcept { return *textField; }
    QToolButton& clearButton() const noexcept { return *clear; }
    QToolButton& iconButton() const noexcept { return *icon; }

protected:
    void resizeEvent (QResizeEvent*) override;

private:
    void open (bool animated);
    void close();
    void showForm();

    kit::Value<QString>& searchText;
    std::function<void()> onCleared;
    QToolButton* icon = nullptr;
    kit::SearchField* textField = nullptr;
    QToolButton* clear = nullptr;
    QVariantAnimation widthAnimation;
    kit::Listening textListening;
};
} // namespace library
