#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/TimedTransition.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kit
{
class AppButton;
class DisabledWrapper;
class InlineTextEditor;
class MenuHost;
}

namespace transitions
{
/** The presets of the transition editors, in two tabs: "Common" (the shipped presets, which the
    engine marks as factory ones) and "Custom" (the user's), each the presets of the library that
    pass the filter, in the library's order, one row 32 high each. A row shows the preset's name
    and is marked while its id is the current preset's and the transition is not dirty; a click
    applies it. A custom row also offers, through its ellipsis, "Rename" (an editor in the row;
    the new name goes to the rename action) and "Delete" (the preset leaves the engine's library
    and the panel reads the library again). A shipped row offers applying alone: the shipped
    files are the app's, and renaming or deleting one would move a file out of the assets. An
    empty tab says "No presets". The add button (plus icon) beside the tabs runs the add action
    and then, 300 ms later, shows "Custom"; when adding is not allowed it is drawn at a third of
    its opacity and takes no pointer. GUI thread; the menu host outlives the panel. */
class TransitionPresetsPanel : public QWidget
{
public:
    using Preset = bridge::Handle<ClipTransitionPresetHandle>;

    enum class Tab
    {
        common,
        custom
    };

    static constexpr int tabsHeight = 32;
    static constexpr int rowHeight = 32;
    static constexpr double switchDelayMs = 300.0;
    static constexpr const char* plusIcon = "assets/icons/plus.svg";

    struct Config
    {
        bridge::Handle<ClipTransitionPresetLibraryHandle> library;
        /** Keeps the presets that fit the transition; all of them when not given. */
        std::function<bool (Preset)> filter;
        QString currentPresetId;
        bool dirty = false;
        bool canAdd = true;
        std::function<void (Preset)> apply;
        std::function<void (Preset, const QString& newName)> rename;
        std::function<void()> add;
        Tab initialTab = Tab::common;
    };

    /** One shown row. */
    struct Row
    {
        Preset preset;
        QString name;
        QString id;
        bool factory = false;
        bool selected = false;
    };

    TransitionPresetsPanel (kit::MenuHost& menus, Config config, QWidget* parent = nullptr);
    ~TransitionPresetsPanel() override;

    /** New values from the editor (the current preset, the dirty flag, what the actions do);
        the rows are read again. The shown tab stays. */
    void reconfigure (Config config);
    /** Reads the library again. */
    void refresh();

    Tab tab() const noexcept { return shownTab; }
    void showTab (Tab tab);

    /** The rows of the tab shown now. */
    const std::vector<Row>& rows() const noexcept { return tab() == Tab::common ? commonRows : customRows; }
    const std::vector<Row>& rowsOf (Tab tab) const noexcept { return tab == Tab::common ? commonRows : customRows; }
    /** Whether row `index` of the shown tab offers renaming and deleting. */
    bool offersEditing (std::size_t index) const;

    // Where things lie, in the panel's coordinates.
    QRect tabRect (Tab tab) const;
    QRect rowRect (std::size_t index) const;
    QRect moreRect (std::size_t index) const;
    kit::AppButton& addButton() const noexcept { return *adder; }
    kit::DisabledWrapper& addWrapper() const noexcept { return *addHolder; }
    /** The row editor while a rename is open. */
    kit::InlineTextEditor* renameEditor() const noexcept { return editor; }

    /** Opens a row's menu at its ellipsis, as a click there does. */
    void openRowMenu (std::size_t index);
    /** Starts renaming row `index` of the shown tab (custom rows only). */
    void startRename (std::size_t index);

    QSize sizeHint() const override { return { 280, tabsHeight + 6 * rowHeight }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseMoveEvent (QMouseEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;
    void leaveEvent (QEvent*) override;
    void resizeEvent (QResizeEvent*) override;

private:
    std::optional<std::size_t> rowAt (QPoint point) const;
    void finishRename();
    void remove (Preset preset);

    kit::MenuHost& menus;
    Config config;
    Tab shownTab;
    std::vector<Row> commonRows;
    std::vector<Row> customRows;
    std::optional<std::size_t> hoveredRow;
    kit::AppButton* adder;
    kit::DisabledWrapper* addHolder;
    kit::InlineTextEditor* editor = nullptr;
    std::optional<Preset> renaming;
    kit::Listening renameEnded;
    kit::TimedTransition switchToCustom;
};

/** Reads the presets of `library` that pass `filter`, split by kind, marked against `currentId`
    unless `dirty`. */
void readPresetRows (bridge::Handle<ClipTransitionPresetLibraryHandle> library, const std::function<bool (TransitionPresetsPanel::Preset)>& filter,
                     const QString& currentId, bool dirty, std::vector<TransitionPresetsPanel::Row>& common,
                     std::vector<TransitionPresetsPanel::Row>& custom);
} // namespace transitions
