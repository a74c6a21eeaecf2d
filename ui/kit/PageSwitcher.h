#pragma once

#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kit
{
/** Shows the page that its builder makes for the navigation's current page index, and makes
    the page again (dropping the old one) whenever that index changes. GUI thread; the navigation
    value outlives the switcher. */
class PageSwitcher : public QWidget
{
public:
    using PageBuilder = std::function<QWidget* (int pageIndex, QWidget* parent)>;

    PageSwitcher (PageBuilder builder, Value<int>& navigation, QWidget* parent = nullptr);
    ~PageSwitcher() override;

    QWidget* page() const noexcept { return current.data(); }

private:
    void rebuild();

    PageBuilder builder;
    Value<int>& navigation;
    QPointer<QWidget> current;
    Listening listening;
};
} // namespace kit
