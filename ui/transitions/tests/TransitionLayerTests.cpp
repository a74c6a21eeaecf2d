/*
 * Tests what the transition layers put on the canvas and what a press on the button for adding a
 * transition does to the mix. A test scripts transitions, rebuilds the canvas and looks elements
 * up by key, comparing their rectangles or, for the shade, a painted pixel. At 10 px a beat, x
 * positions are ten times the beat. The add tests go one step further: a range selection makes the
 * button appear on the next frame, a click presses it, and the engine's log shows what was made.
 */
#include "ui/transitions/tests/TransitionCanvasFixture.h"

#include "ui/editing/MoveOperation.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace transitiontest
{
namespace
{
    constexpr std::uintptr_t first = 0x9100, second = 0x9200, made = 0x9300;

    class TransitionLayer : public TransitionCanvas
    {
    };

    TEST_F (TransitionLayer, PlacesTheAutomationAreaBelowTheHeaderAndTheBlockAtTheRowBottom)
    {
        addTransition (first, 1, 8.0, 24.0);
        rebuild();
        const auto* area = element (key (false, first));
        const auto* block = element (key (true, first));
        ASSERT_NE (area, nullptr);
        ASSERT_NE (block, nullptr);
        const auto& row = laneRow (1);
        // Beats 8 to 24 give x = 80 and a width of 160. The area leaves the top 30 px of the row
        // to the header, while the 24 px block is measured from the row's bottom, so the two
        // overlap there.
        EXPECT_EQ (area->rect, QRectF (80.0, row.top + 30.0, 160.0, frame().layout.clipHeight - 30.0));
        EXPECT_EQ (block->rect, QRectF (80.0, row.bottom - 24.0, 160.0, 24.0));
    }

    // Zoomed in the block names its transition; at 2 px a beat or less it shows the compact mark
    // in its middle instead, unless it is selected.
    TEST_F (TransitionLayer, AZoomedOutBlockShowsItsCompactMarkInItsMiddle)
    {
        addTransition (first, 1, 8.0, 40.0);
        // Children are found by the end of their keys. The block is looked up again on each call,
        // because a rebuild between two calls may replace the elements and an older pointer could
        // not be relied on.
        const auto childEnding = [this] (const std::string& suffix) -> const kit::CanvasElement* {
            const auto* block = element (key (true, first));
            if (block == nullptr)
                return nullptr;
            for (const auto& child : block->children)
                if (child.key.size() >= suffix.size() && child.key.compare (child.key.size() - suffix.size(), suffix.size(), suffix) == 0)
                    return &child;
            return nullptr;
        };
        rebuild();
        EXPECT_NE (childEnding ("title"), nullptr) << "10 px a beat";
        EXPECT_EQ (childEnding ("mark"), nullptr);

        viewport->setContentLength (2048);   // room to zoom out that far
        // Exactly 2 px a beat is the boundary, and it must already give the compact form. The zoom
        // is asserted before the rebuild, since a clamped value would test another case.
        viewport->setZoom (2.0);
        ASSERT_DOUBLE_EQ (viewport->zoom(), 2.0);
        rebuild();
        const auto* block = element (key (true, first));
        ASSERT_NE (block, nullptr);
        const auto* mark = childEnding ("mark");
        ASSERT_NE (mark, nullptr) << "2 px a beat";
        EXPECT_EQ (childEnding ("title"), nullptr);
        EXPECT_EQ (mark->rect.center(), block->rect.center());
        EXPECT_EQ (mark->rect.size(), QSizeF (12.0, 8.0));
    }

    TEST_F (TransitionLayer, ShowsNothingOfATransitionOnACollapsedLane)
    {
        addTransition (first, 2, 8.0, 24.0);
        // The collapsed state is scripted for lane 2, the lane the transition is on. Both the area
        // and the block must go, not just one of them.
        FakeEngine::instance().setIntFor ("mix_laneCollapsedState", 2, 1);
        rebuild();
        EXPECT_EQ (element (key (false, first)), nullptr);
        EXPECT_EQ (element (key (true, first)), nullptr);
    }

    TEST_F (TransitionLayer, PaintsMovingTransitionsLastAndShadesWhatTheyWouldCover)
    {
        const auto clip = fakeMix->add ({ 0x5100, 0, 0.0, 8.0 });
        const auto moved = addTransition (first, 0, 0.0, 8.0);
        addTransition (second, 0, 16.0, 32.0);
        rebuild();
        const auto item = editing::EditItem::ofClipTransition (moved);
        editorState->setSelection ({ editing::EditItem::ofClip (clip), item });
        // The move is put straight on the canvas, with the transition as the grabbed item at lane
        // 0, beat 0. Its target at beat 12 therefore shifts the selection by 12 beats, and the
        // transition covers 12 to 20.
        canvas().move = std::make_unique<editing::MoveOperation> (*editorState, editorState->selection(), editorState->songsByLane(), 0,
                                                                  item, 0.0);
        canvas().move->updateTarget (0, 12.0);
        // The canvas doesn't notice the changed move by itself here: a rebuild is requested and
        // carried out by the next frame of the clock.
        view->requestRebuild();
        clock.frame();

        const auto keys = transitionLayerKeys();
        // Two transitions with an area and a block each make four children, and the shade is the
        // fifth. Checking this first also keeps the indices from the end below valid.
        ASSERT_GE (keys.size(), 5u);
        EXPECT_EQ (keys[keys.size() - 1], key (true, first));
        EXPECT_EQ (keys[keys.size() - 2], key (false, first));
        const auto* shade = element (key (true, second) + ".covered");
        ASSERT_NE (shade, nullptr);
        // The moved transition now spans beats 12 to 20: beats 16 to 20 of the other one.
        EXPECT_EQ (shade->rect, QRectF (160.0, laneRow (0).bottom - 24.0, 40.0, 24.0));
        QImage image (800, 600, QImage::Format_ARGB32);
        image.fill (Qt::white);
        QPainter painter (&image);
        shade->paint (painter, *shade);
        painter.end();
        // The pixel at x = 170 lies inside the shade, which spans 160 to 200, and 10 px above the
        // row's bottom falls within its 24 px. White darkened by a quarter gives 255 × 0.75 =
        // 191.25; the tolerance of 2 takes up rounding.
        EXPECT_NEAR (qRed (image.pixel (170, static_cast<int> (laneRow (0).bottom) - 10)), 255 * 0.75, 2.0);
        canvas().move.reset();
    }

    // A cursor position and whether the button may show there. `name` becomes the last part of the
    // test's name, so it has to be unique and free of spaces.
    struct HoverCase
    {
        const char* name;
        std::int64_t cursorLane;
        double cursorBeat;
        bool collapsed;
        bool shown;
    };

    class HoverButton : public TransitionCanvas, public ::testing::WithParamInterface<HoverCase>
    {
    };

    TEST_P (HoverButton, ShowsAtTheCursorUnlessCollapsedOrOverATransition)
    {
        const auto& row = GetParam();
        addTransition (first, 1, 20.0, 30.0);
        if (row.collapsed)
            FakeEngine::instance().setIntFor ("mix_laneCollapsedState", static_cast<std::uint64_t> (row.cursorLane), 1);
        rebuild();
        // The selection is made after the rebuild, so the button has to appear through the
        // following frame alone.
        editorState->setRangeSelection (row.cursorLane, row.cursorBeat);
        clock.frame();
        const auto* button = element (transitions::addTransitionButtonKey);
        ASSERT_EQ (button != nullptr, row.shown);
        if (button != nullptr)
        {
            EXPECT_EQ (button->rect, QRectF (row.cursorBeat * 10.0, laneRow (row.cursorLane).bottom - 24.0, 48.0, 24.0));
        }
    }

    // The button is 48 px wide, or 4.8 beats, and all of it must be clear of the transition on
    // beats 20 to 30. From 15.5 it would reach 20.3 and is hidden although the cursor itself is
    // outside; at 30 it only touches the end and shows.
    INSTANTIATE_TEST_SUITE_P (Cursor, HoverButton,
                              ::testing::Values (HoverCase { "freeLane", 0, 20.0, false, true },
                                                 HoverCase { "clearOfTheTransition", 1, 30.0, false, true },
                                                 HoverCase { "overTheTransition", 1, 25.0, false, false },
                                                 HoverCase { "buttonReachesIntoIt", 1, 15.5, false, false },
                                                 HoverCase { "collapsedLane", 2, 20.0, true, false }),
                              [] (const auto& info) { return std::string (info.param.name); });

    // Scripts the engine so that a press on the button can run through to the end: constructing a
    // transition returns `made`, and adding it to the mix makes it appear there.
    class AddAtHover : public TransitionCanvas
    {
    protected:
        void arrange() override
        {
            auto& fake = FakeEngine::instance();
            fake.setPointer ("mixClipTransition_construct", reinterpret_cast<void*> (made));
            // The fake mix keeps no ranges it is told: the new one is scripted where the cursor puts it.
            fake.onCall ("mix_addEffectBlock", [this] { fakeMix->addTransition (made, 1, 48.0, 56.0); });
            // The stem effect exists only once it has been added, so code that asks for it earlier
            // doesn't get this one.
            fake.onCall ("mixClipTransition_addStemEffect",
                         [] { FakeEngine::instance().setPointerFor ("mixClipTransition_stemEffect", made, reinterpret_cast<void*> (0xE00)); });
            fake.setPointer ("transitionEffect_fromUniqueId", reinterpret_cast<void*> (0xE00));
        }

        void pressButton()
        {
            // The assertion leaves this helper only, not the calling test. The mark comes right
            // before the click, which keeps the calls of the setup out of the checks.
            const auto* button = element (transitions::addTransitionButtonKey);
            ASSERT_NE (button, nullptr);
            markLog();
            click (button->rect.center());
        }
    };

    TEST_F (AddAtHover, AddsOneCoarseStepInAStepOfItsOwnAfterAnOpenMove)
    {
        rebuild();
        editorState->setRangeSelection (1, 40.0);
        clock.frame();
        pressButton();
        // 80 visible beats: a coarse step of 8.
        const auto begin = indexOf ("mix_beginNewTransaction");
        // `indexOf` gives -1 for a missing call, so this must hold before the value is used as an
        // index. The step has to open before the transition is constructed, or the add would fall
        // into whatever step was open.
        ASSERT_GE (begin, 0);
        EXPECT_EQ (FakeEngine::instance().calls()[static_cast<std::size_t> (begin)], "mix_beginNewTransaction(0x700, )");
        EXPECT_LT (begin, indexOf ("mixClipTransition_construct"));
        EXPECT_EQ (callsOf ("mixClipTransition_setRangeOnMix"), std::vector<std::string> { "mixClipTransition_setRangeOnMix(0x9300, 40, 48)" });
        EXPECT_EQ (callsOf ("mixClipTransition_setLaneIndex"), std::vector<std::string> { "mixClipTransition_setLaneIndex(0x9300, 1)" });
        EXPECT_EQ (callsOf ("mix_addEffectBlock").size(), 1u);
        // No clip on the lane has stem mode on, so no effect is looked up. The zero calls to free
        // show that the new transition isn't released after it went to the mix.
        EXPECT_TRUE (callsOf ("transitionEffect_fromUniqueId").empty());
        EXPECT_EQ (FakeEngine::instance().callCount ("mixClipTransition_free"), 0);
    }

    TEST_F (AddAtHover, StopsAtTheNextTransitionOfTheLane)
    {
        addTransition (second, 1, 44.0, 60.0);
        // A transition on lane 0 must not limit one made on lane 1: the new range runs past its
        // start at 41. The cursor at 36 puts the button's right end at 40.8, clear of the
        // transition on 44, so it can be pressed.
        addTransition (first, 0, 41.0, 60.0);
        rebuild();
        editorState->setRangeSelection (1, 36.0);
        clock.frame();
        pressButton();
        EXPECT_EQ (callsOf ("mixClipTransition_setRangeOnMix"), std::vector<std::string> { "mixClipTransition_setRangeOnMix(0x9300, 36, 44)" });
    }

    TEST_F (AddAtHover, GivesAStemsEffectOverAStemModeClipOfTheLane)
    {
        // The clip ends at 50 while the new transition starts at 48, so overlapping a part of a
        // stem mode clip is enough to get the effect.
        fakeMix->add ({ 0x5100, 1, 30.0, 50.0 });
        FakeEngine::instance().setIntFor ("mixClip_stemModeEnabled", 0x5100, 1);
        rebuild();
        editorState->setRangeSelection (1, 48.0);
        clock.frame();
        pressButton();
        EXPECT_EQ (callsOf ("transitionEffect_fromUniqueId").size(), 1u);
        EXPECT_EQ (callsOf ("mixClipTransition_addStemEffect"), std::vector<std::string> { "mixClipTransition_addStemEffect(0x9300, 0xe00)" });
        EXPECT_EQ (FakeEngine::instance().lastTextArgument ("transitionEffect_fromUniqueId"), "stems");
    }
} // namespace
} // namespace transitiontest
