#pragma once

#include "ui/kit/CanvasElement.h"
#include "ui/kit/HoverFlags.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit
{
/** An area that rebuilds its content with a hovered flag: set when the pointer enters, cleared
    when it leaves, each change told to `onHoverChanged` and followed by a rebuild.

    Widget form: the builder makes the content widget (owned by the area, filling it); an
    opaque area takes the presses over it, a see-through one passes them on to its parent. The
    cursor is the given one, or the parent's when none is given. GUI thread. */
class HoverBuilder : public QWidget
{
public:
    struct Settings
    {
        std::function<QWidget* (QWidget* parent, bool hovered)> builder;
        std::optional<Qt::CursorShape> cursor;
        std::function<void (bool hovered)> onHoverChanged;
        bool opaque = false;
    };

    explicit HoverBuilder (Settings settings, QWidget* parent = nullptr);

    bool isHovered() const noexcept { return hovered; }
    QWidget* content() const noexcept { return built.data(); }

    /** The canvas form, keyed `key` over `rect`: its children are `builder` (hovered) with the
        flag read from `flags`, topped by a see-through watcher ("<key>.hover") that takes the
        hover and sets the flag. The watcher passes every press on; `opaque` makes the area's
        own element hide what lies below it. */
    static CanvasElement element (std::string key, QRectF rect, HoverFlags& flags,
                                  const std::function<std::vector<CanvasElement> (bool hovered)>& builder,
                                  std::optional<Qt::CursorShape> cursor = {}, std::function<void (bool)> onHoverChanged = {},
                                  bool opaque = false);

    /** The key of the canvas form's watcher. */
    static std::string watcherKey (const std::string& key) { return key + ".hover"; }

protected:
    void enterEvent (QEnterEvent* event) override;
    void leaveEvent (QEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void resizeEvent (QResizeEvent* event) override;

private:
    void setHovered (bool isHovered);
    void rebuild();

    Settings settings;
    QPointer<QWidget> built;
    bool hovered = false;
};
} // namespace kit
