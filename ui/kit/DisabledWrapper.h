#pragma once

#include <QWidget>

namespace kit
{
/** Holds one child and, while disabled, draws it at 33 % opacity and keeps every input from it
    (pointer and keys: the child is disabled, so it takes no focus either). GUI thread; the
    wrapper owns the child. */
class DisabledWrapper : public QWidget
{
public:
    static constexpr double disabledOpacity = 0.33;

    DisabledWrapper (QWidget* child, bool disabled, QWidget* parent = nullptr);

    void setDisabled (bool disabled);
    bool isDisabled() const noexcept { return off; }
    QWidget* child() const noexcept { return content; }

private:
    QWidget* content;
    bool off = false;
};
} // namespace kit
