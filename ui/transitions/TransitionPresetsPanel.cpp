/*
 * Shows presets in two tabs and handles choosing, adding, renaming and deleting them. Rows are
 * plain records and not widgets, so painting, hovering and clicking all rely on the same rectangle
 * helpers. refresh rebuilds the rows of both tabs from the library; applying, adding and renaming
 * go out through the configuration's callbacks, while deleting calls the library directly. A
 * rename lays one text editor over a row, with `editor` and `renaming` set and cleared together. A
 * row index holds only until the next refresh, so work that runs later keeps the preset's handle.
 */
#include "ui/transitions/TransitionPresetsPanel.h"

#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DisabledWrapper.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/InlineTextEditor.h"
#include "ui/kit/MenuHost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace transitions
{
namespace
{
    constexpr int tabWidth = 72;
    constexpr int moreSize = 24;
    constexpr const char* moreIcon = "assets/icons/more.svg";
    const QColor selectedRow (0x2C, 0x33, 0x37);
    const QColor hoveredRowColour (0x24, 0x29, 0x2C);
    const QColor markColour (0x25, 0xC2, 0xF0);
} // namespace

// Splits the library's presets into shipped and user rows, keeping the library's order. Both lists
// are cleared before the null check, so a null library leaves them empty rather than stale. An
// empty filter lets every preset through.
void readPresetRows (bridge::Handle<ClipTransitionPresetLibraryHandle> library, const std::function<bool (TransitionPresetsPanel::Preset)>& filter,
                     const QString& currentId, bool dirty, std::vector<TransitionPresetsPanel::Row>& common,
                     std::vector<TransitionPresetsPanel::Row>& custom)
{
    common.clear();
    custom.clear();
    if (library.isNull())
        return;
    for (const auto preset : bridge::presets (library))
    {
        if (filter && ! filter (preset))
            continue;
        TransitionPresetsPanel::Row row;
        row.preset = preset;
        row.name = bridge::presetName (preset);
        row.id = bridge::presetId (preset);
        row.factory = bridge::isFactory (preset);
        // A changed transition no longer equals its preset, so nothing is marked while it is
        // dirty. The test for an empty id keeps a transition without a hint from matching a preset
        // whose id is empty.
        row.selected = ! dirty && ! currentId.isEmpty() && row.id == currentId;
        (row.factory ? common : custom).push_back (std::move (row));
    }
}

// `shownTab` reads the member `config`, since `given` has been moved from by then. This relies on
// `config` being declared before `shownTab` in the class.
TransitionPresetsPanel::TransitionPresetsPanel (kit::MenuHost& host, Config given, QWidget* parent)
    : QWidget (parent), menus (host), config (std::move (given)), shownTab (config.initialTab),
      switchToCustom (switchDelayMs, QEasingCurve (QEasingCurve::Linear), [this] (double progress) {
          // The animation serves as a timer: progress below 1 is ignored, and the tab changes once
          // at the end.
          if (progress >= 1.0)
              showTab (Tab::custom);
      })
{
    setMouseTracking (true);
    kit::AppButton::Options add;
    add.icon = plusIcon;
    add.style = kit::AppButton::Style::flat;
    add.size = QSize (24, 24);
    add.iconSize = 14;
    add.onClick = [this] (QPoint) {
        // Read at the time of the click, so a later reconfigure applies without building the
        // button again.
        if (! this->config.canAdd)
            return;
        if (this->config.add)
            this->config.add();
        switchToCustom.start();
    };
    adder = new kit::AppButton (std::move (add));
    // The wrapper takes a "disabled" flag, hence the negation.
    addHolder = new kit::DisabledWrapper (adder, ! config.canAdd, this);
    refresh();
}

TransitionPresetsPanel::~TransitionPresetsPanel() = default;

// The new configuration's initialTab is ignored here, so an update from outside doesn't move the
// user to another tab.
void TransitionPresetsPanel::reconfigure (Config given)
{
    const Tab keep = shownTab;
    config = std::move (given);
    shownTab = keep;
    addHolder->setDisabled (! config.canAdd);
    refresh();
}

void TransitionPresetsPanel::refresh()
{
    readPresetRows (config.library, config.filter, config.currentPresetId, config.dirty, commonRows, customRows);
    // The rows may have shifted, so the old index could light up a different preset. The next
    // mouse move sets it again.
    hoveredRow.reset();
    update();
}

void TransitionPresetsPanel::showTab (Tab tab)
{
    // Clicking the tab already shown therefore leaves an open rename alone.
    if (tab == shownTab)
        return;
    shownTab = tab;
    hoveredRow.reset();
    // Ends a rename through the listener set in startRename, which queues finishRename. The typed
    // name is thus still taken, though its row is no longer on show.
    if (editor != nullptr)
        editor->editing.set (false);
    update();
}

// The range check comes first, so an index left over from a longer list is refused and not read.
bool TransitionPresetsPanel::offersEditing (std::size_t index) const
{
    return index < rows().size() && ! rows()[index].factory;
}

QRect TransitionPresetsPanel::tabRect (Tab tab) const
{
    return { 8 + (tab == Tab::common ? 0 : tabWidth), 0, tabWidth, tabsHeight };
}

QRect TransitionPresetsPanel::rowRect (std::size_t index) const
{
    return { 0, tabsHeight + static_cast<int> (index) * rowHeight, width(), rowHeight };
}

QRect TransitionPresetsPanel::moreRect (std::size_t index) const
{
    const QRect row = rowRect (index);
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width. In a
    // row 240 px wide it is 239, so the button spans x 207 to 230.
    return { row.right() - 8 - moreSize, row.top() + (rowHeight - moreSize) / 2, moreSize, moreSize };
}

std::optional<std::size_t> TransitionPresetsPanel::rowAt (QPoint point) const
{
    // Must come before the division, which rounds towards zero: a point a few pixels above the
    // list would otherwise count as row 0.
    if (point.y() < tabsHeight)
        return std::nullopt;
    const auto index = static_cast<std::size_t> ((point.y() - tabsHeight) / rowHeight);
    if (index >= rows().size())
        return std::nullopt;
    return index;
}

void TransitionPresetsPanel::resizeEvent (QResizeEvent*)
{
    addHolder->setGeometry (width() - 8 - 24, (tabsHeight - 24) / 2, 24, 24);
    // The editor is a child widget and doesn't follow its row by itself. The row is looked up by
    // preset, as no index is stored. The right inset of 40 px keeps the editor clear of the row's
    // menu button.
    if (editor != nullptr && renaming)
        for (std::size_t i = 0; i < rows().size(); ++i)
            if (rows()[i].preset == *renaming)
                editor->setGeometry (rowRect (i).adjusted (8, 4, -(16 + moreSize), -4));
}

void TransitionPresetsPanel::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    for (const Tab tab : { Tab::common, Tab::custom })
    {
        const QRect area = tabRect (tab);
        const bool shown = tab == shownTab;
        painter.setFont (kit::Fonts::roboto (12, 500));
        painter.setPen (shown ? kit::controlColours::white : kit::controlColours::midGrey);
        painter.drawText (area, Qt::AlignCenter, tab == Tab::common ? QStringLiteral ("Common") : QStringLiteral ("Custom"));
        if (shown)
            painter.fillRect (QRect (area.left() + 12, area.bottom() - 1, area.width() - 24, 2), kit::controlColours::lightGrey);
    }

    const auto& shown = rows();
    if (shown.empty())
    {
        painter.setFont (kit::Fonts::roboto (13));
        painter.setPen (kit::controlColours::midGrey);
        painter.drawText (QRect (0, tabsHeight, width(), height() - tabsHeight), Qt::AlignCenter, QStringLiteral ("No presets"));
        return;
    }
    painter.setFont (kit::Fonts::roboto (13));
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        const QRect area = rowRect (i);
        // Rows run downwards, so the first one below the widget ends the painting.
        if (area.top() > height())
            break;
        const auto& row = shown[i];
        // Selection wins over hovering for the background. An empty hoveredRow equals no index, so
        // nothing is lit without the pointer.
        if (row.selected)
            painter.fillRect (area, selectedRow);
        else if (hoveredRow == i)
            painter.fillRect (area, hoveredRowColour);
        if (row.selected)
            painter.fillRect (QRect (area.left(), area.top() + 6, 3, rowHeight - 12), markColour);
        painter.setPen (row.selected || hoveredRow == i ? kit::controlColours::white : kit::controlColours::lightGrey);
        // The name is left out while its row is being renamed, as the editor lies over that place.
        if (! (renaming && row.preset == *renaming))
            painter.drawText (area.adjusted (12, 0, -(16 + moreSize), 0), Qt::AlignLeft | Qt::AlignVCenter, row.name);
        if (! row.factory && hoveredRow == i)
            kit::Icons::paint (painter, QRectF (moreRect (i)), moreIcon, kit::controlColours::lightGrey);
    }
}

void TransitionPresetsPanel::mouseMoveEvent (QMouseEvent* event)
{
    const auto row = rowAt (event->position().toPoint());
    // Repaints only when the pointer crosses into another row, not on each move.
    if (row != hoveredRow)
    {
        hoveredRow = row;
        update();
    }
}

void TransitionPresetsPanel::leaveEvent (QEvent*)
{
    hoveredRow.reset();
    update();
}

void TransitionPresetsPanel::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (const Tab tab : { Tab::common, Tab::custom })
        if (tabRect (tab).contains (at))
        {
            showTab (tab);
            return;
        }
    const auto row = rowAt (at);
    if (! row)
        return;
    // Tested before applying, because the button lies inside the row: in the other order a click
    // on it would apply the preset. Shipped rows have no button, so a click on that spot applies
    // them.
    if (offersEditing (*row) && moreRect (*row).contains (at))
    {
        openRowMenu (*row);
        return;
    }
    if (config.apply)
        config.apply (rows()[*row].preset);
}

void TransitionPresetsPanel::openRowMenu (std::size_t index)
{
    if (! offersEditing (index))
        return;
    // The menu's actions run after this call, when the rows may have been rebuilt, so they keep
    // the preset and not the index.
    const Preset preset = rows()[index].preset;
    // A QPointer turns null when the panel is destroyed, so an action picked after that does
    // nothing.
    QPointer<TransitionPresetsPanel> self (this);
    kit::MenuEntry rename;
    rename.label = QStringLiteral ("Rename");
    rename.action = [self, preset] {
        if (self == nullptr)
            return;
        // The index is found afresh among the rows now shown. If the preset is gone or the other
        // tab is open, no rename starts.
        for (std::size_t i = 0; i < self->rows().size(); ++i)
            if (self->rows()[i].preset == preset)
                self->startRename (i);
    };
    kit::MenuEntry remove;
    remove.label = QStringLiteral ("Delete");
    remove.action = [self, preset] {
        if (self != nullptr)
            self->remove (preset);
    };
    kit::showContextMenu (menus, { rename, remove }, mapToGlobal (moreRect (index).bottomLeft()));
}

void TransitionPresetsPanel::startRename (std::size_t index)
{
    if (! offersEditing (index))
        return;
    // A rename still open is discarded, not applied. The listener goes first, so that the old
    // editor can't announce its end while it is being deleted.
    renameEnded.reset();
    delete editor;
    renaming = rows()[index].preset;
    editor = new kit::InlineTextEditor (rows()[index].name, true, this);
    editor->setFont (kit::Fonts::roboto (13));
    editor->setGeometry (rowRect (index).adjusted (8, 4, -(16 + moreSize), -4));
    editor->show();
    editor->setFocus();
    QPointer<TransitionPresetsPanel> self (this);
    // Editing ends by Return, Escape or the focus leaving; the name is taken after the event.
    renameEnded = editor->editing.listen ([self] {
        // The call is queued because finishRename drops this listener and lets go of the editor,
        // which is still in the middle of its notification. `self` is checked again inside, as the
        // panel can be destroyed before the queued call runs.
        if (self != nullptr && self->editor != nullptr && ! self->editor->editing.get())
            QMetaObject::invokeMethod (
                self.data(), [self] {
                    if (self != nullptr)
                        self->finishRename();
                },
                Qt::QueuedConnection);
    });
    connect (editor, &QLineEdit::returnPressed, this, [this] { finishRename(); });
    update();
}

void TransitionPresetsPanel::finishRename()
{
    // One edit can end by more than one route, such as Return followed by the queued call. The
    // first to arrive clears both members and later ones stop here.
    if (editor == nullptr || ! renaming)
        return;
    const QString name = editor->text().trimmed();
    const Preset preset = *renaming;
    renaming.reset();
    // Goes before hide(), since hiding a focused editor takes its focus away and would report the
    // end of editing a second time.
    renameEnded.reset();
    editor->hide();
    // Deleted later and not at once, because this can run inside the editor's own returnPressed
    // signal.
    editor->deleteLater();
    editor = nullptr;
    // Searched in customRows and not in rows(), as the tab may have changed meanwhile and only
    // user presets can be renamed.
    QString old;
    for (const auto& row : customRows)
        if (row.preset == preset)
            old = row.name;
    if (! name.isEmpty() && name != old && config.rename)
        config.rename (preset, name);
    // Needed even when the name stayed the same, so that the row's text is painted again now that
    // the editor is gone.
    refresh();
}

void TransitionPresetsPanel::remove (Preset preset)
{
    bridge::removePreset (config.library, preset);
    // The rows still hold the removed preset's handle, so they are rebuilt straight away, before a
    // click or a paint can use it.
    refresh();
}
} // namespace transitions
