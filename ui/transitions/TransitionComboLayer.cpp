/*
 * Draws a box over each on-screen combo of lanes 0 and 1 and answers presses on it.
 * `placeComboBoxes` finds the combos and has a `ComboHeader` turn each into a tree of elements:
 * the box, its header and, at times, a dropdown. A press on the header goes to `activateCombo`,
 * one on the dropdown to `togglePicker`. The elements are built anew each time, so what must last
 * between builds lives in the canvas: the hover by header key, and the open picker with the
 * `comboKey` it belongs to. Changes to the picker end in `canvas.rebuild()`, which lets the
 * elements read that state again.
 */
#include "ui/transitions/TransitionComboLayer.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/MixItemSelection.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/PopupPanel.h"
#include "ui/kit/StrokeIcon.h"
#include "ui/transitions/TransitionCanvasState.h"
#include "ui/transitions/TransitionPair.h"
#include "ui/transitions/TransitionPresetsPanel.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace transitions
{
namespace
{
    const QColor titleColour { 0xAF, 0xB9, 0xBD };
    const QColor hoveredTitleColour { 0xE3, 0xE8, 0xEA };
    const QColor chevronColour { 0xAF, 0xB9, 0xBD };

    bool hasTag (TransitionPresetsPanel::Preset preset, const char* tag)
    {
        const auto tags = bridge::presetTags (preset);
        return std::find (tags.begin(), tags.end(), QLatin1String (tag)) != tags.end();
    }

    void paintBox (QPainter& painter, const QRectF& box)
    {
        QLinearGradient gradient (box.topLeft(), box.bottomLeft());
        // The middle stop as a fraction of the height, 44 px above the bottom: a box 176 px high
        // gives (176 - 44) / 176 = 0.75. A box of 44 px or less gives 0, where the middle colour
        // replaces the clear one set at the same position.
        const double turn = box.height() > 0.0 ? std::clamp ((box.height() - 44.0) / box.height(), 0.0, 1.0) : 0.0;
        gradient.setColorAt (0.0, QColor (0x24, 0x34, 0x3C, 0));
        gradient.setColorAt (turn, QColor (0x24, 0x34, 0x3C, 26));
        gradient.setColorAt (1.0, QColor (0x87, 0x8E, 0x92, 26));
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        painter.setPen (Qt::NoPen);
        painter.setBrush (gradient);
        painter.drawRoundedRect (box, 6.0, 6.0);
        painter.restore();
    }

    // Closes whatever picker is held, then opens one for `key` unless the closed one was already
    // for that key. So a press on another combo's dropdown moves the picker there in one go.
    void togglePicker (editor::CanvasState& canvas, const TransitionCombo& combo, const std::string& key, QPointF at)
    {
        auto& state = transitionStateOf (canvas);
        if (state.picker != nullptr)
        {
            // Compared before the key is cleared below, or every press would count as one on
            // another combo.
            const bool same = state.pickerKey == key;
            state.picker.reset();
            state.pickerKey.clear();
            canvas.rebuild();
            if (same)
                return;
        }
        if (canvas.menus == nullptr)
            return;
        TransitionPresetsPanel::Config config;
        config.library = bridge::presetLibraryHandle();
        // Offers only presets that carry both tags, since a choice is applied to a combo as a
        // whole.
        config.filter = [] (TransitionPresetsPanel::Preset preset) { return hasTag (preset, "intro") && hasTag (preset, "outro"); };
        // The combo's pair: its outgoing song's last transition and its incoming song's first.
        const auto range = combo.range();
        const auto pair = TransitionPair::atClipEnd (range.start, range.end, combo.outro, combo.intro);
        config.currentPresetId = pair.presetHint().value_or (QString());
        config.canAdd = pair.canSave();
        // The callbacks run after this function has returned, so they hold copies of the pair, the
        // combo and the library handle; only the canvas is held by reference and must outlive the
        // picker.
        config.add = [pair, library = config.library] { pair.save (library); };
        config.rename = [&canvas, pair] (TransitionPresetsPanel::Preset preset, const QString& name) {
            if (pair.rename (preset, name))
                canvas.rebuild();
        };
        config.apply = [&canvas, combo] (TransitionPresetsPanel::Preset preset) {
            auto& held = transitionStateOf (canvas);
            applyPresetToCombo (canvas.editor, combo, preset);
            // Closed after the choice has run: the panel is its caller.
            if (held.picker != nullptr)
                held.picker->hide();
            canvas.rebuild();
        };
        auto* list = new TransitionPresetsPanel (*canvas.menus, std::move (config));
        state.picker = std::make_unique<kit::PopupPanel> (list, QSize (400, 240));
        state.pickerKey = key;
        // Only the key is cleared here, which is enough for `element` to treat the picker as
        // closed. The panel object stays until the next toggle, which finds it under an empty key,
        // drops it and goes on to open a new one.
        state.picker->onClosed = [&canvas] {
            auto& held = transitionStateOf (canvas);
            held.pickerKey.clear();
            canvas.rebuild();
        };
        // `at` is in canvas content coordinates, while the popup is placed in global ones.
        state.picker->showAt (canvas.globalFromContent (at).toPoint());
        // Comes after the key is set, so the new elements see the picker as theirs and keep the
        // dropdown shown.
        canvas.rebuild();
    }
} // namespace

// Hover and picker state are looked up by this key after a rebuild, so it is made from the two
// songs and not from the combo's place in the list.
std::string comboKey (const TransitionCombo& combo)
{
    return "TransitionCombo_" + std::to_string (editor::groupKey (combo.outgoing)) + "_" + std::to_string (editor::groupKey (combo.incoming));
}

void activateCombo (editor::CanvasState& canvas, const TransitionCombo& combo)
{
    auto& editor = canvas.editor;
    // Cleared first because the outro is added and does not replace: in a combo without an intro
    // it would otherwise join whatever was selected before.
    editor.clearSelection();
    if (combo.intro)
        editor::selectMixItem (editor, editing::EditItem::ofClipTransition (combo.intro), {});
    if (combo.outro)
        editor::selectMixItem (editor, editing::EditItem::ofClipTransition (combo.outro), Qt::ControlModifier);
}

kit::CanvasElement ComboHeader::element (editor::CanvasState& canvas, const std::string& key, QRectF box) const
{
    kit::CanvasElement view;
    view.key = key;
    view.rect = box;
    view.hit = kit::HitKind::passThrough;
    view.paint = [] (QPainter& painter, const kit::CanvasElement& self) { paintBox (painter, self.rect); };

    // Lies along the bottom, 4 px in from each side: a box 200 px wide gives a header of 192 px. A
    // box narrower than 8 px gets a width of 0 instead of a negative one.
    const QRectF headerRect (box.left() + 4.0, box.bottom() - height, std::max (0.0, box.width() - 8.0), height);
    const auto headerKey = key + ".header";
    // Read once per build and copied into the paint function, so a changed hover shows only on
    // elements built after it.
    const bool hovered = canvas.hover.isHovered (headerKey);
    const auto& state = transitionStateOf (canvas);
    const bool pickerOpen = state.picker != nullptr && state.pickerKey == key;

    kit::CanvasElement header;
    header.key = headerKey;
    header.rect = headerRect;
    header.hit = kit::HitKind::opaque;
    header.takesHover = true;
    header.onHover = [&canvas, headerKey] (bool on) { canvas.hover.set (headerKey, on); };
    header.paint = [title = comboTitle (combo), hovered] (QPainter& painter, const kit::CanvasElement& self) {
        painter.save();
        const QFont font = kit::Fonts::flex (14.0, 250, 90);
        painter.setFont (font);
        painter.setPen (hovered ? hoveredTitleColour : titleColour);
        painter.drawText (self.rect, Qt::AlignCenter, QFontMetricsF (font).elidedText (title, Qt::ElideRight, self.rect.width()));
        painter.restore();
    };
    // Copies the combo instead of capturing `this`: `placeComboBoxes` makes each `ComboHeader` as
    // a local that is gone before any press arrives.
    header.onPointer = [&canvas, combo = combo] (const kit::CanvasPointerEvent& event) {
        if (event.type != kit::CanvasPointerEvent::Type::press || event.button != Qt::LeftButton)
            return false;
        activateCombo (canvas, combo);
        canvas.rebuild();
        return true;
    };

    // An open picker keeps the dropdown in place after the pointer has left the header for the
    // popup. With the 8 px of padding, the box must be more than 48 px wide to have one.
    if (headerRect.width() > dropdownFrom && (hovered || pickerOpen))
    {
        kit::CanvasElement dropdown;
        dropdown.key = key + ".dropdown";
        dropdown.rect = QRectF (headerRect.right() - dropdownWidth, headerRect.top(), dropdownWidth, headerRect.height());
        dropdown.hit = kit::HitKind::opaque;
        dropdown.cursor = Qt::PointingHandCursor;
        dropdown.paint = [] (QPainter& painter, const kit::CanvasElement& self) {
            const QPointF centre = self.rect.center();
            kit::StrokeIcon::chevron().paint (painter, QRectF (centre.x() - 5.0, centre.y() - 2.5, 10.0, 5.0), chevronColour);
        };
        // The anchor is the header's lower left corner, so the picker opens there and not under
        // the dropdown itself.
        dropdown.onPointer = [&canvas, combo = combo, key, anchor = headerRect.bottomLeft()] (const kit::CanvasPointerEvent& event) {
            if (event.type != kit::CanvasPointerEvent::Type::press || event.button != Qt::LeftButton)
                return false;
            togglePicker (canvas, combo, key, anchor);
            return true;
        };
        header.children.push_back (std::move (dropdown));
    }
    view.children.push_back (std::move (header));
    return view;
}

std::vector<kit::CanvasElement> placeComboBoxes (editor::CanvasState& canvas, const editor::CanvasFrame& frame)
{
    std::vector<kit::CanvasElement> boxes;
    const auto& rows = frame.layout.laneRows;
    if (rows.size() < 2)
        return boxes;
    std::vector<editing::Song> lane0, lane1;
    for (const auto& song : frame.songs)
        (song.lane == 0 ? lane0 : lane1).push_back (song);
    // The split above puts every song outside lane 0 into `lane1`, so those of lanes 2 and up are
    // taken out again here.
    std::erase_if (lane1, [] (const editing::Song& song) { return song.lane != 1; });
    for (const auto& combo : findTransitionCombos (canvas.editor.mix(), lane0, lane1))
    {
        const auto range = combo.boxRange();
        const double x = editor::beatToX (frame, range.start);
        const double width = range.length() * frame.pixelsPerBeat;
        // Tested before the element is built, so combos far outside the window cost no title, key
        // or callbacks.
        if (! editor::isOnScreen (frame, x, width, 100.0))
            continue;
        const double top = rows[1].top - 4.0;
        const double bottom = rows[0].bottom + 32.0;
        ComboHeader header;
        header.combo = combo;
        // The minimum and the absolute value keep the height from going negative when the rows are
        // more than 36 px apart: with lane 0 ending at 100 and lane 1 starting at 150, `top` is
        // 146 and `bottom` 132, giving a box from 132 that is 14 px high.
        boxes.push_back (header.element (canvas, comboKey (combo), QRectF (x, std::min (top, bottom), width, std::abs (bottom - top))));
    }
    return boxes;
}
} // namespace transitions
