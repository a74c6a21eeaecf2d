/*
 * Keeps the icon, the field and the clear button in step with the box's width and with the shared
 * search text. Typing writes into that text, and a listener carries changes made elsewhere back
 * into the field. open() and close() only move the width; a resize then reaches showForm(), which
 * picks the visible children and places them.
 */
#include "ui/library/SongSearchBox.h"

#include "ui/kit/Icons.h"
#include "ui/kit/SearchField.h"

#include <QToolButton>

namespace library
{
namespace
{
    QToolButton* iconButtonOf (const char* asset, QWidget* parent)
    {
        auto* button = new QToolButton (parent);
        button->setAutoRaise (true);
        button->setIcon (QIcon (QPixmap::fromImage (kit::Icons::image (asset, QSize (16, 16), QColor (0xE3, 0xE8, 0xEA)))));
        button->setIconSize (QSize (16, 16));
        button->setCursor (Qt::PointingHandCursor);
        return button;
    }
} // namespace

SongSearchBox::SongSearchBox (kit::Value<QString>& text, std::function<void()> cleared, QWidget* parent)
    : QWidget (parent), searchText (text), onCleared (std::move (cleared))
{
    icon = iconButtonOf ("assets/icons/search.png", this);
    textField = new kit::SearchField ({ .hint = QStringLiteral ("Search music"),
                                        .onChange = [this] (const QString& now) {
                                            searchText.set (now);
                                            if (now.isEmpty())
                                                close();
                                        },
                                        .width = expandedWidth - 32 },
                                      this);
    textField->setText (searchText.get());
    clear = iconButtonOf ("assets/icons/close.svg", this);
    QObject::connect (icon, &QToolButton::clicked, this, [this] { open (true); });
    // The text is emptied and the box closed here too, so neither depends on clear() reporting its
    // change through onChange. The callback runs last but one and already finds the search text
    // empty.
    QObject::connect (clear, &QToolButton::clicked, this, [this] {
        textField->clear();
        searchText.set (QString());
        if (onCleared)
            onCleared();
        close();
    });
    // A text set from elsewhere (a cleared filter) shows in the field.
    textListening = searchText.listen ([this] {
        // Typed text is in the field already, so the comparison keeps it from being written back.
        if (textField->text() != searchText.get())
            textField->setText (searchText.get());
    });
    widthAnimation.setDuration (animationMs);
    widthAnimation.setStartValue (collapsedWidth);
    widthAnimation.setEndValue (expandedWidth);
    QObject::connect (&widthAnimation, &QVariantAnimation::valueChanged, this, [this] (const QVariant& value) { setFixedWidth (value.toInt()); });
    // A box built over a text that is already set starts open, without the animation.
    setFixedSize (searchText.get().isEmpty() ? collapsedWidth : expandedWidth, boxHeight);
    showForm();
}

void SongSearchBox::expandNow()
{
    open (false);
}

void SongSearchBox::open (bool animated)
{
    // A closing animation left running would overwrite the width set below.
    widthAnimation.stop();
    if (animated)
    {
        // From its beginning, whatever the box showed before.
        widthAnimation.setDirection (QAbstractAnimation::Forward);
        widthAnimation.setCurrentTime (0);
        widthAnimation.start();
    }
    else
        setFixedWidth (expandedWidth);
    // At a width of still 48 there may be no resize to bring the field up, so the form is chosen
    // here, before the focus moves.
    showForm();
    textField->setFocus();
}

void SongSearchBox::close()
{
    // The state is tested as well because a box that has just begun to open is still 48 wide.
    if (width() == collapsedWidth && widthAnimation.state() != QAbstractAnimation::Running)
        return;
    widthAnimation.stop();
    widthAnimation.setDirection (QAbstractAnimation::Backward);
    // Running backward starts at the end: 200 ms down to 0 takes the width from 240 to 48.
    widthAnimation.setCurrentTime (animationMs);
    widthAnimation.start();
}

void SongSearchBox::resizeEvent (QResizeEvent*)
{
    showForm();
}

void SongSearchBox::showForm()
{
    // The first frame of an opening is as narrow as the collapsed box; without this test it would
    // still show the icon.
    const bool opening = widthAnimation.state() == QAbstractAnimation::Running && widthAnimation.direction() == QAbstractAnimation::Forward;
    const bool collapsed = width() <= collapsedWidth && ! opening;
    icon->setVisible (collapsed);
    textField->setVisible (! collapsed);
    clear->setVisible (! collapsed);
    icon->setGeometry (0, 0, collapsedWidth, boxHeight);
    textField->setGeometry (0, 0, std::max (0, width() - 32), boxHeight);
    clear->setGeometry (width() - 32, 0, 32, boxHeight);
}
} // namespace library
