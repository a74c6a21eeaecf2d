/*
 * Checks key detection stage by stage: the decimating filter, the chromagram kernels, then whole
 * songs made of synthetic triads. The song tests share a fixture with two template folders. One
 * holds uniform placeholders, used to read a song's profile; the other receives the templates a
 * test writes. Templates have to be on disk before a KeyDetection is constructed, since
 * construction is where bad ones are refused. Several tests feed measured profiles back as
 * templates, which makes the expected key known without any stored reference data.
 */
#include "engine/mir/KeyDetection.h"
#include "engine/mir/Npy.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <numeric>

using namespace kelvo;
using namespace kelvo::mir;

namespace
{
constexpr double sampleRate = 44100.0;

/** `seconds` of equal sines at the given MIDI notes, at 44.1 kHz. */
std::vector<float> chord (std::initializer_list<int> notes, double seconds)
{
    std::vector<float> samples ((size_t) std::lround (seconds * sampleRate), 0.0f);
    for (const int note : notes)
    {
        // Equal temperament from A4 = note 69 = 440 Hz; note 60, for example, gives 440 *
        // 2^(-9/12), about 261.6 Hz.
        const double frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        // At 0.2 per note, a three-note chord stays within 0.6 of full scale.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] += static_cast<float> (0.2 * std::sin (2.0 * std::numbers::pi * frequency * (double) i / sampleRate));
    }
    return samples;
}

/** The triad on pitch class `root` (0 = C) in the octave above C4. */
std::vector<float> triad (int root, bool minor, double seconds = 4.0)
{
    // Root 9 minor gives notes 69, 72 and 76, which are A4, C5 and E5.
    const int tonic = 60 + root;
    return chord ({ tonic, tonic + (minor ? 3 : 4), tonic + 7 }, seconds);
}

// Joins the rows end to end in row-major order. The shape is fixed at 12 by 72, so callers have to
// pass twelve rows of 72 values, 864 in all.
npy::Array<double> templates (const std::vector<std::vector<double>>& rows)
{
    npy::Array<double> array { { 12, 72 }, {} };
    for (const auto& row : rows)
        array.values.insert (array.values.end(), row.begin(), row.end());
    return array;
}

// Equal rows make the candidates tie, so the placeholders favour no key by their content.
npy::Array<double> uniformTemplates (double value)
{
    return templates (std::vector<std::vector<double>> (12, std::vector<double> (72, value)));
}

class KeyDetectionTest : public ::testing::Test
{
protected:
    // An ASSERT that fails here returns from this helper only; the calling test carries on.
    // Calling it again replaces both files, which the looping tests depend on.
    void writeTemplates (const npy::Array<double>& major, const npy::Array<double>& minor)
    {
        ASSERT_TRUE (npy::write (folder.file ("coefmaj.kvd"), major));
        ASSERT_TRUE (npy::write (folder.file ("coefmin.kvd"), minor));
    }

    /** The detector's own song profile of `samples`, read with placeholder templates. */
    std::vector<double> profileOf (const std::vector<float>& samples)
    {
        // Placeholders suffice because only the profile is wanted; the key found against them is
        // discarded.
        KeyDetection detector (placeholders.path());
        detector.detectKey (samples);
        return detector.getSongProfile();
    }

    void SetUp() override
    {
        ASSERT_TRUE (npy::write (placeholders.file ("coefmaj.kvd"), uniformTemplates (1.0)));
        ASSERT_TRUE (npy::write (placeholders.file ("coefmin.kvd"), uniformTemplates (1.0)));
    }

    kelvo::testing::TempFolder folder, placeholders;
};
} // namespace

TEST (DecimatingFIRFilterTest, TapsAreTheWindowedLowPass)
{
    const DecimatingFIRFilter filter;
    const auto& taps = filter.getCoefficients();
    ASSERT_EQ (taps.size(), 161u);

    EXPECT_DOUBLE_EQ (DecimatingFIRFilter::idealResponse (80), 0.09070294784580499);
    EXPECT_FLOAT_EQ (taps[80], 0.09070294784580499f); // the window is 1 at its centre
    EXPECT_FLOAT_EQ (DecimatingFIRFilter::tapWindowValue (160), 1.4901161e-8f);
    // With 161 taps the centre is tap 80, so tap k mirrors tap 160 - k.
    for (size_t k = 0; k < 80; ++k)
        EXPECT_NEAR (taps[k], taps[160 - k], 1e-7) << "tap " << k; // symmetric up to float rounding

    // A low-pass: the taps add up to a unit gain at 0 Hz.
    EXPECT_NEAR (std::accumulate (taps.begin(), taps.end(), 0.0), 1.0, 1e-3);
}

TEST (DecimatingFIRFilterTest, KeepsEveryTenthOutputFromTheFirst)
{
    DecimatingFIRFilter filter;
    std::vector<float> impulse (1000, 0.0f);
    impulse[0] = 1.0f;
    filter.process (impulse.data(), impulse.size());
    const auto& out = filter.getOutput();
    ASSERT_EQ (out.size(), 100u);
    // Output j is the response 10 j samples after the impulse: tap 10 j.
    for (size_t j = 0; j <= 16; ++j)
        EXPECT_FLOAT_EQ (out[j], filter.getCoefficients()[10 * j]) << "output " << j;
    // Output 17 would need tap 170, but the last tap is 160, so the impulse has left the filter.
    EXPECT_EQ (out[17], 0.0f);

    // A second block carries the state on; a reset forgets it.
    filter.process (impulse.data(), 5);
    // The first block ended after input 999, so input 1000 is the next one kept, and inputs 1001
    // to 1004 add nothing. The output grows across calls: 100 + 1.
    EXPECT_EQ (filter.getOutput().size(), 101u);
    filter.reset();
    // Feeds one zero sample. A single output shows that the old outputs are gone and the count of
    // ten starts over; its value of 0 shows that the impulse fed five samples earlier has left the
    // filter's history.
    filter.process (impulse.data() + 1, 1);
    EXPECT_EQ (filter.getOutput(), std::vector<float> { 0.0f });
}

TEST (ChromagramTest, KernelsCoverTheBinsAroundTheirToneAndSumToItsFrequency)
{
    EXPECT_DOUBLE_EQ (Chromagram::TONE_FREQUENCIES[0], 32.7031956625748);
    EXPECT_DOUBLE_EQ (Chromagram::TONE_FREQUENCIES[45], 440.0);
    EXPECT_DOUBLE_EQ (Chromagram::TONE_FREQUENCIES[71], 1975.5332050245);
    // The tolerance scales with the frequency, so low and high tones are held to the same relative
    // precision.
    for (size_t t = 0; t < 72; ++t)
        EXPECT_NEAR (Chromagram::TONE_FREQUENCIES[t], 440.0 * std::pow (2.0, ((double) t - 45.0) / 12.0),
                     1e-12 * Chromagram::TONE_FREQUENCIES[t]);

    const Chromagram chromagram;
    // Both bins are inclusive, hence the + 1 below: tone 45 covers 1596 to 1673, which is 78 bins,
    // while tone 0 covers only 6. Kernels widen as the tone rises.
    struct Case { size_t tone; unsigned first, last; };
    for (const auto& c : { Case { 0, 119, 124 }, Case { 45, 1596, 1673 }, Case { 71, 7165, 7514 } })
    {
        EXPECT_EQ (chromagram.getKernelStartBins()[c.tone], c.first) << "tone " << c.tone;
        EXPECT_EQ (chromagram.getKernels()[c.tone].size(), c.last - c.first + 1) << "tone " << c.tone;
    }
    for (size_t t = 0; t < 72; ++t)
    {
        const auto& kernel = chromagram.getKernels()[t];
        // The weights add up to the tone's frequency rather than to 1, so the kernel of tone 45
        // sums to 440.
        EXPECT_NEAR (std::accumulate (kernel.begin(), kernel.end(), 0.0), Chromagram::TONE_FREQUENCIES[t], 1e-9) << "tone " << t;
    }
}

TEST_F (KeyDetectionTest, AShortSongIsDecimatedAndFramedWithPadding)
{
    KeyDetection detector (placeholders.path());
    const auto samples = triad (9, true, 1.5);
    ASSERT_EQ (samples.size(), 66150u);
    // Row 0 is A and its major key comes first, so a tie across all rows reads "A" even though the
    // chord is A minor.
    EXPECT_EQ (detector.detectKey (samples), "A"); // every placeholder row is equal: the first wins

    EXPECT_EQ (detector.getFilter().getOutput().size(), 6615u);
    EXPECT_EQ (detector.getSpectrum().getFrames().size(), 2u);
    ASSERT_EQ (detector.getChromagram().getFrames().size(), 2u);
    EXPECT_EQ (detector.getChromagram().getFrames()[0].size(), 72u);

    // The profile is the frames' mean and peaks at the chord's tones (A4, C5, E5 = tones 45, 48, 52).
    const auto& profile = detector.getSongProfile();
    // Tone index is MIDI note minus 24, since tone 45 is A4, note 69. Which of the three chord
    // tones is strongest is left open.
    const auto peak = std::max_element (profile.begin(), profile.end()) - profile.begin();
    EXPECT_TRUE (peak == 45 || peak == 48 || peak == 52) << "peak at tone " << peak;
}

TEST_F (KeyDetectionTest, SilenceAndNoSamplesGiveSilence)
{
    KeyDetection detector (placeholders.path());
    // The placeholders would otherwise name "A", so silence has to be recognised apart from the
    // template comparison.
    EXPECT_EQ (detector.detectKey (std::vector<float> (44100 * 3, 0.0f)), "SILENCE");
    EXPECT_EQ (detector.detectKey ({}), "SILENCE");
    // The same detector has just analysed three seconds, so empty frames show that a new call
    // drops the previous song's results.
    EXPECT_TRUE (detector.getChromagram().getFrames().empty());
    EXPECT_EQ (detector.getSongProfile(), std::vector<double> (72, 0.0));
}

TEST_F (KeyDetectionTest, TriadsFindTheirKeysInTemplatesMadeFromTheirProfiles)
{
    std::vector<std::vector<double>> major, minor;
    for (int r = 0; r < 12; ++r)
    {
        // Rows climb in semitones from A, while triad() counts from C, hence the shift by 9: row 0
        // is A, row 3 is C, row 9 is Gb and row 11 is Ab.
        major.push_back (profileOf (triad ((9 + r) % 12, false)));
        minor.push_back (profileOf (triad ((9 + r) % 12, true)));
    }
    writeTemplates (templates (major), templates (minor));

    KeyDetection detector (folder.path());
    struct Case { int root; bool minor; const char* key; };
    // Each chord repeats the signal that produced one of the rows, so its own row is the best
    // match. The expected names also fix the flat spelling, Gb and Ab.
    for (const auto& c : { Case { 9, true, "Am" }, Case { 0, false, "C" }, Case { 6, true, "Gbm" }, Case { 8, false, "Ab" } })
        EXPECT_EQ (detector.detectKey (triad (c.root, c.minor)), c.key) << c.key;
}

TEST_F (KeyDetectionTest, EqualScoresGoToTheEarlierCandidate)
{
    const auto profile = profileOf (triad (9, true));
    const std::vector<double> zeros (72, 0.0);
    // A row of -1 is unused. The first case ties major with minor in row 4, the second a major in
    // row 7 with a minor in row 4, and the third two majors.
    struct Case { int majorRowA, majorRowB, minorRow; const char* key; };
    // Row 4 is Db, row 7 E; a major key precedes the minor key of its row, lower rows first.
    for (const auto& c : { Case { 4, -1, 4, "Db" }, Case { 7, -1, 4, "Dbm" }, Case { 7, 4, -1, "Db" } })
    {
        std::vector<std::vector<double>> major (12, zeros), minor (12, zeros);
        for (const int row : { c.majorRowA, c.majorRowB })
            if (row >= 0)
                major[(size_t) row] = profile;
        if (c.minorRow >= 0)
            minor[(size_t) c.minorRow] = profile;
        writeTemplates (templates (major), templates (minor));
        // A new detector for each case, so that it reads the templates just written.
        EXPECT_EQ (KeyDetection (folder.path()).detectKey (triad (9, true)), c.key) << c.key;
    }
}

TEST_F (KeyDetectionTest, TemplatesOtherThanTwelveBySeventyTwoFiniteDoublesAreRefused)
{
    const auto good = uniformTemplates (1.0);
    auto narrow = npy::Array<double> { { 12, 71 }, std::vector<double> (12 * 71, 1.0) };
    auto wide = npy::Array<double> { { 12, 73 }, std::vector<double> (12 * 73, 1.0) };
    // 864 is 12 * 72, so the value count is right and only the shape can give this one away.
    auto flat = npy::Array<double> { { 864 }, std::vector<double> (864, 1.0) };
    auto withNaN = good;
    // Index 100 is row 1, tone 28: a single bad value away from the edges is enough to refuse the
    // file.
    withNaN.values[100] = std::numeric_limits<double>::quiet_NaN();

    const auto bytes = npy::serialise (good);
    std::string fortranOrder (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // The trailing space keeps the replacement at five characters, so the header length stored in
    // the file stays correct and only the order flag changes.
    fortranOrder.replace (fortranOrder.find ("False"), 5, "True ");
    const npy::Array<float> singlePrecision { { 12, 72 }, std::vector<float> (864, 1.0f) };

    struct Case { const char* name; std::function<void (const juce::File&)> write; const char* reason; };
    const std::vector<Case> cases {
        { "(12, 71)", [&] (const juce::File& f) { npy::write (f, narrow); }, "shape" },
        { "(12, 73)", [&] (const juce::File& f) { npy::write (f, wide); }, "shape" },
        { "(864)", [&] (const juce::File& f) { npy::write (f, flat); }, "shape" },
        { "NaN", [&] (const juce::File& f) { npy::write (f, withNaN); }, "not finite" },
        { "Fortran order", [&] (const juce::File& f) { f.replaceWithData (fortranOrder.data(), fortranOrder.size()); }, "Fortran order" },
        { "<f4", [&] (const juce::File& f) { npy::write (f, singlePrecision); }, "typestrings" },
        { "missing", [] (const juce::File& f) { f.deleteFile(); }, "failed to open" },
    };

    for (const char* broken : { "coefmaj.kvd", "coefmin.kvd" })
    {
        for (const auto& c : cases)
        {
            // Restores both files first, so the one broken next is the only cause of the error.
            writeTemplates (good, good);
            const auto file = folder.file (broken);
            c.write (file);
            try
            {
                KeyDetection detector (folder.path());
                ADD_FAILURE() << c.name << " in " << broken << " was accepted";
            }
            catch (const AnalysisParameterError& error)
            {
                EXPECT_EQ (error.file, file) << c.name;
                EXPECT_TRUE (juce::String (error.what()).startsWith (file.getFullPathName() + ": ")) << error.what();
                EXPECT_TRUE (error.reason.contains (c.reason)) << c.name << ": " << error.reason;
            }
        }
    }
}
