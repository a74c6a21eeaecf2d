/*
 * Draws the transitions of a mix as rows in one child widget that the scroll area moves about.
 * refresh() copies handles and titles into the list's rows and sizes that child; painting and
 * pointer handling then work from those copies without asking the engine. The child keeps no state
 * beyond a reference to its list, where the hovered index lives too. Changes in the mix show only
 * after another refresh().
 */
#include "ui/library/TransitionNameList.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/transitions/TransitionTitle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace library
{
namespace
{
    const QColor hoverColour (0x2F, 0x36, 0x3A);
    const QColor textColour (0xCA, 0xD4, 0xD7);
    constexpr int iconSize = 14;
    constexpr int padding = 8;
} // namespace

class TransitionNameList::Rows : public QWidget
{
public:
    explicit Rows (TransitionNameList& owner) : QWidget (&owner), list (owner) { setMouseTracking (true); }

protected:
    void paintEvent (QPaintEvent*) override
    {
        // The text gets what the icon and three paddings leave: 400 - 24 - 14 = 362 pixels,
        // starting at x = 30.
        QPainter painter (this);
        painter.setFont (kit::Fonts::roboto (13));
        for (int i = 0; i < list.rowCount(); ++i)
        {
            const QRect row = rowRect (i);
            if (list.hovered == i)
                painter.fillRect (row, hoverColour);
            const QRect iconBox (padding, row.top() + (rowHeight - iconSize) / 2, iconSize, iconSize);
            kit::Icons::paint (painter, iconBox, QString::fromLatin1 (icon), textColour);
            painter.setPen (textColour);
            painter.drawText (row.adjusted (padding * 2 + iconSize, 0, -padding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              painter.fontMetrics().elidedText (list.rowText (i), Qt::ElideRight, row.width() - padding * 3 - iconSize));
        }
    }

    void mouseMoveEvent (QMouseEvent* event) override { hover (rowAt (event->position().toPoint())); }
    void leaveEvent (QEvent*) override { hover (std::nullopt); }

    void mouseReleaseEvent (QMouseEvent* event) override
    {
        // The row under the release counts, not the one where the button went down.
        const auto row = rowAt (event->position().toPoint());
        if (event->button() == Qt::LeftButton && row && list.select)
            list.select (list.rows[static_cast<std::size_t> (*row)].transition);
    }

private:
    std::optional<int> rowAt (QPoint at) const
    {
        const int index = at.y() / rowHeight;
        // Integer division rounds towards zero, so y = -5 would give row 0; the sign needs its own
        // check. The space below the last row of a short list yields no row.
        if (at.y() < 0 || index >= list.rowCount())
            return std::nullopt;
        return index;
    }

    void hover (std::optional<int> row)
    {
        // Pointer moves within one row end here, without a repaint.
        if (row == list.hovered)
            return;
        list.hovered = row;
        update();
    }

    TransitionNameList& list;
};

TransitionNameList::TransitionNameList (bridge::Handle<MixHandle> shownMix, Select onSelect, QWidget* parent)
    : QScrollArea (parent), mix (shownMix), select (std::move (onSelect))
{
    setFixedSize (listWidth, listHeight);
    setFrameShape (QFrame::NoFrame);
    setHorizontalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground (false);
    // The content must exist before refresh(), which resizes it.
    content = new Rows (*this);
    setWidget (content);
    refresh();
}

TransitionNameList::~TransitionNameList() = default;

void TransitionNameList::refresh()
{
    rows.clear();
    // The old index could point past the end of the new rows.
    hovered.reset();
    if (! mix.isNull())
    {
        const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
        for (std::int64_t i = 0; i < count; ++i)
        {
            const bridge::Handle<MixClipTransitionHandle> transition (MIXWELL_ENGINE (mix_effectBlock) (mix, i));
            // Null blocks are left out, so row numbers can differ from block numbers: if block 1
            // of three is null, row 1 shows block 2. Hence each row keeps its own handle.
            if (! transition.isNull())
                rows.push_back ({ transition, transitions::transitionBlockTitle (transition) });
        }
    }
    // Eight rows need 224 pixels and still fill the 240 of the list; nine need 252 and scroll.
    content->resize (listWidth, std::max (listHeight, rowCount() * rowHeight));
    content->update();
}
} // namespace library
