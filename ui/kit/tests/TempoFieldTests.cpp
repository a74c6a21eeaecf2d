/*
 * Drives the tempo field and the step control with synthetic Qt events and checks which callbacks
 * fire, in what order and with what values. The helpers build key and mouse events and deliver
 * them through sendEvent, which returns only after the widget has handled them, so an expectation
 * can follow at once. The fixture's callbacks only record into a text log and a list of drag
 * values; nothing feeds a result back into the field, so the tests set the editing mode and the
 * text themselves. Focus changes are the exception to the synchronous flow and are waited for. The
 * step control runs on a hand-driven clock instead of real time.
 */
#include "ui/kit/PointerDragRegion.h"
#include "ui/kit/StepControl.h"
#include "ui/kit/TempoField.h"
#include "ui/kit/TimedTransition.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Sends one press per character and no release. A line edit inserts the event's text, not its key
// code, so mapping every other character to Key_A still delivers the real character.
void type (QWidget& widget, const QString& keys)
{
    for (const QChar key : keys)
    {
        const int code = key.isDigit() ? Qt::Key_0 + key.digitValue() : key == '.' ? Qt::Key_Period : Qt::Key_A;
        QKeyEvent press (QEvent::KeyPress, code, Qt::NoModifier, QString (key));
        QApplication::sendEvent (&widget, &press);
    }
}

// The event carries no text, which suits keys such as Return that act by their code.
void pressKey (QWidget& widget, int key)
{
    QKeyEvent press (QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent (&widget, &press);
}

void mouse (QWidget& widget, QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt separates the button that caused an event from those held during it: a move has no
    // causing button but the left one held, and a release names the left button while none is held
    // any more.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event (type, at, widget.mapToGlobal (at), button, held, modifiers);
    QApplication::sendEvent (&widget, &event);
}

void click (QWidget& widget, QPointF at)
{
    mouse (widget, QEvent::MouseButtonPress, at);
    mouse (widget, QEvent::MouseButtonRelease, at);
}

class TempoFieldTest : public ::testing::Test
{
protected:
    // The start text "120" is the value the drags below begin from. std::to_string writes six
    // decimals, hence entries such as "commit 99.500000". Drag values go to their own list, so a
    // run of moves does not fill the log.
    TempoFieldTest()
    {
        kit::TempoField::Handlers handlers;
        handlers.onEnterEditing = [this] { log.push_back ("enter"); };
        handlers.onPreview = [this] (double v) { log.push_back ("preview " + std::to_string (v)); };
        handlers.onCommit = [this] (double v) { log.push_back ("commit " + std::to_string (v)); };
        handlers.onDrag = [this] (double v, bool fine) { drags.push_back (v); fineDrag = fine; };
        handlers.onDragEnd = [this] (double v, bool) { log.push_back ("end " + std::to_string (v)); };
        handlers.onToggleDouble = [this] { log.push_back ("toggle"); };
        field = std::make_unique<kit::TempoField> (std::move (handlers));
        field->textField().setText ("120");
    }

    std::unique_ptr<kit::TempoField> field;
    std::vector<std::string> log;
    std::vector<double> drags;
    bool fineDrag = false;
};

TEST_F (TempoFieldTest, TypingTakesDigitsAndPointsOnlyAndSevenCharactersAtMost)
{
    field->setEditing (true);
    auto& text = field->textField();
    text.clear();
    type (text, "12a5");
    EXPECT_EQ (text.text(), "125");
    // "125" plus ".123" makes seven characters, so the final 4 is dropped and the text stays as it
    // was.
    type (text, ".1234");
    EXPECT_EQ (text.text(), "125.123") << "an eighth character is refused";

    // Return on a text that does not parse reports nothing at all, neither a commit nor a preview.
    text.setText (".");
    pressKey (text, Qt::Key_Return);
    EXPECT_TRUE (log.empty()) << "a lone point is no number";
    text.setText ("99.5");
    pressKey (text, Qt::Key_Return);
    EXPECT_EQ (log, (std::vector<std::string> { "commit 99.500000" }));
}

TEST_F (TempoFieldTest, DisplayModeAsksToEditAndTheButtonDoublesOrHalves)
{
    click (*field, field->valueRect().center());
    click (*field, field->buttonRect().center());
    EXPECT_EQ (log, (std::vector<std::string> { "enter", "toggle" }));

    // The handler for "enter" only logs, so the test switches the mode itself before it clicks the
    // value again.
    field->setEditing (true);
    click (*field, field->valueRect().center());
    EXPECT_EQ (log.size(), 2u) << "no second enter while editing";

    EXPECT_EQ (field->doublingText(), "/2");
    field->setBelow100 (true);
    EXPECT_EQ (field->doublingText(), "x2");
}

// Upward movement, a falling y, raises the value. From y 20 to y -60 is 80 px, and 80 / 8 = 10 on
// top of 120 gives 130; the first move, 40 px, also reports once.
TEST_F (TempoFieldTest, DraggingTheLabelChangesTheStartValueByEightPixelsABpm)
{
    field->setEditing (true);
    auto& label = field->bpmLabel();
    mouse (label, QEvent::MouseButtonPress, { 10, 20 });
    mouse (label, QEvent::MouseMove, { 10, -20 });
    mouse (label, QEvent::MouseMove, { 10, -60 });
    ASSERT_EQ (drags.size(), 2u);
    EXPECT_DOUBLE_EQ (drags.back(), 130.0) << "80 px up adds 10";
    EXPECT_FALSE (fineDrag);
    mouse (label, QEvent::MouseButtonRelease, { 10, -60 });
    EXPECT_EQ (log, (std::vector<std::string> { "end 130.000000" }));

    // This drag starts from 120 again although the last one ended at 130, because the start value
    // comes from the text and nothing here wrote 130 into it. With Ctrl the same 80 px add only 80
    // / 600, about 0.133.
    drags.clear();
    mouse (label, QEvent::MouseButtonPress, { 10, 20 });
    mouse (label, QEvent::MouseMove, { 10, -60 }, Qt::ControlModifier);
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_NEAR (drags.back(), 120.0 + 80.0 / 600.0, 1e-12) << "with Ctrl 600 px a BPM";
    EXPECT_TRUE (fineDrag);
    mouse (label, QEvent::MouseButtonRelease, { 10, -60 });

    drags.clear();
    field->textField().setText (".");
    mouse (label, QEvent::MouseButtonPress, { 10, 20 });
    mouse (label, QEvent::MouseMove, { 10, -60 });
    mouse (label, QEvent::MouseButtonRelease, { 10, -60 });
    EXPECT_TRUE (drags.empty()) << "a text that is no number gives no drag";
}

// The cursor is 2 px wide and 12 px high, whatever the font's line height; none without focus.
TEST_F (TempoFieldTest, TheTextCursorIsTwoByTwelvePixels)
{
    QWidget window;
    field->setParent (&window);
    window.show();
    window.activateWindow();
    field->setEditing (true);
    auto& text = field->textField();
    text.clear();
    // Unites every pixel of exactly the cursor's colour into one bounding box; with no such pixel
    // the box stays null. The text was cleared first so that no glyphs are in the picture.
    const auto cursorBox = [&text] {
        const QImage image = text.grab().toImage();
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor (x, y) == QColor (0xE3, 0xE8, 0xEA))
                    box |= QRect (x, y, 1, 1);
        return box;
    };
    EXPECT_TRUE (cursorBox().isNull());
    text.setFocus();
    // The window system may grant focus late, so the test runs the wait before it grabs the
    // cursor.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return text.hasFocus(); }));
    const QRect box = cursorBox();
    EXPECT_EQ (box.size(), QSize (2, 12));
    EXPECT_NEAR (box.center().y(), text.height() / 2, 1);
    // The window is a local object and would delete its children on leaving the test, while the
    // fixture's unique_ptr also owns the field. Detaching it keeps a single owner.
    field->setParent (nullptr);
}

TEST_F (TempoFieldTest, LosingFocusPreviewsTheTypedValue)
{
    QWidget window;
    field->setParent (&window);
    auto* other = new QLineEdit (&window);
    other->move (0, 40);
    window.show();
    window.activateWindow();
    field->setEditing (true);
    field->textField().setFocus();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return field->textField().hasFocus(); }));
    // Set once the field has focus, so the loss of focus that follows is what reports the value.
    field->textField().setText ("126");
    other->setFocus();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! log.empty(); }));
    // Leaving the field gives one preview and no commit; in these tests a commit comes from
    // Return.
    EXPECT_EQ (log, (std::vector<std::string> { "preview 126.000000" }));
    // Detached before the local window is destroyed, since the fixture owns the field; the other
    // line edit stays and goes with the window.
    field->setParent (nullptr);
}

TEST (StepControlTest, ShowsSignedValuesAndGrowsWhilePressed)
{
    EXPECT_EQ (kit::StepControl::labelFor (2), "+2");
    EXPECT_EQ (kit::StepControl::labelFor (0), "0");
    EXPECT_EQ (kit::StepControl::labelFor (-1), "-1");

    uitest::ManualFrameClock clock;
    // Time in milliseconds, read through the override. A new scale shows after both steps: set
    // `now`, then run a frame.
    double now = 0.0;
    kit::TimedTransition::TimeOverride time ([&] { return now; });
    std::vector<std::string> log;
    kit::StepControl::Handlers handlers;
    handlers.onDown = [&] (QMouseEvent&) { log.push_back ("down"); };
    handlers.onMove = [&] (QMouseEvent& e) { log.push_back ("move " + std::to_string (int (e.position().y()))); };
    handlers.onUp = [&] (QMouseEvent&) { log.push_back ("up"); };
    handlers.onStepUp = [&] { log.push_back ("step up"); };
    handlers.onStepDown = [&] { log.push_back ("step down"); };
    kit::StepControl control (std::move (handlers), nullptr, clock.clock());

    mouse (control, QEvent::MouseButtonPress, { 10, 12 });
    // Part-way through the growth, so only the open range between 1.0 and 1.1 is checked, not the
    // shape of the curve.
    now = 40.0;
    clock.frame();
    EXPECT_GT (control.scale(), 1.0);
    EXPECT_LT (control.scale(), 1.1);
    now = 75.0;
    clock.frame();
    EXPECT_DOUBLE_EQ (control.scale(), 1.1) << "1.1 after 75 ms";
    mouse (control, QEvent::MouseMove, { 10, 4 });
    mouse (control, QEvent::MouseButtonRelease, { 10, 4 });
    // The release came at 75, so this is 75 ms later and the shrinking has run its full length.
    now = 150.0;
    clock.frame();
    EXPECT_DOUBLE_EQ (control.scale(), 1.0);

    // Clicks on the arrows report only a step: the expected log has no further "down" or "up" from
    // them.
    click (control, control.upArrowRect().center());
    click (control, control.downArrowRect().center());
    EXPECT_EQ (log, (std::vector<std::string> { "down", "move 4", "up", "step up", "step down" }));
}
} // namespace
