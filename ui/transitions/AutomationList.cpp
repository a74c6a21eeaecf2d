/*
 * Turns a transition's effects into a flat sequence of headers and rows and keeps a column of
 * widgets that mirrors it. The constructor and `setTransition` both end in `refresh`, which
 * collects the wanted items with `itemsOf`, compares them with `shown`, calls `rebuild` when they
 * differ and then hands the rows their edited and selected states. `rebuild` makes `widgets` from
 * `shown`, one per item in the same order, above a stretch that closes the layout.
 */
#include "ui/transitions/AutomationList.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/kit/Fonts.h"
#include "ui/transitions/AutomationRow.h"
#include "ui/transitions/EffectColourSet.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/EffectParameterValues.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace transitions
{
namespace
{
    // A section's header: the effect's name at the bottom of a 32 px box, 4 px above its foot;
    // one that is not the list's first item has a line above it.
    class SectionHeader : public QWidget
    {
    public:
        SectionHeader (QString text, bool first, QWidget* parent) : QWidget (parent), label (std::move (text)), leading (first)
        {
            setFixedHeight (AutomationList::headerHeight);
            // Uses the member because `text` was moved from in the initialiser list.
            setObjectName (label);
        }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            if (! leading)
                painter.fillRect (QRect (0, 0, width(), 1), QColor (0x1D, 0x21, 0x24));
            const QFont font = kit::Fonts::roboto (12, 500);
            painter.setFont (font);
            painter.setPen (QColor (0x85, 0x94, 0x9C));
            // A header under a line is indented 4 px on both sides: at 304 px wide its text gets
            // 296 px. The clamp below keeps that width from going negative in a very narrow
            // widget.
            const int inset = leading ? 0 : 4;
            painter.drawText (QRect (inset, 0, std::max (0, width() - 2 * inset), height() - 4), Qt::AlignLeft | Qt::AlignBottom, label);
        }

    private:
        QString label;
        bool leading;
    };

    // Falls back to the effect's identifier when there is no descriptor group for it.
    QString effectNameOf (bridge::Handle<TransitionEffectHandle> effect)
    {
        const auto id = effectIdOf (effect);
        const auto* group = descriptorGroup (id);
        return group != nullptr ? group->kind.displayName : id;
    }

    // Appends the effect's automations that hold a curve; the header first when given one.
    void addEffect (std::vector<AutomationList::Item>& items, bridge::Handle<TransitionEffectHandle> effect, const QString* header)
    {
        if (! effect)
            return;
        // Rows are gathered apart first, because the header has to precede them and is wanted only
        // if at least one turns up.
        std::vector<AutomationList::Item> rows;
        const auto count = MIXWELL_ENGINE (transitionEffect_numAutomations) (effect);
        for (std::int64_t i = 0; i < count; ++i)
        {
            const bridge::Handle<EffectParameterAutomationHandle> automation (MIXWELL_ENGINE (transitionEffect_automation) (effect, i));
            // A null automation must not get in: `isHeader` tells headers from rows by the null
            // handle, so such an item would be built as a header.
            if (automation && MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation))
                rows.push_back ({ {}, automation, effect });
        }
        if (rows.empty())
            return;
        if (header != nullptr)
            items.push_back ({ *header, {}, effect });
        items.insert (items.end(), rows.begin(), rows.end());
    }

    QString parameterNameOf (bridge::Handle<TransitionEffectHandle> effect, bridge::Handle<EffectParameterAutomationHandle> automation)
    {
        const auto parameterId = parameterIdOf (bridge::Handle<EffectParameterHandle> (MIXWELL_ENGINE (effectParameterAutomation_target) (automation)));
        const auto* descriptor = parameterDescriptorOf (effectIdOf (effect), parameterId);
        return descriptor != nullptr ? descriptor->displayName : parameterId;
    }
} // namespace

AutomationList::AutomationList (editing::MixEditorState& editorState, bridge::Handle<MixClipTransitionHandle> shownTransition,
                                std::function<void (QPoint)> onItemMenu, QWidget* parent)
    : QWidget (parent), editor (editorState), transition (shownTransition), openItemMenu (std::move (onItemMenu))
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (padding, padding, padding, padding);
    column->setSpacing (0);
    // The stretch takes the spare height, so the items stay packed at the top; `rebuild` inserts
    // before it.
    column->addStretch (1);
    refresh();
}

AutomationList::~AutomationList() = default;

void AutomationList::setTransition (bridge::Handle<MixClipTransitionHandle> shownTransition)
{
    transition = shownTransition;
    refresh();
}

std::vector<AutomationList::Item> AutomationList::itemsOf (bridge::Handle<MixClipTransitionHandle> transition)
{
    std::vector<Item> items;
    if (! transition)
        return items;
    // `addEffect` drops a null effect, so these three need no check; the stems and slots are
    // checked here because their name is read first.
    addEffect (items, MIXWELL_ENGINE (mixClipTransition_volumeEffect) (transition), nullptr);
    addEffect (items, MIXWELL_ENGINE (mixClipTransition_eqEffect) (transition), nullptr);
    addEffect (items, MIXWELL_ENGINE (mixClipTransition_colorFilterEffect) (transition), nullptr);
    if (const auto stems = MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition))
    {
        const auto name = effectNameOf (stems);
        addEffect (items, stems, &name);
    }
    // Slots count from 0 in the engine and from 1 in the header: slot 2 reads (FX 3).
    for (std::int64_t slot = 0; slot < 3; ++slot)
        if (const auto slotEffect = MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, slot))
        {
            const auto name = effectNameOf (slotEffect) + QStringLiteral (" (FX %1)").arg (slot + 1);
            addEffect (items, slotEffect, &name);
        }
    return items;
}

std::vector<AutomationRow*> AutomationList::rows() const
{
    std::vector<AutomationRow*> found;
    for (const auto& widget : widgets)
        if (auto* row = dynamic_cast<AutomationRow*> (widget.data()))
            found.push_back (row);
    return found;
}

std::vector<QWidget*> AutomationList::headers() const
{
    std::vector<QWidget*> found;
    // A destroyed widget leaves a null pointer whose cast is null too, so without the first test
    // it would pass for a header; `rows` drops it by the cast alone.
    for (const auto& widget : widgets)
        if (widget != nullptr && dynamic_cast<AutomationRow*> (widget.data()) == nullptr)
            found.push_back (widget.data());
    return found;
}

void AutomationList::refresh()
{
    auto wanted = itemsOf (transition);
    // The comparison covers header text, automation and effect, in order, so a moved or renamed
    // section also forces a rebuild.
    if (wanted != shown)
    {
        shown = std::move (wanted);
        rebuild();
    }
    // Runs after a rebuild as well, since new rows start out neither edited nor selected.
    const auto edited = transition ? MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition) : AutomationHandle {};
    const auto& selection = editor.selection();
    for (auto* row : rows())
    {
        const auto item = editing::EditItem::ofAutomation (row->automation());
        row->setState (row->automation() == edited, std::find (selection.begin(), selection.end(), item) != selection.end());
    }
}

void AutomationList::rebuild()
{
    // The old widgets may be inside their own event handler (a tap that changed the mix): they
    // hide now, which lets go of their hover, and end once control is back in the event loop.
    for (auto& widget : widgets)
        if (widget != nullptr)
        {
            widget->hide();
            layout()->removeWidget (widget);
            widget->deleteLater();
        }
    // The hidden widgets live on until the event loop deletes them; clearing the list here keeps
    // `rows` and `headers` from returning them meanwhile.
    widgets.clear();

    auto* column = static_cast<QVBoxLayout*> (layout());
    int at = 0;
    for (const auto& item : shown)
    {
        QWidget* widget = nullptr;
        if (item.isHeader())
            widget = new SectionHeader (item.header, at == 0, this);
        else
        {
            AutomationRow::Config config;
            config.transition = transition;
            config.automation = item.automation;
            config.displayName = parameterNameOf (item.effect, item.automation);
            const bridge::Handle<EffectParameterHandle> target (MIXWELL_ENGINE (effectParameterAutomation_target) (item.automation));
            // The engine's owner of the target decides the colours; the effect the item was
            // collected from stands in when there is none.
            const bridge::Handle<TransitionEffectHandle> owner (MIXWELL_ENGINE (effectParameterAutomation_targetEffect) (item.automation));
            config.mainColour = effectKindColours (owner ? owner : item.effect, target ? std::optional (target) : std::nullopt).main;
            config.openItemMenu = openItemMenu;
            widget = new AutomationRow (editor, std::move (config), this);
        }
        // The old widgets have left the layout, so indexes count from 0 again and each insertion
        // lands just before the stretch.
        column->insertWidget (at++, widget);
        widgets.emplace_back (widget);
    }
}
} // namespace transitions
