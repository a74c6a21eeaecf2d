/*
 * Shows the mix's stored default transition in one painted box and opens one of two menus from it.
 * `rebuild` reads the preset id and the length from the engine into cached members, which
 * painting, hit testing and the menu's check mark then use, so a change made elsewhere shows only
 * after the next `rebuild`. A menu choice goes to `storePreset` or `storeLength`, which write to
 * the mix and run the refresh callback; neither calls `rebuild` itself. Menu actions watch
 * `alive`, which ends with the selector.
 */
#include "ui/editor/DefaultTransitionSelector.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/bridge/EngineText.h"
#include "ui/editing/SplitLoopCommands.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/MenuHost.h"
#include "ui/kit/StrokeIcon.h"
#include "ui/kit/TimeTexts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    const QColor ground { 0x17, 0x1A, 0x1C };
    const QColor hoveredGround { 0x85, 0x94, 0x9C, 17 }; // 0.067
    const QColor light { 0xE3, 0xE8, 0xEA };
    const QColor grey { 0x85, 0x94, 0x9C };
    const QColor nameGrey { 0xAF, 0xB9, 0xBD };
    constexpr int lengthBoxHeight = 16;
    constexpr int lengthBoxMinWidth = 36;
    constexpr double chevronWidth = 10.0;

    bool hasTag (const std::vector<QString>& tags, const char* tag)
    {
        return std::find (tags.begin(), tags.end(), QLatin1String (tag)) != tags.end();
    }

    // The crossfade shape, as the preset menu's entries lead with it.
    void paintCrossfade (QPainter& painter, const QRectF& box, const QColor& colour)
    {
        kit::StrokeIcon::crossfade().paint (painter, box, colour, 1.0);
    }

    // A length badge: bars and beats on black at half opacity.
    void paintBadge (QPainter& painter, const QRectF& box, const QString& text)
    {
        QPainterPath shape;
        shape.addRoundedRect (box, 2, 2);
        painter.fillPath (shape, QColor (0, 0, 0, 128));
        painter.setFont (kit::Fonts::mono (12));
        painter.setPen (nameGrey);
        painter.drawText (box, Qt::AlignCenter, text);
    }

    // Adds 4 px before the text, 4 px between text and chevron, the 6 px chevron and 4 px after
    // it: a 30 px text gives 48 px. Texts of 18 px or less get the 36 px minimum. The font must
    // stay the one `paintEvent` draws the length with, or text and box no longer match.
    int lengthBoxWidth (const QString& text)
    {
        const int textWidth = QFontMetrics (kit::Fonts::mono (14)).horizontalAdvance (text);
        return std::max (lengthBoxMinWidth, 4 + textWidth + 4 + static_cast<int> (chevronWidth * 0.6) + 4);
    }
} // namespace

DefaultTransitionSelector::DefaultTransitionSelector (bridge::Handle<MixHandle> edited, bridge::Handle<ClipTransitionPresetLibraryHandle> presets,
                                                      kit::MenuHost& menuHost, std::function<void()> onRefresh, QWidget* parent)
    : HoverWidget (parent), mix (edited), library (presets), menus (menuHost), refresh (std::move (onRefresh)),
      lengthArea (new QWidget (this))
{
    setFixedSize (width, height);
    // The length box's area carries its own tooltip; it paints nothing, and its clicks pass on
    // to the selector, which opens the length menu for them.
    new kit::DelayedToolTip (*this, QStringLiteral ("Default transition preset"));
    new kit::DelayedToolTip (*lengthArea, QStringLiteral ("Transition length options"));
    // Fills the cached texts and gives `lengthArea` its first real geometry, which depends on the
    // length text.
    rebuild();
}

void DefaultTransitionSelector::rebuild()
{
    storedId = bridge::EngineText (MIXWELL_ENGINE (mix_defaultTransitionPresetId) (mix));
    // The empty name stays unless a preset matches, so a null library, an empty id and an id that
    // isn't in the library all show the same label. `storedId` keeps the unmatched id all the
    // same.
    name = QString::fromLatin1 (emptyName);
    if (! storedId.isEmpty() && ! library.isNull())
        for (const auto preset : bridge::presets (library))
            if (bridge::presetId (preset) == storedId)
            {
                name = bridge::presetName (preset);
                break;
            }
    lengthText = kit::barsBeatsText (MIXWELL_ENGINE (mix_defaultTransitionLength) (mix));
    // The box grows and shrinks with its text, so the tooltip's area has to be placed again after
    // each read.
    lengthArea->setGeometry (lengthBox());
    update();
}

QRect DefaultTransitionSelector::lengthBox() const
{
    const int boxWidth = lengthBoxWidth (lengthText);
    // The right edge stays 8 px inside the selector and the box grows to the left: a 36 px box
    // starts at x = 240 - 8 - 36 = 196 and y = (32 - 16) / 2 = 8.
    return { width - 8 - boxWidth, (height - lengthBoxHeight) / 2, boxWidth, lengthBoxHeight };
}

std::vector<kit::MenuEntry> DefaultTransitionSelector::presetEntries()
{
    // The actions hold `alive` weakly: one that runs after the selector is gone finds it expired
    // and doesn't touch `this`.
    std::weak_ptr<int> owner = alive;
    std::vector<kit::MenuEntry> entries { kit::MenuEntry::header (QStringLiteral ("Default transition preset")) };
    const auto add = [&] (const QString& label, const QString& id) {
        kit::MenuEntry entry;
        entry.label = label;
        entry.iconSize = { 26, 12 };
        entry.leadingPainter = paintCrossfade;
        entry.checkable = true;
        entry.mark = kit::MenuEntry::Mark::checkMark;
        // Compares with the id of the last `rebuild`. No row is checked when the stored preset
        // isn't among those offered; the empty row is checked when the stored id is empty, since
        // Qt treats a null and an empty string as equal.
        entry.checked = id == storedId;
        entry.action = [this, owner, id] {
            if (! owner.expired())
                storePreset (id);
        };
        entries.push_back (std::move (entry));
    };
    if (! library.isNull())
        for (const auto preset : bridge::presets (library))
        {
            // Offers only factory presets that have no length of their own and carry both tags.
            // `rebuild` looks names up without this filter, so the anchor can show a preset that
            // has no row here.
            if (! bridge::isFactory (preset) || bridge::hasLength (preset))
                continue;
            const auto tags = bridge::presetTags (preset);
            if (hasTag (tags, "intro") && hasTag (tags, "outro"))
                add (bridge::presetName (preset), bridge::presetId (preset));
        }
    // Added outside the library test, so this row is there even with a null library. Choosing it
    // stores an empty id, which `rebuild` shows as the empty name.
    add (QString::fromLatin1 (emptyName), QString());
    return entries;
}

std::vector<kit::MenuEntry> DefaultTransitionSelector::lengthEntries()
{
    std::weak_ptr<int> owner = alive;
    std::vector<kit::MenuEntry> entries { kit::MenuEntry::header (QStringLiteral ("Set default transition length")) };
    for (const auto& option : editing::transitionLengthOptions)
    {
        // The stored length and the label use whole beats, four to a bar: 16.0 beats become 16 and
        // read as 4 bars. The badge is made from the unrounded value.
        const int beats = static_cast<int> (std::lround (option.beats));
        kit::MenuEntry entry;
        entry.label = QStringLiteral ("Set length to %1 bars").arg (beats / 4);
        entry.iconSize = { 36, 16 };
        const QString badge = kit::barsBeatsText (option.beats);
        // The badge text is captured by value because the painter runs after this loop iteration
        // has ended.
        entry.leadingPainter = [badge] (QPainter& painter, const QRectF& box, const QColor&) { paintBadge (painter, box, badge); };
        entry.action = [this, owner, beats] {
            if (! owner.expired())
                storeLength (beats);
        };
        entries.push_back (std::move (entry));
    }
    return entries;
}

void DefaultTransitionSelector::storePreset (const QString& id)
{
    // The transaction has to be opened before the write; opened after it, it would leave the write
    // in the earlier undo step. The refresh comes last so that it reads the new preset.
    MIXWELL_ENGINE (mix_beginNewTransaction) (mix, "");
    MIXWELL_ENGINE (mix_setDefaultTransitionPresetId) (mix, id);
    if (refresh)
        refresh();
}

// Keeps the order of `storePreset`: new transaction, write, then refresh.
void DefaultTransitionSelector::storeLength (int beats)
{
    MIXWELL_ENGINE (mix_beginNewTransaction) (mix, "");
    MIXWELL_ENGINE (mix_setDefaultTransitionLength) (mix, beats);
    if (refresh)
        refresh();
}

void DefaultTransitionSelector::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (QRectF (rect()), 4, 4);
    painter.fillPath (box, hovered() ? hoveredGround : ground);

    double left = 12;
    const QRectF chevron (left, (height - 6) / 2.0, chevronWidth, 6);
    kit::StrokeIcon::chevron().paint (painter, chevron, hovered() ? light : grey, 1.5);
    // The chevron covers x = 12 to 22, so the title starts at 34.
    left = chevron.right() + 12;

    const QRect length = lengthBox();
    QFont font = kit::Fonts::flex (14, 250, 90);
    painter.setFont (font);
    painter.setPen (hovered() ? light : nameGrey);
    // The title ends 8 px before the length box: with a 36 px box it gets 196 - 34 - 8 = 154 px
    // and is elided beyond that. The lower bound of 0 keeps a very wide length text from making
    // the width negative.
    const QRectF title (left, 0, std::max (0.0, length.left() - left - 8), height);
    painter.drawText (title, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF (font).elidedText (name, Qt::ElideRight, title.width()));

    QPainterPath lengthShape;
    lengthShape.addRoundedRect (QRectF (length), 2, 2);
    painter.fillPath (lengthShape, QColor (0, 0, 0, 128));
    const QFont mono = kit::Fonts::mono (14);
    painter.setFont (mono);
    painter.setPen (nameGrey);
    const int textWidth = QFontMetrics (mono).horizontalAdvance (lengthText);
    // The text sits 2 px above the box's centre.
    painter.drawText (QRectF (length.left() + 4, length.top() - 2, textWidth, length.height()), Qt::AlignLeft | Qt::AlignVCenter, lengthText);
    const double small = chevronWidth * 0.6;
    // The small chevron is 6 px wide and 3.6 px high; lifting it by 1.8 px, half its height,
    // centres it on the box. It follows the text rather than the box's right edge, so a short text
    // in a box of minimum width leaves the spare room to its right.
    kit::StrokeIcon::chevron().paint (painter, QRectF (length.left() + 4 + textWidth + 4, length.center().y() - small * 0.3, small, small * 0.6),
                                      grey, 1.0);
}

void DefaultTransitionSelector::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return;
    // The position is in the selector's coordinates even for a release passed up from
    // `lengthArea`, because Qt maps it to the parent, so one test against `lengthBox` tells the
    // two menus apart.
    const bool onLength = lengthBox().contains (event->position().toPoint());
    const auto at = mapToGlobal (onLength ? lengthBox().bottomLeft() : rect().bottomLeft());
    // The rows are built at the click, so they list the library's presets as they are now, under
    // the part that was clicked.
    menus.open (kit::MenuModel (onLength ? lengthEntries() : presetEntries(), alive), at);
}
} // namespace editor
