/*
 * Sends calls through a registry's messenger to the engine plug-in and checks the answer to each,
 * then checks the exported version symbols. Every case gets a fresh registry, on which the fixture
 * registers the plug-in first.
 */
#include "plugin/KelvoAudioEnginePlugin.h"

#include <QSysInfo>
#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* method;
    QVariant arguments;
    bool answersVersion;
};

class PluginChannel : public ::testing::TestWithParam<Case>
{
protected:
    toolkit::PluginRegistry registry;
    void SetUp() override
    {
        KelvoAudioEnginePlugin::registerWithRegistrar (registry.registrarForPlugin ("KelvoAudioEnginePlugin"));
    }
};
} // namespace

TEST_P (PluginChannel, AnswersEachCallOnce)
{
    const auto& c = GetParam();
    auto result = registry.messenger().invoke (KelvoAudioEnginePlugin::channelName, { c.method, c.arguments });

    // Zero would mean a dropped call, two a call answered twice.
    EXPECT_EQ (result.answerCount(), 1);
    if (c.answersVersion)
    {
        // Asserted, so the value is read only from a success.
        ASSERT_EQ (result.kind(), toolkit::MethodResult::Kind::success);
        EXPECT_EQ (result.value().toString(), "Linux " + QSysInfo::prettyProductName());
        EXPECT_TRUE (result.value().toString().startsWith ("Linux "));
    }
    else
    {
        EXPECT_EQ (result.kind(), toolkit::MethodResult::Kind::notImplemented);
    }
}

// The second case shows that arguments are ignored. Names that differ only in case or lack the
// last letter are refused, because the match is exact.
INSTANTIATE_TEST_SUITE_P (Methods, PluginChannel,
                          ::testing::Values (Case { "getPlatformVersion", {}, true },
                                             Case { "getPlatformVersion", QVariantList { 1, "x" }, true },
                                             Case { "getplatformversion", {}, false },
                                             Case { "getPlatformVersio", {}, false },
                                             Case { "GetPlatformVersion", {}, false },
                                             Case { "", {}, false }));

TEST (PluginVersion, ExportsNumberAndText)
{
    EXPECT_GT (kelvo_audio_engine_pluginVersionNumber, 0.0);
    // Looks for the name alone, so a new version number in the text still passes.
    EXPECT_NE (std::string (reinterpret_cast<const char*> (kelvo_audio_engine_pluginVersionString)).find ("kelvo_audio_engine_plugin"),
               std::string::npos);
}
