/*
 * Builds one transition's column of title, length button, add-curve button and scrolling
 * automation list, and fills it from the engine. The constructor makes the child widgets first,
 * attaches the two menus only when a menu host is given, then starts listening for selection
 * changes and ends in refresh. refresh is the one path from engine state to the widgets: it drops
 * a transition the mix no longer holds, then passes `shown` to the title and the list and the
 * length text to the button. The menu lambdas read `shown` when they run, so they follow
 * setTransition without being attached again.
 */
#include "ui/transitions/TransitionBlockPanel.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SplitLoopCommands.h"
#include "ui/editor/EditorCommandMenu.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverWidget.h"
#include "ui/kit/MenuButton.h"
#include "ui/kit/StrokeIcon.h"
#include "ui/kit/TimeTexts.h"
#include "ui/kit/paint/PaintRoutines.h"
#include "ui/transitions/AutomationList.h"
#include "ui/transitions/TransitionMenu.h"
#include "ui/transitions/TransitionTitleButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace transitions
{
namespace
{
    const QColor lengthGrey { 0xAF, 0xB9, 0xBD };
    constexpr int lengthMinWidth = 36;
    constexpr int lengthHeight = 16;
    constexpr double chevronWidth = 6.0;

    // The transition's length on the length menu's button: bars and beats on black at half
    // opacity, a chevron after it.
    class LengthButton : public kit::HoverWidget
    {
    public:
        explicit LengthButton (QWidget* parent) : HoverWidget (parent)
        {
            setCursor (Qt::PointingHandCursor);
            setFixedHeight (lengthHeight);
        }

        // Stores the text and fits the button's width to it; the height stays as the constructor
        // set it.
        void setText (const QString& text)
        {
            shown = text;
            // Measured in the same mono 14 font that paintEvent draws with; a different font here
            // would put the chevron off the button's right padding.
            const int textWidth = QFontMetrics (kit::Fonts::mono (14)).horizontalAdvance (shown);
            // Left padding, text, gap, chevron, right padding: a 40 px text gives 4 + 40 + 4 + 6 +
            // 4 = 58 px. Texts up to 18 px wide keep the 36 px minimum.
            setFixedWidth (std::max (lengthMinWidth, 4 + textWidth + 4 + static_cast<int> (chevronWidth) + 4));
            update();
        }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            QPainterPath box;
            box.addRoundedRect (QRectF (rect()), 2, 2);
            painter.fillPath (box, QColor (0, 0, 0, 128));
            const QFont mono = kit::Fonts::mono (14);
            painter.setFont (mono);
            painter.setPen (lengthGrey);
            const int textWidth = QFontMetrics (mono).horizontalAdvance (shown);
            painter.drawText (QRectF (4, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
            // The chevron starts 4 px after the text and is 3.6 px high, so half of that, 1.8,
            // centres it: on the 16 px button it spans 6.2 to 9.8.
            kit::StrokeIcon::chevron().paint (painter, QRectF (4 + textWidth + 4, height() / 2.0 - 1.8, chevronWidth, 3.6),
                                              kit::paint::withOpacity (lengthGrey, 0.6), 1.0);
        }

    private:
        QString shown;
    };

    // A length's badge: its bars and beats centred on 171A1C, at least 32 × 16 px.
    void paintBarsBeatsBadge (QPainter& painter, const QRectF& box, const QString& text)
    {
        const QFont font = kit::Fonts::mono (11);
        // Leaves 4 px on each side of the text: 30 px of text gives 38 px, while 20 px would give
        // 28 and is raised to 32.
        const double width = std::max (32.0, QFontMetricsF (font).horizontalAdvance (text) + 8.0);
        const QRectF badge (box.center().x() - width / 2.0, box.center().y() - 8.0, width, 16.0);
        // The painter belongs to the caller, so the hint, font and pen set below are undone by
        // restore and do not leak into what it draws next.
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect (badge, 2, 2);
        painter.fillPath (shape, QColor (0x17, 0x1A, 0x1C));
        painter.setFont (font);
        painter.setPen (QColor (0x66, 0x75, 0x79));
        painter.drawText (badge, Qt::AlignCenter, text);
        painter.restore();
    }

    // Needs a transition the mix still holds, since it asks the engine straight away; refresh
    // calls it only after that check.
    double lengthOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        const auto range = MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition);
        return range.end - range.start;
    }
} // namespace

std::vector<kit::MenuEntry> effectBlockLengthMenu (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition)
{
    std::vector<kit::MenuEntry> entries;
    for (const auto& option : editing::transitionLengthOptions)
    {
        kit::MenuEntry entry;
        // Four beats count as one bar and the division is whole: 32 beats read as "8 bars". The
        // beats are rounded before dividing.
        entry.label = QStringLiteral ("Set length to %1 bars").arg (std::lround (option.beats) / 4);
        entry.iconSize = { 40, 16 };
        const QString badge = kit::barsBeatsText (option.beats);
        // Captures the text by value because the painter runs after this loop step, when `badge`
        // is gone.
        entry.leadingPainter = [badge] (QPainter& painter, const QRectF& box, const QColor&) { paintBarsBeatsBadge (painter, box, badge); };
        entry.hint = QString::fromLatin1 (option.keyHint);
        // Copies the handle and the length but refers to the editor, so the editor has to outlive
        // the menu entries.
        entry.action = [&editor, transition, length = option.beats] { editing::setTransitionLength (editor, transition, length); };
        entries.push_back (std::move (entry));
    }
    return entries;
}

TransitionBlockPanel::TransitionBlockPanel (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<MixHandle> editedMix,
                                            editing::MixEditorState& editorState, std::int64_t index, Services panelServices, QWidget* parent)
    : QWidget (parent), shown (transition), mix (editedMix), editor (editorState), laneIndex (index), services (panelServices)
{
    setFixedWidth (width);
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    auto* header = new QWidget (this);
    header->setFixedHeight (headerHeight);
    auto* row = new QHBoxLayout (header);
    row->setContentsMargins (8, 0, 8, 0);
    row->setSpacing (0);
    title = new TransitionTitleButton (editor, shown, services.presets, services.menus, header);
    row->addWidget (title);
    row->addStretch (1);
    auto* lengthView = new LengthButton (header);
    lengthAnchor = lengthView;
    row->addWidget (lengthAnchor, 0, Qt::AlignVCenter);
    row->addSpacing (menuGap);

    kit::AppButton::Options curveOptions;
    curveOptions.icon = QStringLiteral ("assets/icons/add_curve.svg");
    curveOptions.label = QStringLiteral ("Add curve");
    curveOptions.style = kit::AppButton::Style::flat;
    curveAnchor = new kit::AppButton (curveOptions, header);
    curveAnchor->setFixedHeight (20);
    row->addWidget (curveAnchor, 0, Qt::AlignVCenter);
    column->addWidget (header);

    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    list = new AutomationList (editor, shown, [this] (QPoint at) { openItemMenu (at); });
    auto* scroller = new QScrollArea (this);
    scroller->setFrameShape (QFrame::NoFrame);
    scroller->setWidgetResizable (true);
    scroller->setHorizontalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    scroller->setWidget (list);
    scroller->viewport()->setAutoFillBackground (false);
    // Has to follow setWidget, which turns the widget's background fill on; set earlier, this
    // would be overwritten and the list would paint a background of its own.
    list->setAutoFillBackground (false);
    column->addWidget (scroller, 1);

    // Without a menu host both buttons are still made and shown, but have no menu attached.
    if (services.menus != nullptr)
    {
        lengthMenu = std::make_unique<kit::MenuButton> (*services.menus, kit::MenuButton::Options { {}, QStringLiteral ("Set effect block length"),
                                                                                                     {}, alive });
        // Looks at `shown` when the entries are asked for, so a panel that has let go of its
        // transition offers an empty list instead of acting on an old handle.
        lengthMenu->attach (*lengthAnchor, [this] { return shown ? effectBlockLengthMenu (editor, shown) : std::vector<kit::MenuEntry> {}; });
        lengthAnchor->setAccessibleName (QStringLiteral ("Effect block length options"));
        curveMenu = std::make_unique<kit::MenuButton> (*services.menus, kit::MenuButton::Options { {}, QStringLiteral ("Add curve"), {}, alive });
        curveMenu->attach (*curveAnchor, [this] { return shown ? addCurveEntries (editor, mix, shown) : std::vector<kit::MenuEntry> {}; });
        curveAnchor->setAccessibleName (QStringLiteral ("Add curve menu"));
    }

    // Comes after the child widgets are made, because refresh writes to the title, the length
    // button, the curve button and the list without checking them.
    selectionListening = editor.selectionChanged.listen ([this] { refresh(); });
    refresh();
}

TransitionBlockPanel::~TransitionBlockPanel()
{
    // Stops listening first, so no selection change can call refresh on a panel half taken down.
    // The menus go next, while their anchor buttons still exist: those are child widgets, deleted
    // by QWidget's destructor after this body.
    selectionListening.reset();
    curveMenu.reset();
    lengthMenu.reset();
}

// The new transition has to be in the mix given at construction, or refresh drops it at once.
// index() keeps its constructor value.
void TransitionBlockPanel::setTransition (bridge::Handle<MixClipTransitionHandle> transition)
{
    shown = transition;
    refresh();
}

// Walks the mix's effect blocks and compares handles only. It makes no engine call on the
// transition itself, so it can be asked about one that has been removed.
bool TransitionBlockPanel::mixHoldsTransition() const
{
    const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
    for (std::int64_t i = 0; i < count; ++i)
        if (bridge::Handle<MixClipTransitionHandle> (MIXWELL_ENGINE (mix_effectBlock) (mix, i)) == shown)
            return true;
    return false;
}

void TransitionBlockPanel::refresh()
{
    // Once the mix lets go of the transition its handle names nothing: the panel lets go too.
    if (shown && ! mixHoldsTransition())
        shown = {};
    // From here `shown` is either held by the mix or empty, and the empty handle is passed on too,
    // so that the title and the list let go along with the panel.
    title->setTransition (shown);
    length = shown ? kit::barsBeatsText (lengthOf (shown)) : QString();
    // The cast holds because the constructor sets lengthAnchor to a LengthButton and nothing
    // reassigns it.
    static_cast<LengthButton*> (lengthAnchor)->setText (length);
    lengthAnchor->setVisible (static_cast<bool> (shown));
    curveAnchor->setVisible (static_cast<bool> (shown));
    list->setTransition (shown);
}

void TransitionBlockPanel::openItemMenu (QPoint globalPosition)
{
    // Needs both the menu host and the commands; with either one absent a right click opens
    // nothing.
    if (services.menus == nullptr || services.actions == nullptr)
        return;
    auto entries = editor::leadingClipboardEntries (*services.actions);
    entries.push_back (kit::MenuEntry::divider());
    auto trailing = editor::trailingEntries (*services.actions);
    // Takes just the first trailing entry and leaves the others behind, so trailingEntries has to
    // return at least one, and its first entry decides what stands under the divider.
    entries.push_back (std::move (trailing.front()));
    kit::showContextMenu (*services.menus, std::move (entries), globalPosition, alive);
}
} // namespace transitions
