#pragma once

#include "ui/kit/Value.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

namespace kit
{
/** A view that holds a value and shows what its builder makes of it: the content is built again
    whenever the value changes (and only then). The view owns the content, which fills it.
    GUI thread. */
template <typename T>
class ValueBuilderView : public QWidget
{
public:
    using Builder = std::function<QWidget* (QWidget* parent, const T& value)>;

    ValueBuilderView (T initial, Builder builder, QWidget* parent = nullptr)
        : QWidget (parent), current (std::move (initial)), builder (std::move (builder))
    {
        rebuildOnChange = current.listen ([this] { rebuild(); });
        rebuild();
    }

    Value<T>& value() noexcept { return current; }
    QWidget* content() const noexcept { return built.data(); }

protected:
    void resizeEvent (QResizeEvent*) override
    {
        if (built != nullptr)
            built->setGeometry (rect());
    }

private:
    void rebuild()
    {
        delete built.data();
        built = builder ? builder (this, current.get()) : nullptr;
        if (built == nullptr)
            return;
        built->setGeometry (rect());
        built->show();
    }

    Value<T> current;
    Builder builder;
    QPointer<QWidget> built;
    Listening rebuildOnChange;
};
} // namespace kit
