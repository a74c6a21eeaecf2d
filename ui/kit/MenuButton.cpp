/*
 * Turns a left click on an anchor widget into opening or closing a single menu. `attach` puts an
 * event filter on the anchor; a click there records the anchor's screen area, asks for the entries
 * and passes them to `anchorClicked`, which closes the menu named by `token` or builds a MenuModel
 * and hands it to the host.
 */
#include "ui/kit/MenuButton.h"

#include "ui/kit/DelayedToolTip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kit
{
namespace
{
    // Hears the anchor's left clicks (a release over it) and hands them on.
    class AnchorClicks : public QObject
    {
    public:
        AnchorClicks (QWidget& anchorWidget, std::function<void()> clickedAction)
            : QObject (&anchorWidget), anchor (anchorWidget), clicked (std::move (clickedAction))
        {
            anchor.installEventFilter (this);
        }

    protected:
        bool eventFilter (QObject* watched, QEvent* event) override
        {
            if (watched == &anchor && event->type() == QEvent::MouseButtonRelease)
            {
                const auto* release = static_cast<QMouseEvent*> (event);
                if (release->button() == Qt::LeftButton && anchor.rect().contains (release->position().toPoint()))
                    clicked();
            }
            // Never consumed, so the anchor still gets its own release.
            return false;
        }

    private:
        QWidget& anchor;
        std::function<void()> clicked;
    };
} // namespace

MenuButton::MenuButton (MenuHost& menuHost, Options menuOptions)
    : host (menuHost),
      options (std::move (menuOptions))
{
}

MenuButton::~MenuButton()
{
    // The filter's lambda holds `this`, and the filter belongs to the anchor, which may live
    // longer than the button.
    detach();
}

void MenuButton::detach()
{
    // Once the anchor has deleted its child filter the QPointer reads null, and deleting null does
    // nothing.
    delete clicks.data();
    delete tip.data();
}

void MenuButton::attach (QWidget& anchor, std::function<std::vector<MenuEntry>()> entries)
{
    detach();
    tip = new DelayedToolTip (anchor, options.toolTip);
    // Copied before `entries` is moved into the lambda below; refreshes use this copy.
    source = entries;
    clicks = new AnchorClicks (anchor, [this, &anchor, entries = std::move (entries)] {
        anchorArea = QRect (anchor.mapToGlobal (QPoint (0, 0)), anchor.size());
        anchorClicked (anchor.mapToGlobal (QPoint (0, anchor.height())), entries ? entries() : std::vector<MenuEntry> {});
    });
}

void MenuButton::anchorClicked (QPoint anchorBottomLeft, std::vector<MenuEntry> entries)
{
    if (isOpen())
    {
        host.close (*token);
        token.reset();
        return;
    }

    if (! options.header.isEmpty())
        entries.insert (entries.begin(), MenuEntry::header (options.header));

    MenuModel menu (std::move (entries), options.owner);
    // Captures copies rather than `this`, so the menu can refresh after the button ended. The
    // refreshed rows replace the old ones entirely, so the header has to be put in front again.
    if (source)
        menu.setRefresh ([source = source, header = options.header] {
            auto rows = source();
            if (! header.isEmpty())
                rows.insert (rows.begin(), MenuEntry::header (header));
            return rows;
        });
    menu.setAnchorArea (anchorArea);
    token = host.open (std::move (menu), anchorBottomLeft + options.offset);
}

DelayedToolTip* MenuButton::anchorToolTip() const
{
    return tip.data();
}

bool MenuButton::isOpen() const
{
    // A menu that closed by itself leaves its token behind; the host then answers false and the
    // next click opens anew.
    return token && host.isOpen (*token);
}
} // namespace kit
