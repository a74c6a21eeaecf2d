#pragma once

#include "ui/kit/Value.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kit
{
/** Shows the content of the selected tab: the builder's widget for the index's current value,
    made again whenever the index tells a change (a re-click of the selected tab included). The
    index must outlive the view. GUI thread. */
class TabContentView : public QWidget
{
public:
    using Builder = std::function<QWidget* (QWidget* parent, int index)>;

    TabContentView (Value<int>& selected, Builder builder, QWidget* parent = nullptr);

    QWidget* content() const noexcept { return built.data(); }

protected:
    void resizeEvent (QResizeEvent* event) override;

private:
    void rebuild();

    Value<int>& selected;
    Builder builder;
    QPointer<QWidget> built;
    Listening rebuildOnChange;
};
} // namespace kit
