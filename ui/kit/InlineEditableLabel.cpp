/*
 * Shows a text that can be swapped for a text field in place, driven by one boolean flag. Clicks,
 * Return, the field's own end of editing and the owner all just set that flag; follow listens to
 * it and creates or removes the field to match. submit reads the field, clears the flag and then
 * hands the text on. The shown text changes only through setText, so an owner that accepts an edit
 * has to call it.
 */
#include "ui/kit/InlineEditableLabel.h"

#include "ui/kit/InlineTextEditor.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kit
{
// The flag is chosen from the `options` member, which is why that must stay declared before
// `flag`.
InlineEditableLabel::InlineEditableLabel (QString text, std::function<void (const QString&)> submitted, Options given, QWidget* parent)
    : QWidget (parent), shown (std::move (text)), onSubmitted (std::move (submitted)), options (std::move (given)),
      flag (options.editingFlag != nullptr ? options.editingFlag : std::make_shared<Value<bool>> (false))
{
    setCursor (options.cursor);
    if (options.displayOverride != nullptr)
        options.displayOverride->setParent (this);
    flagListening = flag->listen ([this] { follow(); });
    // Run once by hand, so that a flag the owner has already set opens the field at once.
    follow();
}

InlineEditableLabel::~InlineEditableLabel()
{
    // Both callbacks capture this label, and a flag shared with the owner may outlive it.
    fieldListening.reset();
    flagListening.reset();
}

void InlineEditableLabel::setText (QString text)
{
    // A field that is open keeps its own text; only the label's text and size hint change.
    shown = std::move (text);
    updateGeometry();
    update();
}

void InlineEditableLabel::startEditing()
{
    if (! options.editable)
        return;
    flag->set (true);
}

void InlineEditableLabel::follow()
{
    const bool editing = flag->get();
    if (options.displayOverride != nullptr)
        options.displayOverride->setVisible (! editing);
    if (editing && editor == nullptr)
    {
        auto* field = new InlineTextEditor (shown, ! shown.isEmpty(), this);
        if (shown.isEmpty())
            field->setSelection (0, 0);
        field->setFrame (false);
        field->setFont (options.editing.font);
        field->setTextMargins (options.insets);
        QPalette palette = field->palette();
        palette.setColor (QPalette::Text, options.editing.colour);
        palette.setColor (QPalette::Base, Qt::transparent);
        field->setPalette (palette);
        field->setGeometry (rect());
        // Set before listening below, because that callback reads it.
        editor = field;
        connect (field, &QLineEdit::returnPressed, this, [this] { submit(); });
        // Escape or a lost focus ends the field's editing: the edit is dropped.
        fieldListening = field->editing.listen ([this] {
            if (editor != nullptr && ! editor->editing.get())
                flag->set (false);
        });
        field->show();
        field->setFocus (Qt::OtherFocusReason);
    }
    else if (! editing && editor != nullptr)
    {
        // Stopped before hiding, since hiding takes the focus from the field and its end of
        // editing would call back into the flag.
        fieldListening.reset();
        editor->hide();
        // Deferred, as this may run inside the field's own returnPressed signal. The pointer is
        // cleared by hand because QPointer would do so only at the real deletion, and a new edit
        // could start before then.
        editor->deleteLater();
        editor = nullptr;
    }
    update();
}

void InlineEditableLabel::submit()
{
    if (editor == nullptr)
        return;
    // Copied first: clearing the flag runs follow, which lets go of the field.
    const QString text = editor->text();
    flag->set (false);
    if (onSubmitted)
        onSubmitted (text);
}

QSize InlineEditableLabel::sizeHint() const
{
    const QFontMetricsF display (options.display.font);
    const QFontMetricsF editing (options.editing.font);
    // Sized for the larger of both states, so switching to the field needs no new layout. With
    // text heights of 15 and 17 and insets of 2 above and below, the height is max (15, 21) = 21.
    const double width = std::max (display.horizontalAdvance (shown), editing.horizontalAdvance (shown)) + options.insets.left()
                         + options.insets.right() + 4.0;
    const double height = std::max (display.height(), editing.height() + options.insets.top() + options.insets.bottom());
    return { static_cast<int> (std::ceil (width)), static_cast<int> (std::ceil (height)) };
}

void InlineEditableLabel::paintEvent (QPaintEvent*)
{
    // The field's background is transparent, so text painted here would show through it.
    if (flag->get() || options.displayOverride != nullptr)
        return;
    QPainter painter (this);
    painter.setFont (options.display.font);
    painter.setPen (options.display.colour);
    const QRectF area = QRectF (rect()).marginsRemoved (QMarginsF (options.insets));
    painter.drawText (area, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF (options.display.font).elidedText (shown, Qt::ElideRight, area.width()));
}

void InlineEditableLabel::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && ! flag->get())
        startEditing();
    QWidget::mouseReleaseEvent (event);
}

void InlineEditableLabel::resizeEvent (QResizeEvent*)
{
    if (editor != nullptr)
        editor->setGeometry (rect());
    if (options.displayOverride != nullptr)
        options.displayOverride->setGeometry (rect());
}
} // namespace kit
