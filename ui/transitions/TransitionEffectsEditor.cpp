/*
 * Shows a transition's block panel beside a scrolling row of its stems, mixer and slot effects.
 * Each reported change of the transition runs `refresh`, which compares a fresh `Layout` with the
 * one the row was built from: if they differ the whole row is rebuilt, otherwise the existing
 * widgets update their values. The pointers to the row's widgets are valid only for the current
 * row, so `clearRow` resets them together. Once the mix no longer holds the transition, the editor
 * drops its handle and stays empty.
 */
#include "ui/transitions/TransitionEffectsEditor.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/PreferenceFlag.h"
#include "ui/editing/MixEditorState.h"
#include "ui/transitions/AddEffectButton.h"
#include "ui/transitions/EditStemsButton.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/EffectParameterValues.h"
#include "ui/transitions/TransitionBlockPanel.h"
#include "ui/transitions/TransitionEffectSlots.h"
#include "ui/transitions/TransitionLayer.h"
#include "ui/transitions/TransitionMixerStrip.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace transitions
{
namespace
{
    // A kind the descriptor table lacks has no card.
    bool isShown (bridge::Handle<TransitionEffectHandle> effect)
    {
        return descriptorGroup (effectIdOf (effect)) != nullptr;
    }
} // namespace

TransitionEffectsEditor::TransitionEffectsEditor (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<MixHandle> mix,
                                                  editing::MixEditorState& editor, std::int64_t laneIndex, Services services,
                                                  QWidget* parent)
    : QWidget (parent), shown (transition), mix (mix), editor (editor), lane (laneIndex), services (std::move (services))
{
    // Read through `this->` because the parameter of the same name has been moved from. The flag
    // is read only here: a collapsed editor creates no children and no listeners, which is why
    // `refresh` returns first thing for it.
    collapsed = this->services.bottomPanelCollapsed != nullptr && this->services.bottomPanelCollapsed->read();
    if (collapsed)
        return;

    auto* strip = new QHBoxLayout (this);
    strip->setContentsMargins (leadingGap, 0, 0, 0);
    strip->setSpacing (0);

    auto* blockHolder = new QWidget (this);
    blockHolder->setFixedWidth (blockColumnWidth);
    auto* blockLayout = new QVBoxLayout (blockHolder);
    blockLayout->setContentsMargins (0, blockColumnMargin, 0, blockColumnMargin);
    block = new TransitionBlockPanel (transition, mix, editor, laneIndex,
                                      { this->services.menus, this->services.actions, this->services.presets }, blockHolder);
    blockLayout->addWidget (block);
    strip->addWidget (blockHolder);

    scroller = new QScrollArea (this);
    scroller->setFrameShape (QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy (Qt::ScrollBarAsNeeded);
    // The row keeps the size its own layout fixes in `buildRow`, and the area scrolls sideways
    // when that is wider than the view.
    scroller->setWidgetResizable (false);
    scroller->setStyleSheet (QStringLiteral ("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    strip->addWidget (scroller, 1);

    // A selection change repaints the cards' frames only: it may come from inside one of the
    // row's own controls, which must outlive the event that changed it.
    selectionListening = editor.selectionChanged.listen ([this] {
        for (auto* card : cards)
            card->update();
        if (stems != nullptr)
            stems->update();
    });
    changes = std::make_unique<bridge::TransitionChangeBuilder> (transition, [this] { refresh(); });
    // Nothing has been built yet, so this first call creates the row.
    refresh();
}

TransitionEffectsEditor::~TransitionEffectsEditor() = default;

// Gathers just what decides which widgets the row has. A changed parameter value is not part of it
// and so reaches the cards through their `refresh` without a rebuild.
TransitionEffectsEditor::Layout TransitionEffectsEditor::readLayout() const
{
    Layout layout;
    layout.stemEffect = stemEffectOf (shown);
    layout.stemsUsable = stemsUsable (mix, shown);
    layout.slotEffects = slotEffects (shown);
    return layout;
}

double TransitionEffectsEditor::stemsCardOpacity() const
{
    return stemsFade != nullptr ? stemsFade->opacity() : 1.0;
}

bool TransitionEffectsEditor::mixHoldsTransition() const
{
    // Looks through all of the mix's effect blocks for the same handle, since a removed transition
    // is noticed only by its absence.
    const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
    for (std::int64_t i = 0; i < count; ++i)
        if (bridge::Handle<MixClipTransitionHandle> (MIXWELL_ENGINE (mix_effectBlock) (mix, i)) == shown)
            return true;
    return false;
}

void TransitionEffectsEditor::refresh()
{
    if (collapsed || ! shown)
        return;
    block->refresh();
    // Once the mix lets go of the transition (removed, undone) its handle names nothing: the
    // panel lets go too and shows an empty row until the screen replaces it.
    if (! mixHoldsTransition())
    {
        // With the handle cleared, later calls return at the top, and dropping `changes` ends the
        // listening.
        shown = {};
        changes.reset();
        clearRow();
        built.reset();
        return;
    }
    const auto layout = readLayout();
    // New widgets read the current values as they are made, so a rebuild needs no refresh after
    // it.
    if (built != layout)
    {
        buildRow (layout);
        return;
    }
    if (stems != nullptr)
        stems->refresh();
    // Needs no null check: every built row has a mixer strip, while the stems card depends on the
    // layout.
    mixer->refresh();
    for (auto* card : cards)
        card->refresh();
}

void TransitionEffectsEditor::clearRow()
{
    // Later: this may run inside an event of one of the row's own controls.
    if (auto* old = scroller->takeWidget())
    {
        // Hidden at once because the deletion waits for the event loop, and the old row would
        // otherwise stay visible until then.
        old->hide();
        old->deleteLater();
    }
    rowContent = nullptr;
    stemsButton = nullptr;
    stems = nullptr;
    stemsFade = nullptr;
    mixer = nullptr;
    // The selection listener walks this list, so it must not keep cards of a row that is about to
    // be deleted.
    cards.clear();
    addButton = nullptr;
}

void TransitionEffectsEditor::buildRow (const Layout& layout)
{
    built = layout;
    ++builds;
    clearRow();

    // Made without a parent, as the scroll area takes ownership in `setWidget` below.
    rowContent = new QWidget;
    auto* row = new QHBoxLayout (rowContent);
    row->setContentsMargins (rowPadding, rowPadding, rowPadding, rowPadding);
    row->setSpacing (0);
    row->setSizeConstraint (QLayout::SetFixedSize);

    // A stem effect with a known kind gets a card, faded when stems are not usable. One of an
    // unknown kind gets neither card nor button, since the button is only for a transition without
    // a stem effect and with usable stems.
    if (layout.stemEffect && isShown (*layout.stemEffect))
    {
        stems = new EffectCard (shown, *layout.stemEffect, editor, services.openItemMenu, rowContent);
        stems->setFixedSize (stemsCardWidth, cardHeight);
        if (! layout.stemsUsable)
        {
            stemsFade = new QGraphicsOpacityEffect (stems);
            stemsFade->setOpacity (unusableStemsOpacity);
            stems->setGraphicsEffect (stemsFade);
        }
        row->addWidget (stems);
        row->addSpacing (itemGap);
    }
    else if (! layout.stemEffect && layout.stemsUsable)
    {
        stemsButton = new EditStemsButton (shown, mix, editor, rowContent);
        stemsButton->setFixedHeight (cardHeight);
        row->addWidget (stemsButton);
        row->addSpacing (itemGap);
    }

    mixer = new TransitionMixerStrip (editor, shown, rowContent);
    row->addWidget (mixer);
    row->addSpacing (itemGap);

    bool anyEmpty = false;
    for (const auto effect : layout.slotEffects)
    {
        if (effect.isNull())
        {
            // Only a null slot counts as empty. With a known effect, an empty slot and an effect
            // of unknown kind, the row gets one card and the add button; with the last two both of
            // unknown kind, it gets no button.
            anyEmpty = true;
            continue;
        }
        if (! isShown (effect))
            continue;
        auto* card = new EffectCard (shown, effect, editor, services.openItemMenu, rowContent);
        card->setFixedSize (slotCardWidth, cardHeight);
        row->addWidget (card);
        row->addSpacing (itemGap);
        cards.push_back (card);
    }
    if (anyEmpty)
    {
        addButton = new AddEffectButton (mix, editor, shown, services.menus, rowContent);
        addButton->setFixedHeight (cardHeight);
        row->addWidget (addButton);
    }
    // Set once the layout is in place, as `QScrollArea` requires. The explicit `show` is needed
    // because a widget added to an area that is already visible stays hidden.
    scroller->setWidget (rowContent);
    rowContent->show();
}
} // namespace transitions
