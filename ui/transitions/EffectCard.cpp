/*
 * Builds the card once in the constructor and afterwards updates it in place. refresh asks the
 * engine whether this effect owns the edited automation, tints the icon to match, then passes on
 * to the bypass button and the body's controls. Selection is not stored: paintEvent asks the
 * editor each time, so a selection change needs a repaint to show. Clicks on the card end in
 * selectAlone, which writes to that same editor.
 */
#include "ui/transitions/EffectCard.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/IconView.h"
#include "ui/kit/TextPainter.h"
#include "ui/transitions/EffectBypassButton.h"
#include "ui/transitions/EffectCardBody.h"
#include "ui/transitions/EffectColourSet.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/EffectParameterValues.h"
#include "ui/transitions/LabelledParameterKnob.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace transitions
{
namespace
{
    const QColor idleIcon { 0xAF, 0xB9, 0xBD };
    const QColor borderColour { 0xE3, 0xE8, 0xEA };
} // namespace

EffectCard::EffectCard (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<TransitionEffectHandle> effect,
                        editing::MixEditorState& editor, OpenItemMenu openItemMenu, QWidget* parent)
    : HoverWidget (parent), transition (transition), shown (effect), editor (editor), openItemMenu (std::move (openItemMenu))
{
    const auto id = effectIdOf (effect);
    const auto* group = descriptorGroup (id);
    // An identifier without a descriptor group still gets a card: its own text in capitals becomes
    // the title and the icon path stays empty.
    name = group != nullptr ? group->kind.displayName.toUpper() : id.toUpper();

    auto* layout = new QVBoxLayout (this);
    layout->setContentsMargins (4, 0, 4, 4);
    layout->setSpacing (0);
    auto* header = new QWidget (this);
    header->setFixedHeight (headerHeight);
    auto* headerRow = new QHBoxLayout (header);
    headerRow->setContentsMargins (4, 0, 0, 0);
    headerRow->setSpacing (4);
    kindIcon = new kit::IconView (group != nullptr ? iconPath (group->kind) : QString(), { 24, 24 }, idleIcon, header);
    headerRow->addWidget (kindIcon);
    headerRow->addWidget (new kit::PaintedText (name, kit::TextPainter (kit::Fonts::roboto (12.0, 500), 1.1, QColor (0xCA, 0xD4, 0xD7)),
                                                Qt::AlignLeft, header),
                          0, Qt::AlignVCenter);
    headerRow->addStretch (1);
    bypass = new EffectBypassButton (effect, header);
    headerRow->addWidget (bypass);
    layout->addWidget (header);
    content = effectCardBody (editor, effect, transition, this);
    layout->addWidget (content, 1);
    // Has to come last, since it dereferences the icon, the bypass button and the body made above.
    refresh();
}

bool EffectCard::isSelected() const
{
    const auto& items = editor.selection();
    return std::find (items.begin(), items.end(), editing::EditItem::ofTransitionEffect (shown)) != items.end();
}

bool EffectCard::showsEditedAutomation() const
{
    const bridge::Handle<EffectParameterAutomationHandle> edited = MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition);
    return edited && bridge::Handle<TransitionEffectHandle> (MIXWELL_ENGINE (effectParameterAutomation_targetEffect) (edited)) == shown;
}

void EffectCard::refresh()
{
    if (showsEditedAutomation())
    {
        // showsEditedAutomation has already ruled out an empty handle here.
        const bridge::Handle<EffectParameterAutomationHandle> edited = MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition);
        // With the parameter passed along, a stems card follows the edited stem: its "drums"
        // automation gives the main colour 4DAECB.
        kindIcon->setTint (effectKindColours (shown, bridge::Handle<EffectParameterHandle> (MIXWELL_ENGINE (effectParameterAutomation_target) (edited))).main);
    }
    else
    {
        kindIcon->setTint (idleIcon);
    }
    bypass->rebuild();
    refreshControls (*content);
    update();
}

void EffectCard::paintEvent (QPaintEvent*)
{
    const bool selected = isSelected();
    if (! selected && ! hovered())
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QColor colour = borderColour;
    colour.setAlphaF (selected ? 1.0 : 0.5);
    painter.setPen (QPen (colour, borderWidth));
    // A pen stroke is centred on its path, so the frame moves in by half its width: 0.75 px on
    // each side keeps the full 1.5 px inside the widget.
    const double inset = borderWidth / 2.0;
    painter.drawRoundedRect (QRectF (rect()).adjusted (inset, inset, -inset, -inset), cornerRadius, cornerRadius);
}

void EffectCard::selectAlone()
{
    editor.setSelection ({ editing::EditItem::ofTransitionEffect (shown) }, editing::MixEditorState::Primary::keep);
}

void EffectCard::mousePressEvent (QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
    {
        event->accept();
        // The menu acts on the selection, so the card is selected before the menu opens.
        selectAlone();
        if (openItemMenu)
            openItemMenu (event->globalPosition());
        return;
    }
    pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void EffectCard::mouseReleaseEvent (QMouseEvent* event)
{
    // Any release clears the flag, so one press gives at most one selection, and a release without
    // a left press on this card goes to the base class.
    const bool wasPressed = std::exchange (pressed, false);
    if (event->button() != Qt::LeftButton || ! wasPressed || ! rect().contains (event->position().toPoint()))
        return HoverWidget::mouseReleaseEvent (event);
    event->accept();
    selectAlone();
}
} // namespace transitions
