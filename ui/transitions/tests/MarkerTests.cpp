/*
 * Tests the painting of parameter markers pixel by pixel, the fitting of a row of them into a
 * width, and the pair of transitions where a clip ends. The painting tests draw into small images
 * and read single pixels at points chosen to hit the ground, the border or the shape. The pair
 * tests script ranges, hints and state texts for two fixed handles, then build a TransitionPair
 * and compare its answers and the calls it makes. The fake engine is one shared instance, so the
 * fixture resets it before and after each test.
 */
#include "ui/kit/paint/MarkerPainters.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/TransitionPair.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using kit::MarkerRowFit;
using kit::ParameterMarker;
using transitions::TransitionPair;
using uitest::FakeEngine;
using uitest::handleAt;
using uitest::hex;

const QColor markerColour (0xF1, 0x57, 0x31);

// Draws one marker over the full 16 by 16 image. The image starts transparent, so the alpha of a
// pixel is the opacity painted there.
QImage painted (const ParameterMarker& marker)
{
    QImage image (16, 16, QImage::Format_ARGB32);
    image.fill (Qt::transparent);
    QPainter painter (&image);
    kit::paintParameterMarker (painter, QRectF (0.0, 0.0, 16.0, 16.0), marker);
    return image;
}

// The box behind the shape: 33 % of the colour while selected or hovered, 10 % while active,
// clear otherwise; only a selected one has the light border. The shape is always in full colour.
TEST (Marker, GroundAndBorderFollowTheMarkersState)
{
    struct Case
    {
        const char* what;
        bool active, hovered, selected;
        double groundOpacity;
        bool border;
    };
    for (const Case& c : { Case { "plain", false, false, false, 0.0, false }, Case { "active", true, false, false, 0.10, false },
                           Case { "hovered", false, true, false, 0.33, false }, Case { "selected", true, false, true, 0.33, true } })
    {
        const QImage image = painted ({ markerColour, kit::ShapeKind::diamond, c.active, c.hovered, c.selected });
        ASSERT_EQ (image.size(), QSize (16, 16));
        // This pixel is inside the border and clear of the shape in the middle, so it shows the
        // ground alone.
        const QColor ground = image.pixelColor (3, 3);
        EXPECT_NEAR (ground.alphaF(), c.groundOpacity, 0.01) << c.what;
        // A fully transparent pixel carries no hue to compare.
        if (c.groundOpacity > 0.0)
        {
            // A faint ground keeps its hue only to the precision of its alpha.
            EXPECT_TRUE (uitest::pixelIs (image, 3, 3, QColor (markerColour.red(), markerColour.green(), markerColour.blue(), ground.alpha()), 8))
                << c.what;
        }
        // The middle of the top edge, where the border runs. The match is exact, so a ground
        // without a border cannot pass for one.
        EXPECT_EQ (image.pixelColor (8, 0) == QColor (0xE3, 0xE8, 0xEA), c.border) << c.what;
        EXPECT_TRUE (uitest::pixelIs (image, 8, 8, markerColour, 3)) << c.what;
    }
}

TEST (Marker, ShapesAreSixSquareAndTheTriangleEightBySeven)
{
    // Finds the smallest rectangle around all pixels that are not fully transparent, which
    // includes faint antialiased edges. It works because a plain marker has no ground. The
    // rectangle starts null, and uniting it with the first pixel gives just that pixel.
    const auto extent = [] (kit::ShapeKind shape) {
        const QImage image = painted ({ markerColour, shape, false, false, false });
        QRect covered;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (image.pixelColor (x, y).alpha() > 0)
                    covered |= QRect (x, y, 1, 1);
        return covered.size();
    };
    EXPECT_EQ (extent (kit::ShapeKind::square), QSize (6, 6));
    EXPECT_EQ (extent (kit::ShapeKind::circle), QSize (6, 6));
    // 8 × 7 centred: its top and bottom edges fall inside pixel rows.
    const QSize triangle = extent (kit::ShapeKind::triangle);
    EXPECT_EQ (triangle.width(), 8);
    EXPECT_GE (triangle.height(), 7);
    // Centred in 16 pixels, a height of 7 runs from 4.5 to 11.5 and touches 8 rows, two of them by
    // half.
    EXPECT_LE (triangle.height(), 8);
}

TEST (Marker, TheDotSummaryGivesEachParameterADotAndRingsTheEditedOne)
{
    QImage image (40, 10, QImage::Format_ARGB32);
    image.fill (Qt::black);
    // With a pitch of 10 the centres are at x 5 and x 15; a third dot would be at 25.
    const std::vector<kit::SummaryDot> dots { { markerColour, false }, { QColor (0x46, 0x89, 0x9D), true } };
    {
        // The inner scope ends the painting before the pixels are read.
        QPainter painter (&image);
        kit::paintDotSummary (painter, QRectF (0.0, 0.0, 40.0, 10.0), dots, 10.0);
    }
    EXPECT_TRUE (uitest::pixelIs (image, 5, 5, markerColour, 3));
    EXPECT_TRUE (uitest::pixelIs (image, 15, 5, QColor (0x46, 0x89, 0x9D), 3));
    // Three pixels above the centre is where the ring lies. The same point of the other dot must
    // stay darker.
    EXPECT_GT (image.pixelColor (15, 2).lightness(), 200) << "the edited dot's white border";
    EXPECT_LT (image.pixelColor (5, 2).lightness(), 180);
    EXPECT_EQ (image.pixelColor (25, 5), QColor (Qt::black)) << "no third dot";
}

TEST (Marker, ARowDropsItemsFromTheEndAndShowsTheIconWithRoomToSpare)
{
    struct Case
    {
        std::size_t count;
        double width;
        bool hasIcon;
        // The expected number of items shown, then whether the icon is shown.
        MarkerRowFit fit;
    };
    // Items are 16 wide, so 80 holds five and 79 only four. The icon needs more than 48 left over:
    // three items leave 48 of 96, which is not enough, and 49 of 97, which is.
    for (const Case& c : {
             Case { 5, 80.0, true, { 5, false } },   // just fits, nothing free
             Case { 5, 79.0, true, { 4, false } },   // one dropped
             Case { 3, 96.0, true, { 3, false } },   // 48 free: not more than 48
             Case { 3, 97.0, true, { 3, true } },
             Case { 3, 97.0, false, { 3, false } },  // no icon given
             Case { 4, 10.0, true, { 0, false } },
             Case { 0, 0.0, true, { 0, false } },
         })
        EXPECT_EQ (MarkerRowFit::of (c.count, 16.0, c.width, c.hasIcon), c.fit) << c.count << " in " << c.width;
}

constexpr std::uintptr_t outgoingAddress = 0x7100;
constexpr std::uintptr_t incomingAddress = 0x7200;
const auto outgoing = handleAt<MixClipTransitionHandle> (outgoingAddress);
const auto incoming = handleAt<MixClipTransitionHandle> (incomingAddress);
const auto library = handleAt<ClipTransitionPresetLibraryHandle> (0x40);

class MarkerPairTest : public ::testing::Test
{
protected:
    MarkerPairTest()
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        // Both overlap a clip that ends at beat 32, and together they run from 28 to 40.
        range (outgoingAddress, 28.0, 36.0);
        range (incomingAddress, 30.0, 40.0);
        fake.setText ("mixClipTransition_stateXml@" + hex (outgoingAddress), "<OUT/>");
        fake.setText ("mixClipTransition_stateXml@" + hex (incomingAddress), "<IN/>");
    }
    ~MarkerPairTest() override { FakeEngine::instance().reset(); }

    static void range (std::uintptr_t transition, double start, double end)
    {
        // Stored under the transition's address, so a test can change one side without touching
        // the other. It must do so before building the pair that is to see it.
        FakeEngine::instance().setRecord ("mixClipTransition_rangeOnMix", TimeRange { start, end }, transition);
    }
    static void hint (std::uintptr_t transition, const std::string& id)
    {
        FakeEngine::instance().setText ("mixClipTransition_presetIdHint@" + hex (transition), id);
    }
    /** The pair at the end of a clip over beats 0 … 32. */
    static TransitionPair pair (bool withOut = true, bool withIn = true)
    {
        // A side that is left out is passed as a null handle.
        return TransitionPair::atClipEnd (0.0, 32.0, withOut ? outgoing : bridge::Handle<MixClipTransitionHandle>(),
                                          withIn ? incoming : bridge::Handle<MixClipTransitionHandle>());
    }
};

TEST_F (MarkerPairTest, OnlyTransitionsOverlappingTheClipCount)
{
    EXPECT_TRUE (pair().canSave());
    // Sharing just the boundary is no overlap, so the incoming side is dropped even though its
    // handle was given.
    range (incomingAddress, 32.0, 40.0);   // starts as the clip ends
    const auto touching = pair();
    EXPECT_EQ (touching.outgoing(), outgoing);
    EXPECT_TRUE (touching.incoming().isNull());
    EXPECT_FALSE (touching.canSave());
}

TEST_F (MarkerPairTest, TheHintIsTheCommonOneOrTheOnlySides)
{
    struct Case
    {
        const char* what;
        std::string out, in;
        bool withOut, withIn;
        std::optional<QString> hint;
    };
    // Two equal hints give that hint and two different ones give none. With one side absent its
    // hint is ignored, even though the engine still has one for it. Empty hints on both sides
    // count as no hint, not as an empty one.
    for (const Case& c : { Case { "equal", "a.mtp", "a.mtp", true, true, QString ("a.mtp") },
                           Case { "different", "a.mtp", "b.mtp", true, true, std::nullopt },
                           Case { "outgoing only", "a.mtp", "b.mtp", true, false, QString ("a.mtp") },
                           Case { "incoming only", "a.mtp", "b.mtp", false, true, QString ("b.mtp") },
                           Case { "none", "", "", true, true, std::nullopt } })
    {
        hint (outgoingAddress, c.out);
        hint (incomingAddress, c.in);
        EXPECT_EQ (pair (c.withOut, c.withIn).presetHint(), c.hint) << c.what;
    }
}

// The incoming transition is the preset's intro, as applying a preset to a combo reads it.
TEST_F (MarkerPairTest, SavingPassesTheCombinedLengthAndNullForAnAbsentSide)
{
    auto& fake = FakeEngine::instance();
    // The handle that save must pass on from the engine to its caller.
    fake.setPointer ("clipTransitionPresetLibrary_createPreset", reinterpret_cast<void*> (0x777));
    EXPECT_EQ (pair().save (library).address(), 0x777u);
    // The length covers both ranges, 40 - 28 = 12. With the incoming side alone it is 40 - 30 =
    // 10, and the place of the missing state is filled with null.
    EXPECT_EQ (fake.calls().back(), "clipTransitionPresetLibrary_createPreset(" + hex (0x40) + ", My Transition, 12, 0, <IN/>, <OUT/>)") << "intro, then outro";
    pair (false, true).save (library);
    EXPECT_EQ (fake.calls().back(), "clipTransitionPresetLibrary_createPreset(" + hex (0x40) + ", My Transition, 10, 0, <IN/>, null)");
}

// A shipped preset keeps its file; a user preset that is the pair's hint is given to both again.
TEST_F (MarkerPairTest, RenamingTouchesUserPresetsOnly)
{
    auto& fake = FakeEngine::instance();
    constexpr std::uintptr_t presetAddress = 0x1000;
    const auto preset = handleAt<ClipTransitionPresetHandle> (presetAddress);
    // The id equals the hint given to both transitions below, which is what makes this preset the
    // pair's own.
    fake.setText ("mixClipTransitionPreset_id@" + hex (presetAddress), "mine.mtp");
    fake.setText ("mixClipTransitionPreset_name@" + hex (presetAddress), "Mine");
    hint (outgoingAddress, "mine.mtp");
    hint (incomingAddress, "mine.mtp");

    fake.setIntFor ("mixClipTransitionPreset_isFactory", presetAddress, 1);
    // The refusal must come before any call to the engine: neither the name nor a hint may be
    // touched.
    EXPECT_FALSE (pair().rename (preset, "Night Drive"));
    EXPECT_EQ (fake.callCount ("mixClipTransitionPreset_renameTo"), 0);
    EXPECT_EQ (fake.callCount ("mixClipTransition_setPresetHint"), 0);

    fake.setIntFor ("mixClipTransitionPreset_isFactory", presetAddress, 0);
    EXPECT_TRUE (pair().rename (preset, "Night Drive"));
    EXPECT_EQ (fake.callsOf ("mixClipTransitionPreset_renameTo"),
               std::vector<std::string> { "mixClipTransitionPreset_renameTo(" + hex (presetAddress) + ", Night Drive)" });
    // The refused attempt logged nothing, so both entries come from the second one, the outgoing
    // side before the incoming.
    EXPECT_EQ (fake.callsOf ("mixClipTransition_setPresetHint"),
               (std::vector<std::string> { "mixClipTransition_setPresetHint(" + hex (outgoingAddress) + ", " + hex (presetAddress) + ")",
                                           "mixClipTransition_setPresetHint(" + hex (incomingAddress) + ", " + hex (presetAddress) + ")" }));
}
} // namespace
