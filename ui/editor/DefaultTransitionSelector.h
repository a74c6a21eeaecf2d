#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HoverWidget.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kit
{
class MenuHost;
class MenuEntry;
}

namespace editor
{
/** The mix's default transition, which the transitions it makes take: the preset (its name on
    the anchor, "Empty transition" when no preset of the library has the stored id) and the
    length (bars and beats in the length box at the right end). A click on the length box opens
    the length menu, a click elsewhere the preset menu; each shows its tooltip after the pointer
    rests 1 s. A choice is one undo step of its own (the mix's setters write through the undo
    history and would otherwise join whatever step is open), then the refresh runs. GUI thread;
    the menu host outlives the selector. */
class DefaultTransitionSelector : public kit::HoverWidget
{
public:
    static constexpr int width = 240;
    static constexpr int height = 32;
    static constexpr const char* emptyName = "Empty transition";

    DefaultTransitionSelector (bridge::Handle<MixHandle> mix, bridge::Handle<ClipTransitionPresetLibraryHandle> library,
                               kit::MenuHost& menus, std::function<void()> refresh, QWidget* parent = nullptr);

    /** Reads the stored preset and length again. */
    void rebuild();

    const QString& shownName() const noexcept { return name; }
    const QString& shownLength() const noexcept { return lengthText; }
    /** The length box, in the selector's coordinates. */
    QRect lengthBox() const;

    /** The menus' rows, as the clicks open them. */
    std::vector<kit::MenuEntry> presetEntries();
    std::vector<kit::MenuEntry> lengthEntries();

    QSize sizeHint() const override { return { width, height }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    void storePreset (const QString& id);
    void storeLength (int beats);

    bridge::Handle<MixHandle> mix;
    bridge::Handle<ClipTransitionPresetLibraryHandle> library;
    kit::MenuHost& menus;
    std::function<void()> refresh;
    QString storedId;
    QString name;
    QString lengthText;
    QWidget* lengthArea;
    std::shared_ptr<int> alive = std::make_shared<int> (0);
};
} // namespace editor
