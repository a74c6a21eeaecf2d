// The help tip chip under a real X pointer: its gradient and title take their hovered colours
// while the window system has the pointer over the chip, and give them back when it leaves.

#include "toolkit/PreferenceStore.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/editor/TutorialsButton.h"
#include "ui/kit/DialogHost.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using editor::TutorialsButton;

bool near (QColor found, QColor expected)
{
    // Each channel may differ by up to 8 of 255, so a red of 200 matches 192 to 208; alpha is not
    // compared.
    return std::abs (found.red() - expected.red()) <= 8 && std::abs (found.green() - expected.green()) <= 8
           && std::abs (found.blue() - expected.blue()) <= 8;
}

TEST (HelpTipPointer, TheChipIsLighterWhileThePointerIsOverIt)
{
    // The process id keeps test processes running at once from sharing a file, and removing any
    // leftover first means the store loads without earlier preferences.
    const auto file = std::filesystem::temp_directory_path() / ("mixwell-help-tip-pointer-" + std::to_string (::getpid()) + ".json");
    std::filesystem::remove (file);
    const auto store = toolkit::PreferenceStore::load (file);
    bridge::TutorialVideoQueue queue (*store);
    queue.suggest (bridge::tutorialVideos().front());

    QWidget window;
    window.setGeometry (100, 100, 400, 80);
    kit::DialogHost dialogs (window);
    // Declared after its parent window, the chip is destroyed first and detaches itself; in the
    // other order the window would delete an object on the stack.
    TutorialsButton chip ({ queue, dialogs, {} }, {}, &window);
    chip.move (20, 20);
    window.show();
    ASSERT_TRUE (QTest::qWaitForWindowExposed (&window));

    const int middle = chip.height() / 2;
    // Renders the chip anew on each call, so every check sees its current colours, one pixel in
    // from the left edge.
    auto leftEnd = [&] { return chip.grab().toImage().pixelColor (1, middle); };

    const QPoint over = chip.mapToGlobal (QPoint (chip.width() / 2, middle));
    QCursor::setPos (over);
    ASSERT_TRUE (QTest::qWaitFor ([&] { return chip.hovered(); }, 2000));
    EXPECT_TRUE (near (leftEnd(), TutorialsButton::gradientStart (true))) << leftEnd().name().toStdString();

    // Still inside the 400 × 80 window, near its bottom right corner, so the pointer leaves the
    // chip but not the window.
    QCursor::setPos (window.mapToGlobal (QPoint (380, 70)));
    EXPECT_TRUE (QTest::qWaitFor ([&] { return ! chip.hovered(); }, 2000));
    EXPECT_TRUE (near (leftEnd(), TutorialsButton::gradientStart (false))) << leftEnd().name().toStdString();
    std::filesystem::remove (file);
}
} // namespace
