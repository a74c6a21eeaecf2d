/*
 * Builds one button per choice of the parameter's spec and colours them from the engine's current
 * value, which `refresh` reads anew after each press, so the row keeps no selection of its own.
 */
#include "ui/transitions/ChoiceButtonRow.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace transitions
{
const QColor ChoiceButtonRow::selectedText { 0x85, 0x94, 0x9C };
const QColor ChoiceButtonRow::otherText { 0x3C, 0x45, 0x49 };

ChoiceButtonRow::ChoiceButtonRow (ParameterHandle parameter, QWidget* parent) : QWidget (parent), parameter (parameter)
{
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);
    const auto count = MIXWELL_ENGINE (effectParameterSpec_numChoices) (MIXWELL_ENGINE (effectParameter_spec) (parameter));
    for (int i = 0; i < count; ++i)
    {
        auto* button = new QPushButton (QString::number (i), this);
        button->setFlat (true);
        button->setFont (kit::Fonts::roboto (12.0, 500));
        button->setCursor (Qt::PointingHandCursor);
        // Acts on `pressed`, so the choice changes as the button goes down, not on release.
        connect (button, &QPushButton::pressed, this, [this, i] {
            // `this->` is needed because the constructor's argument has the member's name and is
            // not captured; the lambda must use the member.
            MIXWELL_ENGINE (effectParameter_changeCurrentValueAsChoice) (this->parameter, static_cast<std::int16_t> (i));
            refresh();
        });
        row->addWidget (button);
        choices.push_back (button);
    }
    refresh();
}

void ChoiceButtonRow::refresh()
{
    const auto current = MIXWELL_ENGINE (effectParameter_currentValueAsChoice) (parameter);
    for (std::size_t i = 0; i < choices.size(); ++i)
    {
        const QColor colour = static_cast<int> (i) == current ? selectedText : otherText;
        choices[i]->setStyleSheet (QStringLiteral ("QPushButton { border: none; background: transparent; color: %1; }").arg (colour.name()));
    }
}
} // namespace transitions
