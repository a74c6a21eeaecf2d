/*
 * Lays out the panel's header row and wires its two controls to one refresh callback. The selector
 * runs that callback after its own changes, while the collapse button first writes the preference
 * and then calls it, so a refresh that reads the preference finds the new value. The header keeps
 * no copy of the collapsed state and doesn't hide itself.
 */
#include "ui/editor/DecksPlaylistHeader.h"

#include "ui/bridge/UiPreferences.h"
#include "ui/editor/DefaultTransitionSelector.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace editor
{
namespace
{
    const QColor headerGrey { 0x66, 0x75, 0x79 };
    constexpr double iconSide = 20.0;

    // The collapse button: the panel's icon centred in its box; a click runs `tap`.
    class CollapseButton : public QWidget
    {
    public:
        CollapseButton (std::function<void()> onTap, QWidget* parent) : QWidget (parent), tap (std::move (onTap))
        {
            setFixedSize (DecksPlaylistHeader::collapseBoxWidth, DecksPlaylistHeader::height);
            setCursor (Qt::ArrowCursor);
        }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            const QRectF box = rect();
            // Steps back half the icon's side from the centre: in the 48 by 48 box the 20 px icon
            // covers 14 to 34 on both axes.
            kit::Icons::paint (painter, QRectF (box.center() - QPointF (iconSide / 2, iconSide / 2), QSizeF (iconSide, iconSide)),
                               DecksPlaylistHeader::collapseIcon, headerGrey);
        }
        void mouseReleaseEvent (QMouseEvent* event) override
        {
            // Qt sends the release to the widget where the button went down, even when the pointer
            // has left it, so the position test lets the user cancel by dragging away. Calling an
            // empty std::function would throw, hence the test of `tap`.
            if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && tap)
                tap();
        }

    private:
        std::function<void()> tap;
    };
} // namespace

DecksPlaylistHeader::DecksPlaylistHeader (bridge::Handle<MixHandle> mix, bridge::Handle<ClipTransitionPresetLibraryHandle> library,
                                          bridge::UiPreferences& preferences, kit::MenuHost& menus, std::function<void()> refresh,
                                          QWidget* parent)
    : QWidget (parent)
{
    setFixedHeight (height);
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (16, 0, 0, 0);
    row->setSpacing (0);

    auto* title = new QLabel (QStringLiteral ("Decks Playlist"), this);
    title->setFont (kit::Fonts::roboto (14, 500));
    QPalette palette = title->palette();
    palette.setColor (QPalette::WindowText, headerGrey);
    title->setPalette (palette);
    row->addWidget (title);
    row->addStretch (1);

    defaultTransition = new DefaultTransitionSelector (mix, library, menus, refresh, this);
    row->addWidget (defaultTransition, 0, Qt::AlignVCenter);

    // `refresh` is captured by copy because the constructor's parameter is gone by the time of a
    // click; `preferences` is captured by reference.
    collapse = new CollapseButton (
        [&preferences, refresh] {
            preferences.decksPlaylistCollapsed().write (true);
            if (refresh)
                refresh();
        },
        this);
    row->addWidget (collapse);
}
} // namespace editor
