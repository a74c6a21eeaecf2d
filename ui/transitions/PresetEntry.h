#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HoverWidget.h"
#include "ui/kit/Notifier.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kit
{
class InlineTextEditor;
class MenuHost;
}

namespace transitions
{
/** One transition preset in a list the user picks from: its shape (by its tags), its name and,
    when it has one, its length in bars and beats. A click chooses it. A preset of the user's
    own (not a factory one) offers, on a right click, "Rename..." and "Delete"; renaming turns
    the row into a field holding the name, all of it selected. Enter hands a new name to the
    rename callback; an unchanged or blank name renames nothing, since the engine would number
    a taken name, the preset's own too ("My Effect Block (2)"), and so change its id under the
    transitions that name it. Escape or the focus leaving drops the text. GUI thread; the menu
    host outlives the entry. */
class PresetEntry : public kit::HoverWidget
{
public:
    using Preset = bridge::Handle<ClipTransitionPresetHandle>;

    static constexpr int height = 32;
    static constexpr const char* renameLabel = "Rename...";
    static constexpr const char* deleteLabel = "Delete";

    struct Callbacks
    {
        std::function<void()> choose;
        std::function<void (const QString& newName)> rename;
        std::function<void()> remove;
    };

    PresetEntry (kit::MenuHost& menus, Preset preset, bool selected, Callbacks callbacks, QWidget* parent = nullptr);
    ~PresetEntry() override;

    Preset preset() const noexcept { return shown; }
    const QString& name() const noexcept { return presetName; }
    bool isFactory() const noexcept { return factory; }
    /** Shows the entry highlighted: its options menu is open. */
    bool highlighted() const;

    /** Turns the entry into its rename field (a user preset only). */
    void startRename();
    /** The field while renaming, else null. */
    kit::InlineTextEditor* renameField() const noexcept { return field; }

    QSize sizeHint() const override { return { 280, height }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;
    void resizeEvent (QResizeEvent*) override;

private:
    void openOptions (QPoint globalPosition);
    void endRename (bool submit);

    kit::MenuHost& menus;
    Preset shown;
    bool selected;
    Callbacks callbacks;
    QString presetName;
    bool factory = true;
    std::optional<double> length;
    std::vector<QString> tags;
    std::optional<int> optionsMenu;
    kit::InlineTextEditor* field = nullptr;
    kit::Listening fieldEnded;
    std::shared_ptr<int> alive = std::make_shared<int> (0);
};
} // namespace transitions
