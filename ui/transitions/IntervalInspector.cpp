/*
 * Edits one structure interval's name, shows its length and intensity, and can remove it from the
 * mix. The constructor builds the header and an empty body, then connects three triggers: changes
 * of the interval lead to refresh, the collapse preference to rebuildBody, and the selection to a
 * check that the interval still exists. The handle `shown` doubles as the live flag: once letGo
 * has emptied it, the methods that would use it return early. Rename and removal open an undo step
 * before they write.
 */
#include "ui/transitions/IntervalInspector.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/PreferenceFlag.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/InlineEditableLabel.h"
#include "ui/kit/SmallIconButton.h"
#include "ui/transitions/InspectorHeader.h"
#include "ui/transitions/IntensitySelector.h"
#include "ui/transitions/IntervalSpanInfo.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace transitions
{
IntervalInspector::IntervalInspector (bridge::Handle<MixHandle> mixToEdit, bridge::Handle<StructureIntervalHandle> interval,
                                      editing::MixEditorState& editorState, bridge::PreferenceFlag* bottomPanelCollapsed, QWidget* parent)
    : QWidget (parent), mix (mixToEdit), shown (interval), editor (editorState), collapsed (bottomPanelCollapsed)
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    kit::InlineEditableLabel::Options options;
    options.display = { kit::Fonts::flex (18.0, 350, 90), QColor (0xAF, 0xB9, 0xBD) };
    options.editing = { kit::Fonts::flex (18.0, 350, 90), QColor (0xF4, 0xF7, 0xF7) };
    name = new kit::InlineEditableLabel (QString(), [this] (const QString& text) { rename (text); }, std::move (options));
    name->setMaximumWidth (nameWidth);
    name->setMinimumWidth (120);
    auto* header = new InspectorHeader (name, QStringLiteral ("Remove interval"), [this] { removeInterval(); }, this);
    remove = &header->removeButton();
    column->addWidget (header);

    body = new QWidget (this);
    auto* columns = new QHBoxLayout (body);
    columns->setContentsMargins (16, 0, 16, 16);
    columns->setSpacing (columnGap);
    columns->setAlignment (Qt::AlignLeft | Qt::AlignTop);
    column->addWidget (body, 1);

    selectionListening = editor.selectionChanged.listen ([this] { selectionChanged(); });
    if (collapsed != nullptr)
        collapsedListening = collapsed->listen ([this] { rebuildBody(); });
    subscription.subscribeToInterval (shown, [this] { refresh(); }, [this] { refresh(); });
    rebuildBody();
    // The label was created with an empty text; this call gives it the interval's name.
    refresh();
}

IntervalInspector::~IntervalInspector()
{
    // The callbacks capture `this`, so they are dropped while the members and child widgets they
    // use still exist.
    selectionListening.reset();
    collapsedListening.reset();
    subscription.unsubscribe();
}

void IntervalInspector::refresh()
{
    if (! shown)
        return;
    // The name is a borrowed view of the engine's: copied at once.
    name->setText (QString::fromUtf8 (MIXWELL_ENGINE (structureInterval_name) (shown)));
    if (span != nullptr)
        span->refresh();
    if (levels != nullptr)
        levels->refresh();
}

void IntervalInspector::rename (const QString& text)
{
    if (! shown)
        return;
    // The structure writes through the mix's undo history: a step of its own keeps the rename
    // apart from whatever step is open (a move of items before it).
    editing::beginEditTransaction (mix, {});
    MIXWELL_ENGINE (structureInterval_rename) (shown, text.toUtf8().constData());
    refresh();
}

void IntervalInspector::removeInterval()
{
    if (! shown)
        return;
    // letGo empties `shown`, so the handle is copied first. Letting go before the removal means
    // that callbacks set off by it find no handle to read.
    const auto removed = shown;
    letGo();
    editing::beginEditTransaction (mix, QString::fromUtf8 (removedIntervalUndoName));
    MIXWELL_ENGINE (mix_removeInterval) (mix, removed, false);
    // If this notifies the selection listeners, selectionChanged returns at once, as `shown` is
    // already empty.
    editor.pruneSelection();
}

void IntervalInspector::rebuildBody()
{
    // Deleting null does nothing, and the QPointers turn null by themselves, so after a collapse
    // or letGo refresh skips both views. Without a preference the body counts as open.
    delete span.data();
    delete levels.data();
    if (! shown || (collapsed != nullptr && collapsed->read()))
        return;
    span = new IntervalSpanInfo (mix, shown, body);
    span->setFixedWidth (columnWidth);
    levels = new IntensitySelector (mix, shown, body);
    levels->setFixedWidth (columnWidth);
    body->layout()->addWidget (span);
    body->layout()->addWidget (levels);
}

void IntervalInspector::selectionChanged()
{
    if (! shown)
        return;
    // After an undo the handle may be gone: it is only compared.
    const auto intervals = bridge::intervalsOf (mix);
    // A handle still in the list means that only the selection moved, and the panel stays as it
    // is.
    if (std::find (intervals.begin(), intervals.end(), shown) == intervals.end())
        letGo();
}

// The two views hold handles of their own, so emptying `shown` alone would leave them reading the
// interval. They are told to forget but stay in place until the next rebuildBody deletes them.
void IntervalInspector::letGo()
{
    subscription.unsubscribe();
    if (span != nullptr)
        span->forget();
    if (levels != nullptr)
        levels->forget();
    shown = {};
}
} // namespace transitions
