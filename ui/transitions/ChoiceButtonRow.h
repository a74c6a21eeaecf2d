#pragma once

#include "ui/transitions/LabelledParameterKnob.h"

#include <QWidget>

#include <vector>

class QPushButton;

namespace transitions
{
/** A choice parameter of the generic card body: one flat text button per choice, labelled with
    its index; the current choice's text is 85949C, the others 3C4549. Pressing one writes that
    choice on the engine directly (no undo step of its own) and shows it. GUI thread. */
class ChoiceButtonRow : public QWidget, public RefreshableControl
{
public:
    static const QColor selectedText;
    static const QColor otherText;

    explicit ChoiceButtonRow (ParameterHandle parameter, QWidget* parent = nullptr);

    void refresh() override;
    const std::vector<QPushButton*>& buttons() const noexcept { return choices; }

private:
    ParameterHandle parameter;
    std::vector<QPushButton*> choices;
};
} // namespace transitions
