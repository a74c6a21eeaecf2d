#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/transitions/TransitionPresetPickerHooks.h"
#include "ui/transitions/TransitionPresetsPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using bridge::Handle;
using transitions::TransitionPresetPickerHooks;
using transitions::TransitionPresetsPanel;

// A mix with one song of 32 beats, so that it holds an intro and an outro transition.
class TransitionPresetsReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mix = realtests::newFourLaneMixOverAnyLibrary ("Transition presets");
        ASSERT_FALSE (mix.isNull());
        editing::SongListModel list (mix);
        const std::vector<Handle<SongHandle>> songs { realtests::addAnalysedSong (32) };
        editing::insertSongs (mix, list, 0, songs);
        ASSERT_GE (MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix), 1);
        transition = MIXWELL_ENGINE (mix_effectBlock) (mix, 0);
        library = bridge::presetLibraryHandle();
        ASSERT_FALSE (library.isNull());
    }
    void TearDown() override
    {
        for (const auto preset : made)
            bridge::removePreset (library, preset);
        realtests::removeAddedSongs();
    }

    std::vector<QString> customNames (const TransitionPresetPickerHooks& hooks) const
    {
        const auto config = hooks.config();
        std::vector<TransitionPresetsPanel::Row> common, custom;
        transitions::readPresetRows (library, config.filter, config.currentPresetId, config.dirty, common, custom);
        std::vector<QString> names;
        for (const auto& row : custom)
            names.push_back (row.name);
        return names;
    }

    Handle<MixHandle> mix;
    Handle<MixClipTransitionHandle> transition;
    Handle<ClipTransitionPresetLibraryHandle> library;
    std::vector<Handle<ClipTransitionPresetHandle>> made;
};

TEST_F (TransitionPresetsReal, TwoSavesListMyEffectBlockTwiceUnderCustomAndAnUnchangedRenameKeepsTheId)
{
    const TransitionPresetPickerHooks hooks (transition, library, {});
    for (int i = 0; i < 2; ++i)
    {
        const auto preset = hooks.create();
        ASSERT_FALSE (preset.isNull());
        made.push_back (preset);
    }
    EXPECT_EQ (customNames (hooks), (std::vector<QString> { "My Effect Block", "My Effect Block (2)" }));
    EXPECT_EQ (bridge::presetLength (made[0]), 16.0);

    // The engine numbers a taken name, the preset's own too: an unchanged name renames nothing,
    // so the preset keeps its name and its id, and a transition's hint still finds it.
    MIXWELL_ENGINE (mixClipTransition_setPresetHint) (transition, made[0]);
    const QString id = bridge::presetId (made[0]);
    hooks.rename (made[0], "My Effect Block");
    EXPECT_EQ (bridge::presetName (made[0]), "My Effect Block");
    EXPECT_EQ (bridge::presetId (made[0]), id);

    // A new name for the transition's own preset: the hint follows it.
    hooks.rename (made[0], "Night Drive");
    EXPECT_EQ (bridge::presetName (made[0]), "Night Drive");
    EXPECT_EQ (hooks.config().currentPresetId, bridge::presetId (made[0]));
    EXPECT_EQ (customNames (hooks), (std::vector<QString> { "Night Drive", "My Effect Block (2)" }));
}
} // namespace
