/*
 * Draws with the kit's painters into small off-screen images and checks the colour of chosen
 * pixels, along with the plain calculations behind the drawing, such as fractions, ranges and
 * rectangles. Painting goes through paintedImage, which gives a callback a painter on a filled
 * image, so a pixel that keeps the fill shows that nothing was drawn there. Peaks and beats come
 * from callbacks, which let a test see what a painter asked for. Sizes and lengths are chosen so
 * that the expected edges fall on whole pixels.
 */
#include "ui/kit/RaisedTile.h"
#include "ui/kit/paint/ClipPainter.h"
#include "ui/kit/paint/ClipViewPainter.h"
#include "ui/kit/paint/GridPainters.h"
#include "ui/kit/paint/KnobPainter.h"
#include "ui/kit/paint/MeterPainters.h"
#include "ui/kit/paint/PaintRoutines.h"
#include "ui/kit/paint/PhrasePainter.h"
#include "ui/kit/paint/RectOperations.h"
#include "ui/kit/paint/ShapePainters.h"
#include "ui/kit/paint/StructurePainter.h"
#include "ui/kit/paint/WaveformPainter.h"
#include "ui/testing/UiTestApp.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

using uitest::expectPixel;

namespace
{
// Slack for the pixel checks, so that rounding in blends and gradients does not fail them.
constexpr int tolerance = 2;
// An unpainted pixel shows this colour unless a test passes a fill of its own.
const QColor background (0x10, 0x20, 0x30);

QImage paintedImage (QSize size, const std::function<void (QPainter&)>& paint, QColor fill = background)
{
    QImage image (size, QImage::Format_ARGB32_Premultiplied);
    image.fill (fill);
    QPainter painter (&image);
    paint (painter);
    // Ended here, not left to the destructor, so that no painter is still active on the image when
    // it is returned.
    painter.end();
    return image;
}

kit::WaveformStyle redStyle()
{
    kit::WaveformStyle style;
    style.solidColour = QColor (Qt::red);
    return style;
}

// Compares exactly, with no tolerance. Opaque colours pass through the premultiplied format
// unchanged, so this suits images that must be untouched. An image without pixels counts as
// matching.
bool allPixels (const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor (x, y) != colour)
                return false;
    return true;
}
} // namespace

// The meter maps −60…+12 dB onto its width, so −12 dB lies at 2/3 and 0 dB at 5/6.
TEST (LevelMeterPainter, ClampsTheLevelAndMarksZeroDecibels)
{
    const QColor mark (Qt::white);
    const auto meter = [&] (double level) {
        return paintedImage ({ 600, 6 }, [&] (QPainter& p) { kit::paintLevelMeter (p, QRectF (0, 0, 600, 6), level, background, mark); }, Qt::black);
    };

    // −70 dB is below the scale, so even the first column shows the bare track. The mark stands at
    // 5/6 of 600 px, x 500, whatever the level.
    const QImage empty = meter (-70.0);
    expectPixel (empty, 1, 3, background, tolerance);
    expectPixel (empty, 450, 3, background, tolerance);
    expectPixel (empty, 500, 3, mark, tolerance);
    // NaN must end up like the lowest level, with an unfilled left end.
    expectPixel (meter (std::numeric_limits<double>::quiet_NaN()), 1, 3, background, tolerance);

    // +20 dB is held at +12, so the fill reaches the right end. Column 399 is the last one before
    // 2/3 of the width, the −12 dB point, and still has the lower colour.
    const QImage full = meter (20.0);
    expectPixel (full, 598, 3, QColor (0xE7, 0x35, 0x50), tolerance);
    expectPixel (full, 399, 3, QColor (0x69, 0xA3, 0xB4), tolerance);
    expectPixel (full, 500, 3, mark, tolerance);

    // The scale is 72 dB long: (−12 + 60) / 72 is 2/3 and (0 + 60) / 72 is 5/6.
    EXPECT_DOUBLE_EQ (kit::levelMeterFraction (-12.0), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ (kit::levelMeterFraction (0.0), 5.0 / 6.0);
}

// Only a knob that has a value shows its dot; the dot sits on the ring at the value's angle.
TEST (KnobPainter, DrawsTheDotOnlyForAValue)
{
    kit::KnobFace face;
    // Values from 0 to 1 sweep from 1.25π to 2.75π, so 0.5 lands on 1.25π + 0.75π = 2π, a full
    // turn, which is the upward direction.
    face.startAngle = 1.25 * std::numbers::pi;
    face.anglePerUnit = 1.5 * std::numbers::pi;
    face.defaultValue = 0.0;
    face.value = 0.5;   // straight up
    const QRectF rect (0, 0, 40, 40);
    const auto knob = [&] (const kit::KnobFace& drawn) {
        return paintedImage ({ 40, 40 }, [&] (QPainter& p) { paintKnobFace (p, rect, drawn); }, Qt::white);
    };
    // The ring's centre line: inset 2, then 2 more to the pen's middle.
    const QPointF dot = kit::pointOnCircle (rect.center(), 16.0, face.startAngle + 0.5 * face.anglePerUnit);
    // With the centre at (20, 20) and a radius of 16, the dot's middle is at about (20, 4). The
    // casts cut the fractions off.
    const int x = static_cast<int> (dot.x()), y = static_cast<int> (dot.y());

    const QImage withValue = knob (face);
    face.value.reset();
    const QImage withoutValue = knob (face);
    // NaN has to count as having no value, so this image must equal the one without a value pixel
    // for pixel.
    face.value = std::numeric_limits<double>::quiet_NaN();
    const QImage notANumber = knob (face);

    EXPECT_LT (qGray (withValue.pixel (x, y)), 100) << "the dot is black";
    EXPECT_GT (qGray (withoutValue.pixel (x, y)), 150) << "only the 25 % ring";
    EXPECT_EQ (notANumber, withoutValue);
}

// A triangle marks a change of colour between phrases; medium and high share one.
TEST (PhraseStripPainter, MarksOnlyChangesOfColour)
{
    // The strip is 300 px wide for a length of 300, so the bounds of a phrase are also its x
    // positions.
    const QRectF strip (0, 0, 300, 10);
    const std::vector<kit::PhraseSpan> phrases { { kit::PhraseEnergy::low, 0, 100 },
                                                 { kit::PhraseEnergy::medium, 100, 200 },
                                                 { kit::PhraseEnergy::high, 200, 300 } };
    const QImage image = paintedImage ({ 300, 10 }, [&] (QPainter& p) { paintPhraseStrip (p, strip, phrases, 300.0, false); });

    expectPixel (image, 50, 5, QColor (0x24, 0x34, 0x3C), tolerance);
    expectPixel (image, 150, 5, QColor (0x3A, 0x59, 0x64), tolerance);
    // The strip's top row is a black line, so the phrase colours are probed further down.
    expectPixel (image, 50, 0, Qt::black, tolerance);
    expectPixel (image, 100, 2, Qt::black, tolerance);                 // low → medium
    expectPixel (image, 200, 2, QColor (0x3A, 0x59, 0x64), tolerance); // medium → high: none
    expectPixel (image, 50, 9, QColor (0x24, 0x34, 0x3C), tolerance);  // no bottom line asked

    // A length of 0 or NaN gives no scale to place the phrases by, and the strip must then leave
    // the image as it was.
    for (const double length : { 0.0, std::numeric_limits<double>::quiet_NaN() })
    {
        const QImage none = paintedImage ({ 300, 10 }, [&] (QPainter& p) { paintPhraseStrip (p, strip, phrases, length, false); });
        expectPixel (none, 50, 5, background, tolerance);
    }
}

// Cutting a range of a song keeps only overlapping phrases, clamped and moved to the range.
TEST (PhraseSpans, OfARangeAreClampedAndShifted)
{
    const std::vector<kit::PhraseSpan> song { { kit::PhraseEnergy::low, 0, 10 }, { kit::PhraseEnergy::high, 10, 30 }, { kit::PhraseEnergy::medium, 30, 40 } };
    // Phrases are fetched by index through this function, so phrasesOfRange needs only a count and
    // no particular container.
    const auto at = [&] (std::int64_t i) { return song[static_cast<std::size_t> (i)]; };

    // The range starts at 5 and is 20 long, so it ends at 25. Low is cut to 5…10 and moves to 0…5,
    // high is cut to 10…25 and moves to 5…20, and medium, which starts at 30, drops out.
    const auto part = kit::phrasesOfRange (3, at, 5.0, 20.0, 40.0);
    ASSERT_EQ (part.size(), 2u);
    EXPECT_DOUBLE_EQ (part[0].start, 0.0);
    EXPECT_DOUBLE_EQ (part[0].end, 5.0);
    EXPECT_DOUBLE_EQ (part[1].start, 5.0);
    EXPECT_DOUBLE_EQ (part[1].end, 20.0);
    // A range as long as the song keeps all three phrases, and a count of 0 gives an empty result
    // although the accessor could still answer.
    EXPECT_EQ (kit::phrasesOfRange (3, at, 0.0, 40.0, 40.0).size(), 3u);
    EXPECT_TRUE (kit::phrasesOfRange (0, at, 0.0, 40.0, 40.0).empty());
}

// A step per column of 0, NaN or infinity, or a length that is not above 0, draws nothing and
// reads no peaks.
TEST (WaveformPainter, UnusableRequestsDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double perColumn, length, start;
    };
    // Each case spoils one field and leaves the other two at usable values, so a failure points to
    // the check that let it through.
    for (const Case& c : { Case { 0.0, 16, 0 }, Case { nan, 16, 0 }, Case { inf, 16, 0 }, Case { -1.0, 16, 0 }, Case { 0.1, 0, 0 },
                           Case { 0.1, nan, 0 }, Case { 0.1, 16, nan } })
    {
        int reads = 0;
        kit::WaveformRequest request;
        request.perColumn = c.perColumn;
        request.length = c.length;
        request.start = c.start;
        // The counter tells a painter that gave up before reading from one that read, got an empty
        // block and then had nothing to draw.
        request.monoBlock = [&] (double, double, int) { ++reads; return std::span<const float>(); };
        const QImage image = paintedImage ({ 50, 20 }, [&] (QPainter& p) { paintWaveform (p, QRectF (0, 0, 50, 20), request, redStyle()); });
        EXPECT_EQ (reads, 0) << c.perColumn << " " << c.length << " " << c.start;
        EXPECT_TRUE (allPixels (image, background));
    }
}

// A wide clip is read only where it shows: the exposed area plus 2 columns, from the grid line
// at or before the moved start.
TEST (WaveformPainter, ReadsOnlyTheExposedColumns)
{
    std::vector<float> frames (400, 1.0f);
    double askedStart = -1.0, askedStep = 0.0;
    int askedCount = 0;
    kit::WaveformRequest request;
    request.start = 10.0;
    request.length = 100000.0;
    request.perColumn = 0.5;
    request.monoBlock = [&] (double start, double step, int count) {
        askedStart = start, askedStep = step, askedCount = count;
        // A mono block has two floats for each column. The 106 columns expected below need 212 of
        // the 400, and the minimum keeps the span inside the vector if more are asked for.
        return std::span<const float> (frames.data(), std::min<std::size_t> (frames.size(), static_cast<std::size_t> (count) * 2));
    };
    const QImage image = paintedImage ({ 700, 40 }, [&] (QPainter& p) {
        // The waveform's area is 200000 px wide, but only x 500 to 600 is given as exposed.
        paintWaveform (p, QRectF (0, 0, 200000, 30), request, redStyle(), QRectF (500, 0, 100, 40));
    });

    // Two columns are added on either side of the exposed 500…600, so reading starts at column
    // 498: 10 + 498 · 0.5 = 259. That is already a multiple of the step, so it is not moved back
    // to an earlier grid line.
    EXPECT_DOUBLE_EQ (askedStart, 10.0 + 498 * 0.5);
    EXPECT_DOUBLE_EQ (askedStep, 0.5);
    // 100 exposed columns and 2 on each side make 104, and 2 more are read beyond them.
    EXPECT_EQ (askedCount, 104 + 2);
    expectPixel (image, 550, 15, Qt::red, tolerance);
    // Column 300 is inside the waveform's area but not exposed, so it must stay unpainted.
    expectPixel (image, 300, 15, background, tolerance);
}

// A song waveform's colour: explicit, else the stem's own, else the default (greyer when dimmed).
TEST (WaveformPainter, SongWaveformColourChoice)
{
    const QColor fallback (0x78, 0xAB, 0xCF);
    EXPECT_EQ (kit::songWaveformColour (QColor (Qt::red), kit::WaveformStem::bass, fallback, true), QColor (Qt::red));
    QColor bass (0x26, 0x6A, 0xCA);
    bass.setAlphaF (0.9f);
    // The stem's colour comes back unchanged although dimming is asked for, as the explicit colour
    // did above. Comparing 8-bit values keeps tiny differences in the stored alpha from counting.
    EXPECT_EQ (kit::songWaveformColour (std::nullopt, kit::WaveformStem::bass, fallback, true).rgba(), bass.rgba());
    EXPECT_EQ (kit::songWaveformColour (std::nullopt, std::nullopt, fallback, false), fallback);
    // Only the default colour is dimmed, by taking 0.3 off its saturation.
    EXPECT_NEAR (kit::songWaveformColour (std::nullopt, std::nullopt, fallback, true).hslSaturationF(), fallback.hslSaturationF() - 0.3, 0.01);
}

// The three-band waveform needs four columns; its low band shows at the outline's foot.
TEST (WaveformPainter, ThreeBandNeedsFourColumns)
{
    std::vector<float> frames (60, 1.0f);
    kit::WaveformRequest request;
    request.length = 16.0;
    request.perColumn = 1.0;
    request.multibandBlock = [&] (double, double, int count) {
        // Three floats make one column here, so the 60 values stand for 20 columns.
        return std::span<const float> (frames.data(), std::min<std::size_t> (frames.size(), static_cast<std::size_t> (count) * 3));
    };
    // Only the width differs between the two images: 2 px are too few columns and 10 px are
    // enough.
    const auto drawn = [&] (double width) {
        return paintedImage ({ 20, 20 }, [&] (QPainter& p) { paintWaveform (p, QRectF (0, 0, width, 18), request, {}); }, Qt::black);
    };
    EXPECT_TRUE (allPixels (drawn (2.0), Qt::black));
    EXPECT_FALSE (allPixels (drawn (10.0), Qt::black));
}

// Each intensity fills its interval from x0 and ends in its separator at x1.
TEST (StructureStripPainter, FillsEachIntensityAndItsSeparator)
{
    struct Case
    {
        kit::StructureIntensity intensity;
        QColor fill, separator;
    };
    for (const Case& c : { Case { kit::StructureIntensity::zero, QColor (0x56, 0x72, 0x84), QColor (0x40, 0x50, 0x5E) },
                           Case { kit::StructureIntensity::low, QColor (0x46, 0x89, 0x9D), QColor (0x3A, 0x59, 0x64) },
                           Case { kit::StructureIntensity::medium, QColor (0xCB, 0xEB, 0x2A), QColor (0x7D, 0x94, 0x21) },
                           Case { kit::StructureIntensity::high, QColor (0xF1, 0x57, 0x31), QColor (0xBB, 0x2C, 0x13) },
                           Case { kit::StructureIntensity::veryHigh, QColor (0xE7, 0x35, 0x50), QColor (0xB4, 0x1C, 0x3E) } })
    {
        // The interval starts at beat 20 and is 40 long. At 2 px a beat it covers x 40 up to 120,
        // so its separator is in column 119, while columns 39 and 120 lie just outside.
        const std::vector<kit::StructureSpan> intervals { { 20.0, 40.0, c.intensity } };   // 200 px over 100 beats
        const QImage image = paintedImage ({ 200, 8 }, [&] (QPainter& p) {
            paintStructureStrip (p, QRectF (0, 0, 200, 8), intervals, 100.0, 50.0, background);
        });
        expectPixel (image, 40, 4, c.fill, tolerance);
        expectPixel (image, 119, 4, c.separator, tolerance);
        expectPixel (image, 120, 4, background, tolerance);
        expectPixel (image, 39, 4, background, tolerance);
    }
    // With 0 or NaN here nothing may be drawn, even for an interval that would fill the whole
    // strip.
    for (const double last : { 0.0, std::numeric_limits<double>::quiet_NaN() })
    {
        const std::vector<kit::StructureSpan> intervals { { 0.0, 100.0, kit::StructureIntensity::high } };
        const QImage image = paintedImage ({ 200, 8 }, [&] (QPainter& p) { paintStructureStrip (p, QRectF (0, 0, 200, 8), intervals, 100.0, last, background); });
        EXPECT_TRUE (allPixels (image, background));
    }
}

namespace
{
// One beat a second; beat i at i seconds, a downbeat every fourth.
kit::BeatGridSource steadyGrid (double bpm)
{
    kit::BeatGridSource grid;
    // Gives the first and last beat inside the range, both included: 0.5 to 3.2 gives 1 and 3. If
    // no beat lies inside, the first is above the last: 0.2 to 0.8 gives 1 and 0.
    grid.beatsWithin = [] (double from, double to) {
        return std::pair<std::int64_t, std::int64_t> { static_cast<std::int64_t> (std::ceil (from)), static_cast<std::int64_t> (std::floor (to)) };
    };
    grid.beatStartSeconds = [] (std::int64_t beat) { return static_cast<double> (beat); };
    // The remainder of a negative beat is negative in C++, so 4 is added before a second remainder
    // is taken. Beat −1 gives −1, then 3, its place just before the downbeat at 0.
    grid.countInBar = [] (std::int64_t beat) { return static_cast<int> (((beat % 4) + 4) % 4); };
    // The stated tempo does not move the beats, which stay one second apart. This lets a test pass
    // an unusable tempo while the beats themselves remain well placed.
    grid.beatsPerMinute = bpm;
    // Far ahead of the seconds that the tests draw, so they all lie after the origin.
    grid.gridOriginSeconds = -100.0;
    return grid;
}
} // namespace

// Beats between downbeats show once a beat is wider than 26 px.
TEST (SongBeatGridPainter, DenseFromTwentySevenPixelsPerBeat)
{
    const auto grid = [] (int width, double bpm) {
        return paintedImage ({ width, 60 }, [&] (QPainter& p) { paintSongBeatGrid (p, QRectF (0, 0, width, 60), steadyGrid (bpm), 0.0, 10.0); }, Qt::black);
    };
    const QImage dense = grid (270, 60.0);     // 27 px a beat
    const QImage sparse = grid (260, 60.0);    // 26 px a beat
    EXPECT_NE (dense.pixelColor (27, 45), QColor (Qt::black)) << "beat 1 of a dense grid";
    // A beat of exactly 26 px still counts as sparse, so beat 1 is left out, while beat 4 at x 104
    // is a downbeat and is drawn.
    expectPixel (sparse, 26, 45, Qt::black, tolerance);
    EXPECT_NE (sparse.pixelColor (26 * 4, 45), QColor (Qt::black)) << "downbeats always show";

    // Without a usable tempo even the downbeats are left out.
    for (const double bpm : { 0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_TRUE (allPixels (grid (270, bpm), Qt::black)) << bpm;
}

// The clip grid needs 8 px a second; a zero or unusable source length draws nothing.
TEST (ClipGridPainter, DrawsNothingBelowEightPixelsASecondOrForAnEmptySource)
{
    const kit::ClipGridPaints paints { QBrush (Qt::white), QBrush (Qt::white), QBrush (QColor (255, 255, 255, 13)) };
    const auto grid = [&] (double length, int width) {
        return paintedImage ({ width, 20 }, [&] (QPainter& p) { paintClipGrid (p, QRectF (0, 0, width, 20), steadyGrid (60.0), 0.5, length, 6.0, paints); }, Qt::black);
    };
    // Ten seconds on 80 px are exactly 8 px a second, which is enough. On 79 px they are 7.9,
    // which is not.
    EXPECT_FALSE (allPixels (grid (10.0, 80), Qt::black));
    EXPECT_TRUE (allPixels (grid (10.0, 79), Qt::black));
    EXPECT_TRUE (allPixels (grid (0.0, 80), Qt::black));
    EXPECT_TRUE (allPixels (grid (std::numeric_limits<double>::infinity(), 80), Qt::black));
}

// The clip painter: its background, the grid over the whole area, the waveform only below the
// header, and the clip's range marked over the waveform.
TEST (ClipPainter, DrawsTheGridOverAllAndTheWaveformAndRangeBelowTheHeader)
{
    // Two floats for each of 300 columns, more than the 200 px clip has. All peaks are at full
    // height, so the waveform's colour is found wherever it may draw.
    const std::vector<float> frames (2 * 300, 1.0f);
    kit::ClipPainter clip;
    clip.sourceStart = 0.0;
    clip.sourceLength = 10.0;   // 20 px a second: a beat line every 20 px from x 0
    clip.headerHeight = 10.0;
    clip.background = background;
    clip.beatGrid = steadyGrid (60.0);
    // The third brush is transparent, so that it cannot tint the pixels probed between the lines.
    clip.gridPaints = { QBrush (Qt::white), QBrush (Qt::white), QBrush (Qt::transparent) };
    clip.request.length = 10.0;
    // 10 seconds over 200 px are 0.05 a column, which makes one column one pixel wide.
    clip.request.perColumn = 10.0 / 200.0;
    clip.request.monoBlock = [&] (double, double, int count) {
        return std::span<const float> (frames.data(), std::min<std::size_t> (frames.size(), static_cast<std::size_t> (count) * 2));
    };
    clip.style = redStyle();
    // Both numbers are positions in seconds: at 20 px a second the range runs from x 100 to x 150,
    // so x 90 and x 160 lie on either side of it.
    clip.range = kit::ClipPainter::Range { 5.0, 7.5 };
    clip.rangeColour = QColor (0, 255, 0, 128);
    // Paints the clip as it stands at the time of the call, so a setting changed later shows in
    // the next image.
    const auto drawn = [&] { return paintedImage ({ 200, 60 }, [&] (QPainter& p) { clip.paint (p, QRectF (0, 0, 200, 60)); }, Qt::black); };

    const QImage image = drawn();
    // x 10 is halfway between the beat lines at 0 and 20, so the header shows its plain background
    // there.
    expectPixel (image, 10, 5, background, tolerance);
    EXPECT_TRUE (uitest::pixelIs (image, 20, 5, Qt::white, tolerance)) << "the grid in the header";
    expectPixel (image, 10, 30, Qt::red, tolerance);
    EXPECT_TRUE (uitest::pixelIs (image, 90, 30, Qt::red, tolerance)) << "before the clip's range";
    // Green with an alpha of 128 over red leaves 255 − 128 = 127 of the red and adds 128 of green.
    EXPECT_TRUE (uitest::pixelIs (image, 110, 30, QColor (127, 128, 0), tolerance)) << "inside it";
    EXPECT_TRUE (uitest::pixelIs (image, 110, 5, background, tolerance)) << "the range is marked below the header only";
    EXPECT_TRUE (uitest::pixelIs (image, 160, 30, Qt::red, tolerance)) << "after it";

    clip.grid = false;
    expectPixel (drawn(), 20, 5, background, tolerance);
}

// The painters' rectangle operations never make a negative size.
TEST (RectOperations, MoveOneEdgeAndNeverTurnNegative)
{
    const QRectF rect (10, 20, 100, 50);
    struct Case
    {
        // Printed when a case fails, since the two rectangles alone do not say which operation
        // made them.
        const char* what;
        QRectF made, expected;
    };
    // The right edge is at 110 and the bottom at 70. A top or left edge moved past its opposite
    // stays where it was put, with size 0: a top at 90 gives y 90 and height 0. A bottom moved
    // past the top leaves the top at 20.
    const Case cases[] = {
        { "width at most 40", kit::withWidthAtMost (rect, 40), { 10, 20, 40, 50 } },
        { "width at most 400", kit::withWidthAtMost (rect, 400), rect },
        { "height at most 6", kit::withHeightAtMost (rect, 6), { 10, 20, 100, 6 } },
        { "top at 60, bottom kept", kit::withTopAt (rect, 60), { 10, 60, 100, 10 } },
        { "top below the bottom", kit::withTopAt (rect, 90), { 10, 90, 100, 0 } },
        { "top inset by 30", kit::insetTop (rect, 30), { 10, 50, 100, 20 } },
        { "top inset past the bottom", kit::insetTop (rect, 80), { 10, 100, 100, 0 } },
        { "bottom inset by 8", kit::insetBottom (rect, 8), { 10, 20, 100, 42 } },
        { "bottom inset past the top", kit::insetBottom (rect, 80), { 10, 20, 100, 0 } },
        { "left moved right by 25", kit::withLeftMovedRight (rect, 25), { 35, 20, 75, 50 } },
        { "left moved past the right", kit::withLeftMovedRight (rect, 120), { 130, 20, 0, 50 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.made, c.expected) << c.what;
}

// The tile's corners are cut smoothly: the corner pixel is only partly covered.
TEST (RaisedTile, CutsCornersSmoothly)
{
    const kit::RaisedTile tile = kit::RaisedTile::ghostTile();
    // The image is transparent and larger than the tile, so alpha alone tells how far a pixel is
    // covered and there is room for the shadow. The tile ends at y 40, so row 44 can only be
    // reached by the shadow.
    const QImage image = paintedImage ({ 80, 60 }, [&] (QPainter& p) {
        tile.paint (p, QRectF (20, 10, 40, 30), [] (QPainter& content, const QRectF& area) { content.fillRect (area, QColor (0x28, 0x2D, 0x30)); });
    }, Qt::transparent);
    EXPECT_LT (qAlpha (image.pixel (20, 10)), 200) << "the corner";
    EXPECT_EQ (qAlpha (image.pixel (40, 25)), 255) << "the face";
    EXPECT_GT (qAlpha (image.pixel (40, 44)), 0) << "the shadow below";
}

// The inactive colour keeps its hue, takes a third of the opacity and 0.3 less lightness.
TEST (PaintRoutines, DimsAndShadesColumns)
{
    const QColor dimmed = kit::paint::dimmed (QColor (0x78, 0xAB, 0xCF));
    EXPECT_NEAR (dimmed.alphaF(), 0.33, 0.01);
    EXPECT_NEAR (dimmed.lightnessF(), QColor (0x78, 0xAB, 0xCF).lightnessF() - 0.3, 0.01);
    EXPECT_NEAR (dimmed.hslHueF(), QColor (0x78, 0xAB, 0xCF).hslHueF(), 0.01);

    QImage layer (4, 10, QImage::Format_ARGB32_Premultiplied);
    layer.fill (Qt::transparent);
    // Each entry is the y where a column's bar begins, and the bars end at 10. Columns 0 and 3 are
    // full, column 1 begins at 5 and column 2 has no height.
    const std::vector<double> tops { 0.0, 5.0, 10.0, 0.0 };
    kit::paint::fillColumnGradients (layer, 0, tops, 10.0, Qt::red, Qt::blue);
    // The gradient runs over 10 px and is taken at pixel centres. Row 0 lies at 0.05, so it has 95
    // % red, 242, and 5 % blue, 13, and row 9 is its mirror image.
    expectPixel (layer, 0, 0, QColor (242, 0, 13), tolerance);
    expectPixel (layer, 0, 9, QColor (13, 0, 242), tolerance);
    EXPECT_EQ (qAlpha (layer.pixel (1, 4)), 0);
    EXPECT_EQ (qAlpha (layer.pixel (2, 9)), 0);

    // Drawn atop, a bar covers only what is there.
    const std::vector<double> full (4, 0.0);
    kit::paint::fillColumnGradients (layer, 0, full, 10.0, Qt::green, Qt::green, kit::paint::ColumnBlend::atop);
    // The new bar runs over the full height, yet row 4 of column 1 was empty before and must stay
    // so.
    EXPECT_EQ (qAlpha (layer.pixel (1, 4)), 0);
    expectPixel (layer, 0, 5, Qt::green, tolerance);
}

// A blur spreads an opaque dot and keeps its total coverage.
TEST (PaintRoutines, BlurSpreadsAndKeepsCoverage)
{
    QImage image (21, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill (Qt::transparent);
    image.setPixel (10, 10, qRgba (0, 0, 0, 255));
    // Fills a block of 3 × 3 around the centre. It has 9 clear pixels on each side, so hardly any
    // of the blur can run off the image.
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x)
            image.setPixel (x, y, qRgba (0, 0, 0, 255));
    kit::paint::gaussianBlur (image, 2.0);
    long total = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            total += qAlpha (image.pixel (x, y));
    // Nine opaque pixels add up to an alpha of 2295. The 10 % allows for rounding to 8 bits in the
    // many faint pixels.
    EXPECT_NEAR (total, 9 * 255, 9 * 255 * 0.1);
    // Row 14 is three rows below the block, so any alpha there comes from the blur.
    EXPECT_GT (qAlpha (image.pixel (10, 14)), 0);
    EXPECT_LT (qAlpha (image.pixel (10, 10)), 255);
}

// A clip that cannot be drawn shows its placeholder alone; a drawable one its header bar, phrase
// strip, highlighted body and grid, the grid left out when the clip plays at its original speed.
TEST (ClipViewPainter, LaysOutHeaderBodyAndGrid)
{
    kit::ClipViewPaint clip;
    clip.placeholder = [] (QPainter& p, const QRectF& rect) { p.fillRect (rect, Qt::gray); };
    const QRectF rect (0, 0, 200, 80);
    // Reads the clip's settings at each call, so the same function shows every stage of the test.
    const auto view = [&] { return paintedImage ({ 200, 80 }, [&] (QPainter& p) { paintClipView (p, rect, clip); }); };
    EXPECT_TRUE (allPixels (view(), QColor (Qt::gray)));

    clip.drawable = true;
    clip.headerColour = QColor (0x40, 0x40, 0x80);
    clip.style.highlight = true;
    clip.phrases = { { kit::PhraseEnergy::low, 0.0, 16.0 } };
    clip.phraseRangeLength = 16.0;
    clip.gridOriginBeat = 0.0;
    clip.drawnStartBeat = 0.0;
    clip.pixelsPerBeat = kit::clipPixelsPerBeat (std::nullopt, 200.0, 16.0);   // 12.5 px a beat
    const QImage drawn = view();
    // At 12.5 px a beat, x 75 is beat 6, between the grid lines at beat 4 (x 50) and beat 8 (x
    // 100). The three rows probe the header, the phrase strip and the body.
    expectPixel (drawn, 75, 10, clip.headerColour, tolerance);
    expectPixel (drawn, 75, 27, QColor (0x24, 0x34, 0x3C), tolerance);
    expectPixel (drawn, 75, 60, QColor (0x0A, 0xDC, 0xF8), tolerance);
    EXPECT_NE (drawn.pixelColor (50, 60), QColor (0x0A, 0xDC, 0xF8)) << "a grid line every 4 beats";

    clip.playsAtOriginalSpeed = true;
    expectPixel (view(), 50, 60, QColor (0x0A, 0xDC, 0xF8), tolerance);

    // Without a length no scale can be worked out, and the result is NaN, not the infinity that
    // 200 / 0 would give.
    EXPECT_TRUE (std::isnan (kit::clipPixelsPerBeat (std::nullopt, 200.0, 0.0)));
    // A given first argument takes the place of the width and length: 1 / 0.25 is 4, where 200 /
    // 16 would be 12.5.
    EXPECT_DOUBLE_EQ (kit::clipPixelsPerBeat (0.25, 200.0, 16.0), 4.0);
    // Stems win when all three flags are set, the second flag alone leads to mono, and with no
    // flag set the three-band waveform remains.
    EXPECT_EQ (kit::clipWaveformKind (true, true, true), kit::ClipWaveformKind::stems);
    EXPECT_EQ (kit::clipWaveformKind (false, true, false), kit::ClipWaveformKind::mono);
    EXPECT_EQ (kit::clipWaveformKind (false, false, false), kit::ClipWaveformKind::threeBand);
}

// The phrase strip (rows 24 to 29) has a line along its bottom only in a view taller than 30 px.
TEST (ClipViewPainter, ThePhraseStripsBottomLineNeedsAViewTallerThanItsHeader)
{
    kit::ClipViewPaint clip;
    clip.drawable = true;
    clip.headerColour = QColor (0x40, 0x40, 0x80);
    clip.phrases = { { kit::PhraseEnergy::low, 0.0, 16.0 } };
    clip.phraseRangeLength = 16.0;
    // The image is 40 px high in both cases, so only the height of the view itself can change the
    // bottom row.
    for (const auto& [height, bottomRow] : { std::pair { 31, QColor (Qt::black) }, std::pair { 30, QColor (0x24, 0x34, 0x3C) } })
    {
        const QImage image = paintedImage ({ 200, 40 }, [&] (QPainter& p) { paintClipView (p, QRectF (0, 0, 200, height), clip); });
        EXPECT_TRUE (uitest::pixelIs (image, 75, 24, Qt::black, tolerance)) << height << " px: the top line";
        EXPECT_TRUE (uitest::pixelIs (image, 75, 27, QColor (0x24, 0x34, 0x3C), tolerance)) << height << " px";
        EXPECT_TRUE (uitest::pixelIs (image, 75, 29, bottomRow, tolerance)) << height << " px: the bottom row";
    }
}

// An inner shadow falls inside the box, on the side away from its offset, and never outside.
TEST (ShapePainters, InsetShadowFallsInside)
{
    QPainterPath box;
    box.addRect (QRectF (10, 10, 40, 40));
    // The offset points 4 px down, so the shadow falls from the top edge into the box. Row 11 is
    // right below that edge, and (30, 30) is 20 px from all four edges, out of its reach.
    const std::vector<kit::InsetShadow> shadows { { QColor (0, 0, 0, 200), QPointF (0, 4), 4.0 } };
    const QImage image = paintedImage ({ 60, 60 }, [&] (QPainter& p) { kit::paintInsetShadows (p, box, shadows); }, Qt::white);
    // Rows 5 and 55 lie above and below the box, which covers 10 to 50.
    expectPixel (image, 30, 5, Qt::white, tolerance);
    expectPixel (image, 30, 55, Qt::white, tolerance);
    EXPECT_LT (qGray (image.pixel (30, 11)), 200) << "shadow along the top edge";
    EXPECT_GT (qGray (image.pixel (30, 30)), 250) << "the middle stays clear";
}
