#pragma once

#include "ui/app/EngineDataLoadGate.h"
#include "ui/kit/ShortcutMap.h"

#include <QWidget>

#include <array>
#include <functional>

namespace bridge
{
class UiPreferences;
}

namespace app
{
/** What the main window's keys do; the screens below fill these in (an empty one does nothing). */
struct MainAppActions
{
    /** The letters bound with the primary modifier, one action each. */
    static constexpr std::array<char, 11> primaryLetters { 'A', 'C', 'X', 'V', 'Z', 'E', 'G', 'R', 'T', 'W', 'F' };
    /** The stem bits of the keys 1 to 4: bass, drums, vocals, other. */
    static constexpr std::array<int, 4> stemBits { 16, 32, 64, 128 };

    std::function<void()> escape;
    std::function<void()> enter;
    std::function<void()> space;
    /** Backspace or Delete; told whether the second modifier was held. */
    std::function<void (bool secondModifier)> deleteItems;
    std::array<std::function<void()>, primaryLetters.size()> primaryLetter;
    /** Primary, second modifier and Z. */
    std::function<void()> primaryShiftZ;
    /** Primary and 1 to 4. */
    std::array<std::function<void()>, 4> primaryDigit;
    std::function<void (int stemBit)> toggleStem;
};

/** The shell once the preferences are open: title "Mixwell", the palette and styles, the
    main window's key map, and below it the engine data gate, made once. GUI thread. */
class MainApp : public QWidget
{
public:
    MainApp (bridge::UiPreferences& preferences, EngineDataLoadGate::Load load, EngineDataLoadGate::BuildHome buildHome,
             EngineDataLoadGate::PaintObserver observer = {}, QWidget* parent = nullptr);

    static constexpr const char* title = "Mixwell";

    MainAppActions& actions() noexcept { return keyActions; }
    EngineDataLoadGate& gate() const noexcept { return *dataGate; }
    bridge::UiPreferences& preferences() const noexcept { return uiPreferences; }

    /** Re-applies title and styles; the gate and everything below it stay. */
    void refresh();

private:
    void bindKeys();

    bridge::UiPreferences& uiPreferences;
    MainAppActions keyActions;
    kit::ShortcutMap shortcuts;
    EngineDataLoadGate* dataGate;
};
} // namespace app
