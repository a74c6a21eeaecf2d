/*
 * Shows the auto-gain state as a tinted icon and turns menu choices into engine calls on the mix.
 * entries() reads the mix and builds rows whose actions capture this view. Each action opens a
 * transaction, calls the setters and ends in changed(), which updates the icon and then tells
 * onChanged. The rows are a snapshot: their check marks, and the value the limiter row will write,
 * belong to the moment they were built.
 */
#include "ui/editor/MasterOutputMenu.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QPainter>

namespace editor
{
const QColor MasterOutputMenu::enabledTint { 0xE3, 0xE8, 0xEA };
const QColor MasterOutputMenu::disabledTint { 0x66, 0x75, 0x79 };

// guard is declared before button in the class, so it already holds its object when the button's
// options are filled from it.
MasterOutputMenu::MasterOutputMenu (bridge::Handle<MixHandle> editedMix, kit::MenuHost& host, QWidget* parent)
    : QWidget (parent), mix (editedMix), button (host, kit::MenuButton::Options { {}, {}, QPoint (0, 0), guard })
{
    setFixedSize (24, 40);
    setFocusPolicy (Qt::NoFocus);
    button.attach (*this, [this] { return entries(); });
    refresh();
}

std::vector<kit::MenuEntry> MasterOutputMenu::entries()
{
    const bool enabled = MIXWELL_ENGINE (mix_autoGainEnabled) (mix);
    const double target = MIXWELL_ENGINE (mix_targetLufs) (mix);
    const bool limiter = MIXWELL_ENGINE (mix_limiterEnabled) (mix);
    auto* self = this;

    std::vector<kit::MenuEntry> rows;
    rows.push_back (kit::MenuEntry::header (QStringLiteral ("Auto-gain loudness target")));
    for (const auto& choice : targets)
    {
        kit::MenuEntry entry;
        entry.label = QString::fromUtf8 (choice.label);
        entry.checkable = true;
        entry.mark = kit::MenuEntry::Mark::checkMark;
        // The engine's target is a double and the choices are floats, so it is narrowed before the
        // exact comparison: -14.0 matches -14.0f. A target between the choices, such as -12,
        // leaves all four unchecked.
        entry.checked = enabled && static_cast<float> (target) == choice.lufs;
        entry.action = [self, lufs = choice.lufs] {
            // Opened before both setters, so one undo takes back the switch and the target
            // together.
            editing::beginEditTransaction (self->mix, QString());
            MIXWELL_ENGINE (mix_setAutoGainEnabled) (self->mix, true);
            MIXWELL_ENGINE (mix_setTargetLufs) (self->mix, lufs);
            self->changed();
        };
        rows.push_back (std::move (entry));
    }

    kit::MenuEntry disable;
    disable.label = QString::fromUtf8 (disableLabel);
    disable.checkable = true;
    disable.mark = kit::MenuEntry::Mark::checkMark;
    disable.checked = ! enabled;
    disable.action = [self] {
        editing::beginEditTransaction (self->mix, QString());
        MIXWELL_ENGINE (mix_setAutoGainEnabled) (self->mix, false);
        self->changed();
    };
    rows.push_back (std::move (disable));

    rows.push_back (kit::MenuEntry::divider());
    rows.push_back (kit::MenuEntry::header (QStringLiteral ("Master Limiter")));

    kit::MenuEntry limiterSwitch;
    limiterSwitch.label = QString::fromUtf8 (limiterLabel);
    limiterSwitch.textColour = enabledTint;
    limiterSwitch.font = kit::Fonts::flex (14, 250, 90);
    limiterSwitch.checkable = true;
    limiterSwitch.checked = limiter;
    limiterSwitch.keepsMenuOpen = true;
    // next is fixed when the row is built: with the limiter on, this action writes false however
    // often it runs. Switching back takes rows from a new entries() call.
    limiterSwitch.action = [self, next = ! limiter] {
        editing::beginEditTransaction (self->mix, QString());
        MIXWELL_ENGINE (mix_setLimiterEnabled) (self->mix, next);
        self->changed();
    };
    rows.push_back (std::move (limiterSwitch));
    return rows;
}

void MasterOutputMenu::changed()
{
    // The tint is read again first, so a handler that asks for anchorTint() gets the new colour.
    refresh();
    if (onChanged)
        onChanged();
}

void MasterOutputMenu::refresh()
{
    autoGain = MIXWELL_ENGINE (mix_autoGainEnabled) (mix);
    update();
}

QColor MasterOutputMenu::anchorTint() const
{
    return autoGain ? enabledTint : disabledTint;
}

void MasterOutputMenu::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    // Centres the 20 px icon: in the 24 × 40 box it starts at x 2, y 10.
    const QRectF iconArea ((width() - 20) / 2.0, (height() - 20) / 2.0, 20, 20);
    kit::Icons::paint (painter, iconArea, QString::fromLatin1 (icon), anchorTint());
}
} // namespace editor
