#include "ui/kit/SearchField.h"

#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QPainter>

namespace kit
{
SearchField::SearchField (Options options, QWidget* parent) : QLineEdit (parent), settings (std::move (options))
{
    setFixedSize (settings.width, fieldHeight);
    setFont (Fonts::roboto (13));
    setFrame (false);
    setPlaceholderText (settings.hint);
    const int left = settings.leadingIcon.isEmpty() ? 8 : 4 + iconWidth + 4;
    setTextMargins (left, 0, 8, 0);
    QPalette colours = palette();
    colours.setColor (QPalette::Base, settings.background);
    colours.setColor (QPalette::Text, controlColours::fieldText);
    colours.setColor (QPalette::PlaceholderText, controlColours::midGrey);
    setPalette (colours);
    setStyleSheet (QStringLiteral ("QLineEdit { background: %1; border: none; border-radius: 4px; color: %2; }")
                       .arg (settings.background.name (QColor::HexArgb), controlColours::fieldText.name()));
    connect (this, &QLineEdit::textEdited, this, [this] (const QString& text) {
        if (settings.onChange)
            settings.onChange (text);
    });
}

void SearchField::paintEvent (QPaintEvent* event)
{
    QLineEdit::paintEvent (event);
    if (settings.leadingIcon.isEmpty())
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    Icons::paint (painter, QRectF (4 + (iconWidth - 16) / 2.0, (height() - 16) / 2.0, 16, 16), settings.leadingIcon, controlColours::midGrey);
}
} // namespace kit
