/*
 * Tests the shared controls by sending them Qt events directly, then reading their state or
 * sampling pixels of a rendered image. send(), click() and hover() deliver through sendEvent, so a
 * handler has finished when the helper returns. The switch and marker tests run on AnimationTime,
 * which sets the time and then fires one frame; the tooltip test waits in real time instead.
 * Several tests share one pattern: a click reports the wanted state through a callback, and the
 * test then sets that value as the owner would.
 */
#include "ui/kit/AppButton.h"
#include "ui/kit/CollapsibleHeader.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/DisabledWrapper.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ModifierClickable.h"
#include "ui/kit/MoreButton.h"
#include "ui/kit/PulsingMarker.h"
#include "ui/kit/ShortcutText.h"
#include "ui/kit/StepperArrows.h"
#include "ui/kit/TimedTransition.h"
#include "ui/kit/ToggleIconButton.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/TransportButton.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{
namespace colours = kit::controlColours;

// A release reports no buttons held, as Qt does once the last one is up; presses and moves report
// the button as down. The position is local to the widget, and the global one is derived from it.
void send (QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event (type, at, widget.mapToGlobal (at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                       Qt::NoModifier);
    QCoreApplication::sendEvent (&widget, &event);
}

// With no point given the click lands in the middle. isNull() is also true for (0, 0), so that
// corner cannot be asked for.
void click (QWidget& widget, QPointF at = {})
{
    const QPointF point = at.isNull() ? QPointF (widget.width() / 2.0, widget.height() / 2.0) : at;
    send (widget, QEvent::MouseButtonPress, point);
    send (widget, QEvent::MouseButtonRelease, point);
}

void hover (QWidget& widget, bool in)
{
    if (in)
    {
        QEnterEvent event (QPointF (2, 2), QPointF (2, 2), widget.mapToGlobal (QPointF (2, 2)));
        QCoreApplication::sendEvent (&widget, &event);
    }
    else
    {
        QEvent event (QEvent::Leave);
        QCoreApplication::sendEvent (&widget, &event);
    }
}

// A test's own animation time, stepped with a manual frame clock.
struct AnimationTime
{
    uitest::ManualFrameClock frames;
    double now = 10000.0;
    // The override reads now through this, so an AnimationTime must stay where it was built. It is
    // declared after now and so ends before it.
    kit::TimedTransition::TimeOverride time { [this] { return now; } };

    // elapsed counts from since, not from the last call, so a test can also step back. The time is
    // set before the frame, so that whatever the frame wakes reads the new value.
    void advanceTo (double elapsed, double since)
    {
        now = since + elapsed;
        frames.frame();
    }
};

// A block of one colour, the child the wrapper tests dim.
class Block : public QWidget
{
public:
    explicit Block (QColor colour) : colour (colour) { setFixedSize (40, 20); }
    int presses = 0;

protected:
    void paintEvent (QPaintEvent*) override { QPainter (this).fillRect (rect(), colour); }
    void mousePressEvent (QMouseEvent*) override { ++presses; }

private:
    QColor colour;
};
} // namespace

// A tap asks for the opposite value; the owner's new value slides the knob over 100 ms.
TEST (ToggleSwitch, ATapCallsWithTheNegationAndTheKnobSlidesOver100Milliseconds)
{
    AnimationTime time;
    std::vector<bool> asked;
    kit::ToggleSwitch toggle (false, [&asked] (bool value) { asked.push_back (value); }, 60);
    auto image = uitest::UiTestApp::render (toggle, toggle.size());
    EXPECT_EQ (toggle.size(), QSize (60, 44));
    // The track is centred in the height: (44 - 16) / 2 = 14, which puts its middle line at y =
    // 22, where the pixels are sampled.
    EXPECT_EQ (toggle.trackRect(), QRectF (0, 14, 32, 16));
    uitest::expectPixel (image, 8, 22, colours::switchKnob, 8);
    uitest::expectPixel (image, 26, 22, colours::switchOff, 8);

    click (toggle);
    EXPECT_EQ (asked, std::vector<bool> { true });
    // The tap leaves value and knob alone; they move when the owner calls setValue().
    EXPECT_FALSE (toggle.value());
    EXPECT_DOUBLE_EQ (toggle.knobPosition(), 0.0);

    const double start = time.now;
    toggle.setValue (true);
    time.advanceTo (50.0, start);
    EXPECT_NEAR (toggle.knobPosition(), 0.5, 1e-6);
    image = uitest::UiTestApp::render (toggle, toggle.size());
    // The knob is sampled at x = 8 when off and x = 24 when on, so half way it is at 8 + 0.5 * 16
    // = 16.
    uitest::expectPixel (image, 16, 22, colours::switchKnob, 8);
    time.advanceTo (100.0, start);
    EXPECT_DOUBLE_EQ (toggle.knobPosition(), 1.0);
    image = uitest::UiTestApp::render (toggle, toggle.size());
    uitest::expectPixel (image, 24, 22, colours::switchKnob, 8);
    uitest::expectPixel (image, 6, 22, colours::switchOn, 8);
    // A finished slide must give up its ticker, or the clock would keep waking for nothing.
    EXPECT_EQ (time.frames.runningTickers(), 0);

    click (toggle);
    EXPECT_EQ (asked, (std::vector<bool> { true, false }));
}

TEST (PulsingMarker, ItPulsesFromLimeToWhiteIn800MillisecondsAndBack)
{
    AnimationTime time;
    const double start = time.now;
    kit::PulsingMarker marker;
    marker.resize (2, 20);
    struct Case
    {
        double ms;
        QColor colour;
    };
    // One way takes 800 ms, so the pulse repeats every 1600 ms and 2400 ms is white again.
    for (const Case c : { Case { 0, colours::lime }, Case { 800, Qt::white }, Case { 1600, colours::lime }, Case { 2400, Qt::white } })
    {
        SCOPED_TRACE (c.ms);
        time.advanceTo (c.ms, start);
        EXPECT_EQ (marker.colour().rgb(), c.colour.rgb());
        const auto image = uitest::UiTestApp::render (marker, { 2, 20 });
        uitest::expectPixel (image, 0, 10, c.colour, 48);
    }
    // Halfway it is between the two.
    time.advanceTo (400, start);
    // The time went back from 2400 to 400 ms, so the colour has to come from the current time and
    // not from the frames counted so far.
    EXPECT_GT (marker.colour().red(), colours::lime.red());
    EXPECT_LT (marker.colour().red(), 255);
    marker.placeAt (10.0, 30);
    // placeAt() centres the marker on x and takes the new height: 10 - 2 / 2 = 9 for the left
    // edge, and 30 replaces the earlier 20.
    EXPECT_EQ (marker.geometry(), QRect (9, 0, 2, 30));
}

TEST (MoreButton, WhiteWhileHoveredAndItsTooltipAfterOneSecondOrNever)
{
    std::vector<QPoint> opened;
    kit::MoreButton more ([&opened] (QPoint at) { opened.push_back (at); }, "Mix options");
    uitest::UiTestApp::render (more, more.size());
    // Shown where the offscreen pointer rests: start from outside.
    hover (more, false);
    EXPECT_EQ (more.size(), QSize (24, 24));
    EXPECT_EQ (more.iconColour(), colours::midGrey);
    hover (more, true);
    EXPECT_EQ (more.iconColour(), colours::white);
    ASSERT_NE (more.toolTip(), nullptr);
    EXPECT_TRUE (more.toolTip()->waiting());
    EXPECT_FALSE (more.toolTip()->shown());
    // Real time from here. entered is read just after the wait began, so the measured time can
    // fall slightly short of one second; 990 ms allows for that.
    const auto entered = std::chrono::steady_clock::now();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return more.toolTip()->shown(); }, std::chrono::seconds (3)));
    EXPECT_GE (std::chrono::steady_clock::now() - entered, std::chrono::milliseconds (990));
    hover (more, false);
    EXPECT_EQ (more.iconColour(), colours::midGrey);
    click (more);
    EXPECT_EQ (opened.size(), 1u);

    // Without a text there is no tooltip object, so toolTip() has to be checked for null before
    // use.
    kit::MoreButton silent ([] (QPoint) {});
    EXPECT_EQ (silent.toolTip(), nullptr);
}

// Disabled, the child shows at a third and takes no input; enabled again it is itself.
TEST (DisabledWrapper, ADisabledChildIsDrawnAt33PercentAndIsInert)
{
    auto* block = new Block (Qt::white);
    QWidget background;
    background.setStyleSheet ("background: black;");
    auto* layout = new QVBoxLayout (&background);
    layout->setContentsMargins (0, 0, 0, 0);
    auto* wrapper = new kit::DisabledWrapper (block, true);
    layout->addWidget (wrapper);
    auto image = uitest::UiTestApp::render (background, { 40, 20 });
    // White over black turns opacity straight into a grey level: at 33 percent, 255 * 0.33 =
    // 84.15, rounded to 84.
    const int dimmed = static_cast<int> (std::lround (255 * kit::DisabledWrapper::disabledOpacity));
    uitest::expectPixel (image, 20, 10, QColor (dimmed, dimmed, dimmed), 3);
    EXPECT_FALSE (block->isEnabled());
    EXPECT_TRUE (block->testAttribute (Qt::WA_TransparentForMouseEvents));

    wrapper->setDisabled (false);
    image = uitest::UiTestApp::render (background, { 40, 20 });
    uitest::expectPixel (image, 20, 10, Qt::white, 2);
    // A disabled QWidget drops mouse presses before mousePressEvent(), so a counted press shows
    // that the block is enabled again.
    send (*block, QEvent::MouseButtonPress, { 5, 5 });
    EXPECT_EQ (block->presses, 1);
}

// With Ctrl held each pointer event goes to the alternative handler where one is given.
TEST (ModifierClickable, CtrlRoutesToTheAlternativeHandler)
{
    std::vector<std::string> heard;
    // Each handler keeps its own copy of name, because it runs after log has returned; heard is
    // shared by reference.
    const auto log = [&heard] (std::string name) { return [&heard, name] (QPointF) { heard.push_back (name); }; };
    kit::ModifierClickable::Handlers plain { log ("tap"), log ("start"), log ("move"), log ("end") };
    kit::ModifierClickable::Handlers alternative { log ("alt tap"), log ("alt start"), {}, log ("alt end") };
    kit::ModifierClickable area (plain, alternative);
    area.resize (100, 40);
    Qt::KeyboardModifiers held = Qt::NoModifier;
    // The events sent here carry no modifiers, so the route is decided by this source alone; the
    // loop changes held before each press.
    area.setModifierSource ([&held] { return held; });

    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        bool drag;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { Qt::NoModifier, false, { "tap" } },
        { Qt::ControlModifier, false, { "alt tap" } },
        { Qt::ShiftModifier, false, { "tap" } },
        { Qt::NoModifier, true, { "start", "move", "end" } },
        // No alternative for moves: the plain one takes them.
        { Qt::ControlModifier, true, { "alt start", "move", "alt end" } },
    };
    for (const auto& c : cases)
    {
        heard.clear();
        held = c.modifiers;
        send (area, QEvent::MouseButtonPress, { 10, 10 });
        // Moving 20 px between press and release makes the gesture a drag, which must not also
        // report a tap.
        if (c.drag)
            send (area, QEvent::MouseMove, { 30, 10 });
        send (area, QEvent::MouseButtonRelease, { c.drag ? 30.0 : 10.0, 10 });
        EXPECT_EQ (heard, c.expected) << int (c.modifiers) << (c.drag ? " drag" : " tap");
    }
}

TEST (ToggleIconButton, HoverBlendsTowardsLightGreyAndATapRunsTheAction)
{
    int taps = 0;
    kit::ToggleIconButton::Options options;
    options.glyph = QString (QChar (0xE037));
    options.onTap = [&taps] { ++taps; };
    kit::ToggleIconButton button (options);
    uitest::UiTestApp::render (button, button.size());
    hover (button, false);
    EXPECT_EQ (button.shownBackground().alpha(), 0);
    EXPECT_EQ (button.shownIcon(), options.inactiveIcon);
    hover (button, true);
    // Inactive and hovered: the glyph halfway to light grey, the empty box a tenth of it.
    EXPECT_EQ (button.shownIcon().rgb(), colours::blend (options.inactiveIcon, colours::lightGrey, 0.5).rgb());
    EXPECT_NEAR (button.shownBackground().alphaF(), 0.1, 0.01);
    button.setActive (true);
    // Still hovered: an active glyph keeps its full colour, while the filled box takes a tenth of
    // light grey.
    EXPECT_EQ (button.shownIcon(), options.activeIcon);
    EXPECT_EQ (button.shownBackground().rgb(), colours::blend (options.activeBackground, colours::lightGrey, 0.1).rgb());
    click (button);
    EXPECT_EQ (taps, 1);
}

// A button without an action is disabled: the forbidden pointer, and nothing runs.
TEST (AppButton, ButtonsWithoutAnActionAreInertAndTransportIconsFollowThePlayer)
{
    int played = 0;
    kit::TransportButton play (kit::TransportButton::Kind::playPause, false, [&played] { ++played; });
    EXPECT_EQ (play.shownIcon(), kit::TransportButton::playIcon);
    play.setPlaying (true);
    EXPECT_EQ (play.shownIcon(), kit::TransportButton::pauseIcon);
    click (play);
    EXPECT_EQ (played, 1);
    EXPECT_NE (play.cursor().shape(), Qt::ForbiddenCursor);

    // The second argument is the starting state, so this kind shows the stop icon at once. The
    // empty action makes it inert until setAction() supplies one, which also has to renew the
    // pointer shape.
    kit::TransportButton round (kit::TransportButton::Kind::playStop, true, {});
    EXPECT_EQ (round.shownIcon(), kit::TransportButton::stopIcon);
    EXPECT_FALSE (round.isActionable());
    EXPECT_EQ (round.cursor().shape(), Qt::ForbiddenCursor);
    round.setAction ([&played] { ++played; });
    EXPECT_NE (round.cursor().shape(), Qt::ForbiddenCursor);
    click (round);
    EXPECT_EQ (played, 2);

    kit::EditButton edit ({});
    EXPECT_EQ (edit.size(), QSize (68, 24));
    EXPECT_EQ (edit.options().label, "EDIT");
    EXPECT_EQ (edit.cursor().shape(), Qt::ForbiddenCursor);

    // Hovered, a colour without its own hover colour is lightened.
    kit::AppButton::Options export_;
    export_.label = "Export";
    export_.onClick = [] (QPoint) {};
    kit::AppButton raised (export_);
    hover (raised, true);
    EXPECT_EQ (raised.shownColours().background, kit::AppButton::lightened (colours::raisedSurface));
    // The text uses a type name of its own, not the C++ one, so renaming the enum must not change
    // it.
    EXPECT_EQ (kit::enumText (kit::AppButton::Style::bordered), "KelvoButtonContainerStyle.bordered");
}

TEST (ToggleButtons, EachCallsItsCallbackWithTheNegatedState)
{
    std::vector<bool> toggled;
    kit::ToggleButton::Toggle solo;
    solo.label = "Solo";
    solo.onToggle = [&toggled] (bool on) { toggled.push_back (on); };
    kit::ToggleButton button (solo);
    click (button);
    // setOn() changes the state without calling back: the list ends up with the entries of the two
    // clicks alone.
    button.setOn (true);
    click (button);
    EXPECT_EQ (toggled, (std::vector<bool> { true, false }));

    std::vector<bool> collapses;
    kit::CollapsibleHeader header ("", "Stems", false, [&collapses] (bool collapsed) { collapses.push_back (collapsed); });
    header.resize (200, 32);
    EXPECT_DOUBLE_EQ (header.chevronRotation(), 0.0);
    click (header);
    header.setCollapsed (true);
    EXPECT_DOUBLE_EQ (header.chevronRotation(), -90.0);
    click (header);
    EXPECT_EQ (collapses, (std::vector<bool> { true, false }));

    int up = 0, down = 0;
    kit::StepperArrows arrows ([&up] { ++up; }, [&down] { ++down; });
    // The height decides: y = 4 steps up and y = 20 steps down.
    click (arrows, { 8, 4 });
    click (arrows, { 8, 20 });
    EXPECT_EQ (up, 1);
    EXPECT_EQ (down, 1);
    const QColor plain = arrows.backgroundColour();
    arrows.setHighlighted (true);
    EXPECT_GT (arrows.backgroundColour().lightness(), plain.lightness());
}

TEST (ShortcutText, TheModifiersAsWordsThenTheKey)
{
    struct Case
    {
        QKeyCombination shortcut;
        const char* text;
    };
    // Alt gets no word, so Alt+X reads X, and Delete is shortened to Del.
    for (const Case c : { Case { Qt::CTRL | Qt::Key_T, "Ctrl+T" }, Case { Qt::CTRL | Qt::SHIFT | Qt::Key_D, "Ctrl+Shift+D" },
                          Case { QKeyCombination (Qt::Key_Space), "Space" }, Case { Qt::ALT | Qt::Key_X, "X" },
                          Case { Qt::SHIFT | Qt::Key_Delete, "Shift+Del" } })
        EXPECT_EQ (kit::shortcutText (c.shortcut), c.text);
}

// The icons the shared controls and the shell draw. "folder" and "zoom_cursor" come with the
// menus' icon set and are not listed here.
TEST (SharedIcons, EveryIconPathTheControlsNameIsThere)
{
    for (const char* name : { "chevron_down", "plus", "search", "edit", "external_link", "audio_file", "music_library", "settings",
                              "refresh", "help", "message", "menu", "more", "play", "pause", "stop", "close", "logo" })
    {
        SCOPED_TRACE (name);
        const QString path = QStringLiteral ("assets/icons/%1.png").arg (name);
        // A missing file ends the test here; a failed paint check below lets the loop go on to the
        // next icon.
        ASSERT_TRUE (kit::Icons::exists (path));
        const auto image = kit::Icons::image (path, { 24, 24 }, Qt::white);
        int painted = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                painted += qAlpha (image.pixel (x, y)) > 128 ? 1 : 0;
        // More than 20 of the 576 pixels must be over half opaque, so a file that loads but draws
        // blank still fails.
        EXPECT_GT (painted, 20);
    }
}
